#include "engine/actions/CCAction.h"

namespace tessera {

CCAction::CCAction() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(kCCActionTagInvalid) {}

CCAction* CCAction::create() {
    CCAction* action = new CCAction();
    action->autorelease();
    return action;
}

CCObject* CCAction::copyWithZone(CCZone* zone) {
    CCZone* newZone = nullptr;
    CCAction* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<CCAction*>(zone->m_pCopyObject);
    } else {
        copy = new CCAction();
        zone = newZone = new CCZone(copy);
    }
    copy->m_nTag = m_nTag;
    delete newZone;
    return copy;
}

void CCAction::update(float) {}

bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* target) {
    m_pOriginalTarget = m_pTarget = target;
}

void CCAction::stop() { m_pTarget = nullptr; }

void CCAction::step(float) {}

CCFiniteTimeAction* CCFiniteTimeAction::reverse() { return nullptr; }

}  // namespace tessera
