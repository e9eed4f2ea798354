/*
 * Implements the root action's defaults: no work per frame, done at once, and a copy that carries
 * only the tag. startWithTarget sets both targets, and stop clears only the current one, so the
 * original target still names the node after a stop.
 */
#include "engine/actions/CCAction.h"

#include "engine/CCNode.h"

namespace tessera {

CCAction::CCAction() : m_nTag(kCCActionTagInvalid) {}

CCAction* CCAction::create() {
    CCAction* action = new CCAction();
    action->autorelease();
    return action;
}

CCObject* CCAction::copyWithZone(CCZone* zone) {
    CCZone* newZone = nullptr;
    CCAction* copy = nullptr;
    // A subclass passes a zone holding its own copy object, and only the tag is filled in here. A
    // zone made locally is deleted before the copy is returned.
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

// A bare action counts as finished straight away, so the action manager stops and removes it after
// its first step.
bool CCAction::isDone() { return true; }

void CCAction::startWithTarget(CCNode* target) {
    m_pOriginalTarget = target;
    m_pTarget = target;
}

void CCAction::stop() { m_pTarget = nullptr; }

void CCAction::step(float) {}

CCNode* CCAction::getTarget() const { return m_pTarget; }

void CCAction::setTarget(CCNode* target) { m_pTarget = target; }

CCNode* CCAction::getOriginalTarget() const { return m_pOriginalTarget; }

void CCAction::setOriginalTarget(CCNode* originalTarget) { m_pOriginalTarget = originalTarget; }

CCFiniteTimeAction* CCFiniteTimeAction::reverse() { return nullptr; }

}  // namespace tessera
