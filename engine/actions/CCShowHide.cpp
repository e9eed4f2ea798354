#include "engine/actions/CCShowHide.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCShow* CCShow::create() {
    CCShow* action = new CCShow();
    action->autorelease();
    return action;
}

CCObject* CCShow::copyWithZone(CCZone* zone) {
    CCShow* copy = ccCopyTarget<CCShow>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    return copy;
}

void CCShow::update(float) {
    if (m_pTarget) m_pTarget->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() { return CCHide::create(); }

CCHide* CCHide::create() {
    CCHide* action = new CCHide();
    action->autorelease();
    return action;
}

CCObject* CCHide::copyWithZone(CCZone* zone) {
    CCHide* copy = ccCopyTarget<CCHide>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    return copy;
}

void CCHide::update(float) {
    if (m_pTarget) m_pTarget->setVisible(false);
}

CCFiniteTimeAction* CCHide::reverse() { return CCShow::create(); }

CCToggleVisibility* CCToggleVisibility::create() {
    CCToggleVisibility* action = new CCToggleVisibility();
    action->autorelease();
    return action;
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* zone) {
    CCToggleVisibility* copy = ccCopyTarget<CCToggleVisibility>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    return copy;
}

void CCToggleVisibility::update(float) {
    if (m_pTarget) m_pTarget->setVisible(!m_pTarget->isVisible());
}

}  // namespace tessera
