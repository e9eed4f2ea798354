/*
 * Implements bounce easing: bounceTime maps time onto four parabolic arcs, and the In, Out and
 * InOut classes feed the wrapped action that curve, its point mirror, or both halves scaled into
 * 0..0.5 and 0.5..1. Reverse swaps In and Out, keeps the others, and yields null when the inner
 * action has no reverse.
 */
#include "engine/actions/CCEaseBounce.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

// The arcs split at 1/2.75, 2/2.75 and 2.5/2.75, and all share the curvature 7.5625, so later arcs
// are lower bounces. At t = 0.2: 7.5625 * 0.04 = 0.3025; at t = 0.5 the second arc gives 0.765625.
float CCEaseBounce::bounceTime(float time) {
    // The thresholds are compared in double precision, the offsets are float constants.
    if (time < 1.0 / 2.75)
        return 7.5625f * time * time;
    if (time < 2.0 / 2.75) {
        float v = time - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (time < 2.5 / 2.75) {
        float v = time - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    float v = time - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

CCEaseBounce* CCEaseBounce::create(CCActionInterval* action) { return makeEase<CCEaseBounce>(action); }

CCObject* CCEaseBounce::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBounce, CCActionEase>(this, zone);
}

CCActionInterval* CCEaseBounce::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBounce::create(inner) : nullptr;
}

CCEaseBounceIn* CCEaseBounceIn::create(CCActionInterval* action) { return makeEase<CCEaseBounceIn>(action); }

CCObject* CCEaseBounceIn::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBounceIn, CCEaseBounce>(this, zone);
}

// Mirrored through the centre so the bounces come at the start: t = 0.5 gives 1 - 0.765625 =
// 0.234375.
void CCEaseBounceIn::update(float time) { m_pInner->update(1.0f - bounceTime(1.0f - time)); }

CCActionInterval* CCEaseBounceIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBounceOut::create(inner) : nullptr;
}

CCEaseBounceOut* CCEaseBounceOut::create(CCActionInterval* action) {
    return makeEase<CCEaseBounceOut>(action);
}

CCObject* CCEaseBounceOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBounceOut, CCEaseBounce>(this, zone);
}

void CCEaseBounceOut::update(float time) { m_pInner->update(bounceTime(time)); }

CCActionInterval* CCEaseBounceOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBounceIn::create(inner) : nullptr;
}

CCEaseBounceInOut* CCEaseBounceInOut::create(CCActionInterval* action) {
    return makeEase<CCEaseBounceInOut>(action);
}

CCObject* CCEaseBounceInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseBounceInOut, CCEaseBounce>(this, zone);
}

// At t = 0.25 the first half gives (1 - B(0.5)) * 0.5 = 0.1171875.
void CCEaseBounceInOut::update(float time) {
    float f = time < 0.5f ? (1.0f - bounceTime(1.0f - time * 2.0f)) * 0.5f
                          : bounceTime(time * 2.0f - 1.0f) * 0.5f + 0.5f;
    m_pInner->update(f);
}

CCActionInterval* CCEaseBounceInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseBounceInOut::create(inner) : nullptr;
}

}  // namespace tessera
