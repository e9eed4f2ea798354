#pragma once

#include <map>

#include "engine/base/CCGeometry.h"
#include "engine/CCLayerRGBA.h"
#include "engine/ui/CCInvocation.h"

namespace tessera {
class CCDictionary;
class CCArray;
class CCTouch;
}  // namespace tessera

namespace tessera::extension {

// Control events: bits 0 to 8 of a CCControlEvent mask. Higher bits are ignored.
enum {
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};
constexpr int kControlEventTotalNumber = 9;

// A control holds one state value at a time.
typedef int CCControlState;
enum {
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};

// The base of the control family: a colour layer with a state (enabled, selected, highlighted), native
// target-actions per event bit and script handlers per event mask. Subclasses detect events and call
// sendActionsForControlEvents; they rebuild their look in needsLayout. Touches count as inside within a box
// of at least 80 x 80 points around the control. Main thread only.
class CCControl : public CCLayerRGBA {
public:
    CCControl();
    ~CCControl() override;

    // Normal, enabled, touch priority 1, empty tables. False when the layer's init fails (no director).
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Targeted: the script touch entry's priority and swallow flag when one is set, else the touch priority
    // and swallowing.
    void registerWithTouchDispatcher() override;

    // Passed on to every child that has a colour.
    void setOpacityModifyRGB(bool opacityModifyRGB) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    virtual CCControlState getState() const { return m_eState; }
    // State Normal when enabled, Disabled otherwise; then needsLayout.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() { return m_bEnabled; }
    // The state is left alone; then needsLayout.
    virtual void setSelected(bool selected);
    virtual bool isSelected() { return m_bSelected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() { return m_bHighlighted; }
    // Rebuilds the look from the state; nothing in the base.
    virtual void needsLayout() {}
    // For each set bit, ascending: the bit's target-actions in registration order, then the script handler
    // registered under the whole mask. The control stays alive for the whole send, whatever the handlers do.
    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    // One invocation per set bit.
    virtual void addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    // A null target or a null action matches any; both null empty the lists.
    virtual void removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);
    // The touch location in the control's own space.
    virtual CCPoint getTouchLocation(CCTouch* touch);
    // Inside the bounding box widened about its centre to at least 80 x 80 points, edges included.
    virtual bool isTouchInside(CCTouch* touch);

    bool hasVisibleParents();
    // The event value is the key as given (not split into bits).
    void addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                            CCControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                               CCControlEvent controlEvent);
    // The event's list, made empty on first use; null before init.
    CCArray* invocationListForEvent(CCControlEvent controlEvent);

    // Script handlers by event value; the control never releases a handler id.
    void addHandleOfControlEvent(int handler, CCControlEvent controlEvent);
    void removeHandleOfControlEvent(CCControlEvent controlEvent);
    // 0 when none is registered under exactly this value.
    int getHandleOfControlEvent(CCControlEvent controlEvent) const;

protected:
    bool m_bOpacityModifyRGB = false;
    CCControlState m_eState = CCControlStateNormal;
    bool m_bEnabled = false;
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    // Event bit -> CCArray of CCInvocation.
    CCRefPtr<CCDictionary> m_pDispatchTable;
    std::map<int, int> m_mapHandleOfControlEvent;
};

}  // namespace tessera::extension
