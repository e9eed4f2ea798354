/*
 * Drives an interval action in an endless loop through step(): when the inner action reports done,
 * it is restarted on the same target and the time it ran past its end is replayed into the new
 * cycle. isDone always answers false, so the loop never finishes by itself.
 */
#include "engine/actions/CCRepeatForever.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCRepeatForever* CCRepeatForever::create(CCActionInterval* action) {
    if (!action)
        return nullptr;
    return ccCreate<CCRepeatForever>([&](CCRepeatForever* repeat) {
        repeat->initWithAction(action);
        return true;
    });
}

bool CCRepeatForever::initWithAction(CCActionInterval* action) {
    if (!action)
        return false;
    setInnerAction(action);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* action) { m_pInnerAction = action; }

CCObject* CCRepeatForever::copyWithZone(CCZone* zone) {
    CCRepeatForever* copy = ccCopyTarget<CCRepeatForever>(zone);
    CCZone own(copy);
    // Not the interval copy: that would give the copy a duration, which a repeat-forever never has.
    CCAction::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(m_pInnerAction.get()));
    return copy;
}

void CCRepeatForever::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void CCRepeatForever::step(float dt) {
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Overshoot: 1.1 s elapsed on a 1 s action leaves 0.1 s for the next cycle.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // A zero step first, then the overshoot, so the restarted cycle is advanced by exactly
        // diff.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool CCRepeatForever::isDone() { return false; }

CCRepeatForever* CCRepeatForever::reverse() {
    auto* inner = dynamic_cast<CCActionInterval*>(m_pInnerAction->reverse());
    return inner ? create(inner) : nullptr;
}

}  // namespace tessera
