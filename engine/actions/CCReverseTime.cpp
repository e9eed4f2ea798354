/*
 * Wraps another finite-time action with the same duration and forwards start, stop and update to
 * it with normalized time flipped, so update(0.25) shows the other action at 0.75.
 */
#include "engine/actions/CCReverseTime.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* action) {
    if (!action)
        return nullptr;
    return ccCreate<CCReverseTime>([&](CCReverseTime* reverse) {
        reverse->initWithAction(action);
        return true;
    });
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* action) {
    if (!action)
        return false;
    // The same length as the wrapped action, so t maps one to one.
    initWithDuration(action->getDuration());
    m_pOther = action;
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* zone) {
    CCReverseTime* copy = ccCopyTarget<CCReverseTime>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(m_pOther.get()));
    return copy;
}

void CCReverseTime::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_pOther->startWithTarget(target);
}

void CCReverseTime::stop() {
    m_pOther->stop();
    CCActionInterval::stop();
}

void CCReverseTime::update(float t) {
    if (m_pOther)
        m_pOther->update(1.0f - t);
}

// Reversing the reverse gives the original action again, as a fresh copy rather than the held one.
CCFiniteTimeAction* CCReverseTime::reverse() { return ccAutoreleasedCopy(m_pOther.get()); }

}  // namespace tessera
