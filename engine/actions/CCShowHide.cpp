/*
 * Three instant actions that set the target's visibility flag in update: show and hide set a fixed
 * value and are each other's reverse, toggle flips it. Each creates an autoreleased instance and
 * copies through the shared instant-action copy helper.
 */
#include "engine/actions/CCShowHide.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCShow* CCShow::create() {
    CCShow* action = new CCShow();
    action->autorelease();
    return action;
}

CCObject* CCShow::copyWithZone(CCZone* zone) { return ccCopyAs<CCShow, CCActionInstant>(this, zone); }

// Time is ignored, so every update gives the same result.
void CCShow::update(float) {
    if (m_pTarget)
        m_pTarget->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }

CCHide* CCHide::create() {
    CCHide* action = new CCHide();
    action->autorelease();
    return action;
}

CCObject* CCHide::copyWithZone(CCZone* zone) { return ccCopyAs<CCHide, CCActionInstant>(this, zone); }

void CCHide::update(float) {
    if (m_pTarget)
        m_pTarget->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }

CCToggleVisibility* CCToggleVisibility::create() {
    CCToggleVisibility* action = new CCToggleVisibility();
    action->autorelease();
    return action;
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCToggleVisibility, CCActionInstant>(this, zone);
}

void CCToggleVisibility::update(float) {
    if (m_pTarget)
        m_pTarget->setVisible(!m_pTarget->isVisible());
}

}  // namespace tessera
