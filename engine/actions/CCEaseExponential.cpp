/*
 * Implements the exponential easings as free curve functions applied to the time before it reaches
 * the wrapped action. In and Out reverse into each other, InOut into itself, and each returns null
 * when the inner action has no reverse.
 */
#include "engine/actions/CCEaseExponential.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"

namespace tessera {

namespace {
// t = 0 is pinned to 0; t = 0.5 gives 2^-5 - 0.001 = 0.03025, and t = 1 gives 0.999.
float exponentialIn(float t) { return t == 0.0f ? 0.0f : exp2f(10.0f * (t - 1.0f)) - 0.001f; }
// t = 1 is pinned to 1; t = 0.5 gives 1 - 2^-5 = 0.96875.
float exponentialOut(float t) { return t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t); }
// Each half is an exponential curve scaled by 0.5: t = 0.25 gives 0.015625 and t = 0.75 gives
// 0.984375.
float exponentialInOut(float t) {
    float u = t * 2.0f;
    // The branch is chosen on the doubled time, so t = 0.5 falls into the second half and gives
    // 0.5 * (2 - 1) = 0.5.
    if (u < 1.0f)
        return 0.5f * exp2f(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - exp2f(-10.0f * (u - 1.0f)));
}
}  // namespace

CCEaseExponentialIn* CCEaseExponentialIn::create(CCActionInterval* action) {
    return makeEase<CCEaseExponentialIn>(action);
}

CCObject* CCEaseExponentialIn::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseExponentialIn, CCActionEase>(this, zone);
}

void CCEaseExponentialIn::update(float time) { m_pInner->update(exponentialIn(time)); }

CCActionInterval* CCEaseExponentialIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseExponentialOut::create(inner) : nullptr;
}

CCEaseExponentialOut* CCEaseExponentialOut::create(CCActionInterval* action) {
    return makeEase<CCEaseExponentialOut>(action);
}

CCObject* CCEaseExponentialOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseExponentialOut, CCActionEase>(this, zone);
}

void CCEaseExponentialOut::update(float time) { m_pInner->update(exponentialOut(time)); }

CCActionInterval* CCEaseExponentialOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseExponentialIn::create(inner) : nullptr;
}

CCEaseExponentialInOut* CCEaseExponentialInOut::create(CCActionInterval* action) {
    return makeEase<CCEaseExponentialInOut>(action);
}

CCObject* CCEaseExponentialInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseExponentialInOut, CCActionEase>(this, zone);
}

void CCEaseExponentialInOut::update(float time) { m_pInner->update(exponentialInOut(time)); }

CCActionInterval* CCEaseExponentialInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseExponentialInOut::create(inner) : nullptr;
}

}  // namespace tessera
