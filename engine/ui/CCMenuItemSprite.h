#pragma once

#include "engine/base/CCRefPtr.h"
#include "engine/ui/CCMenuItem.h"

namespace tessera {

// An item showing one of three images (nodes, children of the item with tags 1, 2, 3): normal, selected
// while pressed, disabled while disabled. A missing selected or disabled image shows the normal one. The item
// holds its images: one a script took out of the item's children stays valid until it is replaced.
class CCMenuItemSprite : public CCMenuItem {
public:
    CCMenuItemSprite();

    // Autoreleased.
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite,
                                    CCNode* disabledSprite = nullptr);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCObject* listener,
                                    SEL_MenuHandler selector);
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* listener, SEL_MenuHandler selector);
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                              CCObject* listener, SEL_MenuHandler selector);

    virtual CCNode* getNormalImage();
    virtual void setNormalImage(CCNode* image);
    // The three images, which a script may have taken out of the children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    virtual CCNode* getSelectedImage();
    virtual void setSelectedImage(CCNode* image);
    virtual CCNode* getDisabledImage();
    virtual void setDisabledImage(CCNode* image);
    virtual void updateImagesVisibility();

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    // Puts image into the role held in slot (tag), unless it already serves there or in another role.
    bool replaceImage(CCRefPtr<CCNode>& slot, CCNode* image, int tag);

    CCRefPtr<CCNode> m_pNormalImage;
    CCRefPtr<CCNode> m_pSelectedImage;
    CCRefPtr<CCNode> m_pDisabledImage;
};

}  // namespace tessera
