/*
 * Wraps an interval action and forwards start, stop and each update's normalised time to it, so
 * subclasses only have to reshape the time. The wrapper takes the inner action's duration and
 * keeps the inner action alive through a reference-counted pointer. A copy wraps a fresh
 * autoreleased copy of the inner action.
 */
#include "engine/actions/CCActionEase.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCActionEase* CCActionEase::create(CCActionInterval* action) { return makeEase<CCActionEase>(action); }

bool CCActionEase::initWithAction(CCActionInterval* action) {
    if (!action)
        return false;
    if (!initWithDuration(action->getDuration()))
        return false;
    m_pInner = action;
    return true;
}

CCObject* CCActionEase::copyWithZone(CCZone* zone) {
    CCActionEase* copy = ccCopyTarget<CCActionEase>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(m_pInner.get()));
    return copy;
}

void CCActionEase::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Passes the target only after the base start has set it, so both actions drive the same node.
    m_pInner->startWithTarget(m_pTarget);
}

void CCActionEase::stop() {
    // The inner action stops first, while the outer one still holds its target.
    m_pInner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float time) { m_pInner->update(time); }

CCActionInterval* CCActionEase::innerReverse() {
    // Yields null when the inner action has no reverse or its reverse is not an interval action.
    return dynamic_cast<CCActionInterval*>(m_pInner->reverse());
}

CCActionInterval* CCActionEase::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? create(inner) : nullptr;
}

CCActionInterval* CCActionEase::getInnerAction() { return m_pInner; }

}  // namespace tessera
