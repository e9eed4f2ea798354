#pragma once

#include "engine/base/CCRefPtr.h"
#include "engine/ui/CCMenuItem.h"

namespace tessera {

// An item showing a label (a node that is a CCLabelProtocol and a CCRGBAProtocol, such as the engine's
// labels). It zooms to 1.2 times its scale while pressed and takes the disabled colour while disabled.
class CCMenuItemLabel : public CCMenuItem {
public:
    CCMenuItemLabel();

    // Autoreleased.
    static CCMenuItemLabel* create(CCNode* label);
    static CCMenuItemLabel* create(CCNode* label, CCObject* listener, SEL_MenuHandler selector);
    bool initWithLabel(CCNode* label, CCObject* listener, SEL_MenuHandler selector);

    // Sets the label's text (when it is a CCLabelProtocol) and takes its content size.
    void setString(const char* label);

    virtual const ccColor3B& getDisabledColor();
    virtual void setDisabledColor(const ccColor3B& color);
    virtual CCNode* getLabel();
    // Adds the new label as a child, removes the old one with cleanup. The item holds its label, so a label
    // a script took out of the item's children stays valid until it is replaced.
    virtual void setLabel(CCNode* label);
    // The label, which a script may have taken out of the children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    ccColor3B m_tDisabledColor;
    CCRefPtr<CCNode> m_pLabel;
    ccColor3B m_tColorBackup;
    float m_fOriginalScale;
};

}  // namespace tessera
