/*
 * Wraps an interval action and forwards start, stop, the done check and each step to it,
 * multiplying every frame's elapsed time by the speed factor on the way. A copy builds a fresh
 * wrapper around a copy of the inner action with the same factor.
 */
#include "engine/actions/CCSpeed.h"

#include "engine/CCNode.h"

#include "engine/base/CCLog.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

CCSpeed* CCSpeed::create(CCActionInterval* action, float speed) {
    if (!action) {
        CCLog("CCSpeed::create: no inner action given");
        return nullptr;
    }
    // The lambda ignores initWithAction's result, because the null action it could reject has
    // already been turned away above.
    return ccCreate<CCSpeed>([&](CCSpeed* result) {
        result->initWithAction(action, speed);
        return true;
    });
}

bool CCSpeed::initWithAction(CCActionInterval* action, float speed) {
    if (!action)
        return false;
    m_pInnerAction = action;
    m_fSpeed = speed;
    return true;
}

CCObject* CCSpeed::copyWithZone(CCZone* zone) {
    CCZone* newZone = nullptr;
    CCSpeed* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<CCSpeed*>(zone->m_pCopyObject);
    } else {
        copy = new CCSpeed();
        zone = newZone = new CCZone(copy);
    }
    CCAction::copyWithZone(zone);
    // The inner action is copied rather than shared, so the copy and the original step separate
    // inner state.
    auto* inner = static_cast<CCActionInterval*>(m_pInnerAction->copy()->autorelease());
    copy->initWithAction(inner, m_fSpeed);
    // Only a zone made here is deleted; a zone passed in stays with the caller, and deleting the
    // null pointer is a no-op.
    delete newZone;
    return copy;
}

void CCSpeed::startWithTarget(CCNode* target) {
    CCAction::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCSpeed::stop() {
    m_pInnerAction->stop();
    CCAction::stop();
}

// With speed 2 and dt 0.016, the inner action is stepped by 0.032 and finishes in half its own
// duration.
void CCSpeed::step(float dt) { m_pInnerAction->step(dt * m_fSpeed); }

// With speed 0 the inner action receives no time on any frame.
bool CCSpeed::isDone() { return m_pInnerAction->isDone(); }

CCSpeed* CCSpeed::reverse() {
    // The reverse is null when the inner action has none or it is not an interval action.
    auto* innerReverse = dynamic_cast<CCActionInterval*>(m_pInnerAction->reverse());
    if (!innerReverse)
        return nullptr;
    return CCSpeed::create(innerReverse, m_fSpeed);
}

}  // namespace tessera
