#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/CCNodeRGBA.h"

namespace tessera {

// Child tags and action tags the menu items use for their parts.
enum {
    kCCZoomActionTag = static_cast<int>(0xC0C05002),
    kCCCurrentItemTag = static_cast<int>(0xC0C05001),
    kCCNormalTag = 1,
    kCCSelectedTag = 2,
    kCCDisabledTag = 3,
};

// A node that a menu hit-tests, highlights and activates. Activation calls the native selector on the
// listener (not retained) with the item as sender, then the script tap handler with (tag, item).
class CCMenuItem : public CCNodeRGBA {
public:
    CCMenuItem();
    ~CCMenuItem() override;

    // Autoreleased.
    static CCMenuItem* create();
    static CCMenuItem* create(CCObject* listener, SEL_MenuHandler selector);
    bool initWithTarget(CCObject* listener, SEL_MenuHandler selector);

    // The item's box in its parent's space.
    CCRect rect();

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // Replaces (and releases) the previous handler id.
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    virtual bool isEnabled();
    virtual void setEnabled(bool enabled);
    virtual bool isSelected();

    void setTarget(CCObject* listener, SEL_MenuHandler selector);

    // Items never premultiply their colour.
    void setOpacityModifyRGB(bool value) override {}
    bool isOpacityModifyRGB() override { return false; }

protected:
    bool m_bSelected;
    bool m_bEnabled;
    // Not held: a listener that goes stops receiving taps.
    CCWeakPtr<CCObject> m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

}  // namespace tessera
