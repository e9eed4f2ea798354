#pragma once

#include "engine/base/CCRefPtr.h"
#include "engine/ui/CCMenuItem.h"

namespace tessera {

class CCArray;

// An item that cycles through sub-items (retained) on activation. Only the sub-item at the selected index
// is a child, under the tag kCCCurrentItemTag.
class CCMenuItemToggle : public CCMenuItem {
public:
    CCMenuItemToggle();

    // Autoreleased; the item may be null.
    static CCMenuItemToggle* create(CCMenuItem* item = nullptr);
    static CCMenuItemToggle* createWithTarget(CCObject* listener, SEL_MenuHandler selector,
                                              CCArray* menuItems);
    bool initWithItem(CCMenuItem* item);
    bool initWithTarget(CCObject* listener, SEL_MenuHandler selector, CCArray* menuItems);

    // Appended (retained); the shown sub-item does not change. The toggle itself or an item that draws or
    // keeps it is refused with a log line.
    void addSubItem(CCMenuItem* item);
    // Every sub-item, shown or not.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    // The sub-item at the selected index, or null when the index names none.
    CCMenuItem* selectedItem();

    virtual unsigned int getSelectedIndex();
    // Shows the sub-item at index; an index past the sub-items changes nothing.
    virtual void setSelectedIndex(unsigned int index);
    virtual CCArray* getSubItems();
    // Retains the new array, releases the old; the index and the shown child stay.
    virtual void setSubItems(CCArray* subItems);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    unsigned int m_uSelectedIndex;
    CCTypedArrayRef m_pSubItems;
};

}  // namespace tessera
