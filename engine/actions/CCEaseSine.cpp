/*
 * Implements the sine easings by passing the wrapped action a cosine- or sine-shaped time that
 * stays within 0..1. In and Out reverse into each other and InOut into itself, with null when the
 * inner action has no reverse.
 */
#include "engine/actions/CCEaseSine.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"

namespace tessera {

namespace {
// Pi/2 and pi rounded to float, used with cosf and sinf.
const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;
}  // namespace

CCEaseSineIn* CCEaseSineIn::create(CCActionInterval* action) { return makeEase<CCEaseSineIn>(action); }

CCObject* CCEaseSineIn::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseSineIn, CCActionEase>(this, zone);
}

// t = 0.5 gives 1 - cos(pi/4) = 0.2929: a slow start.
void CCEaseSineIn::update(float time) { m_pInner->update(1.0f - cosf(time * kHalfPi)); }

CCActionInterval* CCEaseSineIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseSineOut::create(inner) : nullptr;
}

CCEaseSineOut* CCEaseSineOut::create(CCActionInterval* action) { return makeEase<CCEaseSineOut>(action); }

CCObject* CCEaseSineOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseSineOut, CCActionEase>(this, zone);
}

// t = 0.5 gives sin(pi/4) = 0.7071: a fast start and a slow end.
void CCEaseSineOut::update(float time) { m_pInner->update(sinf(time * kHalfPi)); }

CCActionInterval* CCEaseSineOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseSineIn::create(inner) : nullptr;
}

CCEaseSineInOut* CCEaseSineInOut::create(CCActionInterval* action) {
    return makeEase<CCEaseSineInOut>(action);
}

CCObject* CCEaseSineInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseSineInOut, CCActionEase>(this, zone);
}

// t = 0.25 gives -0.5 * (0.7071 - 1) = 0.1464; t = 0.5 gives the midpoint 0.5.
void CCEaseSineInOut::update(float time) { m_pInner->update(-0.5f * (cosf(kPi * time) - 1.0f)); }

CCActionInterval* CCEaseSineInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseSineInOut::create(inner) : nullptr;
}

}  // namespace tessera
