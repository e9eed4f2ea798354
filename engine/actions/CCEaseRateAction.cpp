/*
 * Implements power-curve easings: each class raises the time to its rate (or its inverse) before
 * passing it to the wrapped action, falling back to plain time where the result is not finite. The
 * rate is stored in the base and copied there. Reverses wrap the inner action's reverse, returning
 * null when it has none; In and Out invert the rate while InOut keeps it.
 */
#include "engine/actions/CCEaseRateAction.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"

namespace tessera {

namespace {
// A rate of 0 or below makes powf infinite at t = 0 (and 0 * infinity is NaN further on): such a point
// of the curve falls back to plain time so no node property becomes NaN.
float finiteOr(float value, float time) { return std::isfinite(value) ? value : time; }
}  // namespace

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* action, float rate) {
    return makeRate<CCEaseRateAction>(action, rate);
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* zone) {
    // After the base part is copied through a zone naming this copy, the rate is set, since the
    // base ease does not hold it.
    CCEaseRateAction* copy = ccCopyTarget<CCEaseRateAction>(zone);
    CCZone own(copy);
    CCActionEase::copyWithZone(&own);
    copy->m_fRate = m_fRate;
    return copy;
}

CCActionInterval* CCEaseRateAction::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseRateAction::create(inner, 1.0f / m_fRate) : nullptr;
}

CCEaseIn* CCEaseIn::create(CCActionInterval* action, float rate) { return makeRate<CCEaseIn>(action, rate); }

CCObject* CCEaseIn::copyWithZone(CCZone* zone) { return ccCopyAs<CCEaseIn, CCEaseRateAction>(this, zone); }

// With rate 2, t = 0.5 gives 0.25; the reverse, rate 0.5, gives 0.7071.
void CCEaseIn::update(float time) { m_pInner->update(finiteOr(powf(time, m_fRate), time)); }

CCActionInterval* CCEaseIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseIn::create(inner, 1.0f / m_fRate) : nullptr;
}

CCEaseOut* CCEaseOut::create(CCActionInterval* action, float rate) {
    return makeRate<CCEaseOut>(action, rate);
}

CCObject* CCEaseOut::copyWithZone(CCZone* zone) { return ccCopyAs<CCEaseOut, CCEaseRateAction>(this, zone); }

// With rate 2, t = 0.5 gives 0.5^0.5 = 0.7071, the same as an EaseIn of rate 0.5.
void CCEaseOut::update(float time) { m_pInner->update(finiteOr(powf(time, 1.0f / m_fRate), time)); }

CCActionInterval* CCEaseOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseOut::create(inner, 1.0f / m_fRate) : nullptr;
}

CCEaseInOut* CCEaseInOut::create(CCActionInterval* action, float rate) {
    return makeRate<CCEaseInOut>(action, rate);
}

CCObject* CCEaseInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseInOut, CCEaseRateAction>(this, zone);
}

void CCEaseInOut::update(float time) {
    float u = time * 2.0f;
    // With rate 2: t = 0.25 gives 0.5 * 0.5^2 = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
    float f = u < 1.0f ? 0.5f * powf(u, m_fRate) : 1.0f - 0.5f * powf(2.0f - u, m_fRate);
    m_pInner->update(finiteOr(f, time));
}

CCActionInterval* CCEaseInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseInOut::create(inner, m_fRate) : nullptr;
}

}  // namespace tessera
