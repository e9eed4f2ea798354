#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera::extension {

// A mask of control events; each event is one of the nine low bits.
typedef int CCControlEvent;

// A control's target-action: called on the target with the sending control and the single event bit.
typedef void (CCObject::*SEL_CCControlHandler)(CCObject* sender, CCControlEvent event);
#define cccontrol_selector(_SELECTOR) (::tessera::extension::SEL_CCControlHandler)(&_SELECTOR)

// One registration of a target and an action for one event bit. The target is not retained: it must
// remove its registrations before it goes away.
class CCInvocation : public CCObject {
public:
    // Autoreleased.
    static CCInvocation* create(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);
    CCInvocation(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    // Calls the action on the target with (sender, this record's event); nothing when either is missing.
    void invoke(CCObject* sender);

    virtual SEL_CCControlHandler getAction() { return m_action; }
    virtual CCObject* getTarget() { return m_target; }
    virtual CCControlEvent getControlEvent() { return m_controlEvent; }

private:
    SEL_CCControlHandler m_action;
    // Not held: a target that goes stops receiving the event.
    CCWeakPtr<CCObject> m_target;
    CCControlEvent m_controlEvent;
};

}  // namespace tessera::extension
