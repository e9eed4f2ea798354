/*
 * Implements the three back easings by mapping the action's time through a cubic curve before
 * passing it to the wrapped action's update. The curves are free functions sharing the overshoot
 * constants, and each class only picks one. Reversing swaps In and Out and keeps InOut, wrapping
 * the inner action's reverse; when that is null the result is null.
 */
#include "engine/actions/CCEaseBack.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"

namespace tessera {

namespace {
const float kOvershoot = 1.70158f;
const float kOvershootInOut = 2.5949094f;  // 1.70158 * 1.525 rounded to float

// At t = 0.5: 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0877, behind the start.
float backIn(float t) { return t * t * ((kOvershoot + 1.0f) * t - kOvershoot); }
// The mirror of backIn: at t = 0.5 it gives 1.0877, past the end.
float backOut(float t) {
    float u = t - 1.0f;
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}
// Each half is a scaled back curve; at t = 0.5 the second branch gets v = -1 and returns exactly
// 0.5.
float backInOut(float t) {
    float u = t * 2.0f;
    if (u < 1.0f)
        return (u * u * ((kOvershootInOut + 1.0f) * u - kOvershootInOut)) / 2.0f;
    float v = u - 2.0f;
    return (v * v * ((kOvershootInOut + 1.0f) * v + kOvershootInOut)) / 2.0f + 1.0f;
}
}  // namespace

CCEaseBackIn* CCEaseBackIn::create(CCActionInterval* action) { return makeEase<CCEaseBackIn>(action); }

CCObject* CCEaseBackIn::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBackIn, CCActionEase>(this, zone);
}

void CCEaseBackIn::update(float time) { m_pInner->update(backIn(time)); }

CCActionInterval* CCEaseBackIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBackOut::create(inner) : nullptr;
}

CCEaseBackOut* CCEaseBackOut::create(CCActionInterval* action) { return makeEase<CCEaseBackOut>(action); }

CCObject* CCEaseBackOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBackOut, CCActionEase>(this, zone);
}

void CCEaseBackOut::update(float time) { m_pInner->update(backOut(time)); }

CCActionInterval* CCEaseBackOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBackIn::create(inner) : nullptr;
}

CCEaseBackInOut* CCEaseBackInOut::create(CCActionInterval* action) {
    return makeEase<CCEaseBackInOut>(action);
}

CCObject* CCEaseBackInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBackInOut, CCActionEase>(this, zone);
}

void CCEaseBackInOut::update(float time) { m_pInner->update(backInOut(time)); }

CCActionInterval* CCEaseBackInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBackInOut::create(inner) : nullptr;
}

}  // namespace tessera
