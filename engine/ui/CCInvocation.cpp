/*
 * Holds one target, action and event bit, and calls the action on the target with the sender while
 * the weakly held target still exists.
 */
#include "engine/ui/CCInvocation.h"

namespace tessera::extension {

CCInvocation* CCInvocation::create(CCObject* target, SEL_CCControlHandler action,
                                   CCControlEvent controlEvent) {
    CCInvocation* invocation = new CCInvocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

CCInvocation::CCInvocation(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
    : m_action(action), m_target(target), m_controlEvent(controlEvent) {}

void CCInvocation::invoke(CCObject* sender) {
    // A target destroyed since registration reads as null here, so the call is skipped instead of
    // reaching a dead object.
    if (m_target && m_action)
        (m_target.get()->*m_action)(sender, m_controlEvent);
}

}  // namespace tessera::extension
