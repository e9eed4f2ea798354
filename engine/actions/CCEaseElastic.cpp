/*
 * Implements the elastic easings, each mapping time through a decaying sine before calling the
 * wrapped action's update. Times exactly 0 and 1 pass through unchanged, and finiteOr replaces any
 * non-finite result by the plain time. The period lives in the base class and is copied there;
 * reverses carry the current period to the mirrored class, so an InOut reversed after running
 * takes its stored 0.45.
 */
#include "engine/actions/CCEaseElastic.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"

namespace tessera {

namespace {
const float kPi = 3.1415927f;
}  // namespace

float CCEaseElastic::finiteOr(float f, float t) { return std::isfinite(f) ? f : t; }

CCEaseElastic* CCEaseElastic::create(CCActionInterval* action, float period) {
    return makeElastic<CCEaseElastic>(action, period);
}

CCObject* CCEaseElastic::copyWithZone(CCZone* zone) {
    // The base part is copied through a zone that names this copy, after which the period, which
    // the base ease does not hold, is set.
    CCEaseElastic* copy = ccCopyTarget<CCEaseElastic>(zone);
    CCZone own(copy);
    CCActionEase::copyWithZone(&own);
    copy->m_fPeriod = m_fPeriod;
    return copy;
}

CCActionInterval* CCEaseElastic::reverse() { return nullptr; }

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* action, float period) {
    return makeElastic<CCEaseElasticIn>(action, period);
}

CCObject* CCEaseElasticIn::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseElasticIn, CCEaseElastic>(this, zone);
}

void CCEaseElasticIn::update(float time) {
    float f = time;
    if (time != 0.0f && time != 1.0f) {
        // A period of 0 divides by zero and would hand NaN to the node.
        float p = m_fPeriod == 0.0f ? kDefaultPeriod : m_fPeriod;
        float s = p / 4.0f;
        float u = time - 1.0f;
        // With p = 0.3 and t = 0.5: u = -0.5, 2^-5 = 0.03125 and the sine is 0.5, giving
        // -0.015625, just below the start.
        f = -exp2f(10.0f * u) * sinf((u - s) * kPi * 2.0f / p);
        f = finiteOr(f, time);
    }
    m_pInner->update(f);
}

CCActionInterval* CCEaseElasticIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseElasticOut::create(inner, m_fPeriod) : nullptr;
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* action) {
    return create(action, kDefaultPeriod);
}

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* action, float period) {
    return makeElastic<CCEaseElasticOut>(action, period);
}

CCObject* CCEaseElasticOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseElasticOut, CCEaseElastic>(this, zone);
}

void CCEaseElasticOut::update(float time) {
    float f = time;
    if (time != 0.0f && time != 1.0f) {
        float p = m_fPeriod == 0.0f ? kDefaultPeriod : m_fPeriod;
        float s = p / 4.0f;
        // With p = 0.3 and t = 0.5 this gives 0.03125 * 0.5 + 1 = 1.015625, just past the end.
        f = exp2f(-10.0f * time) * sinf((time - s) * kPi * 2.0f / p) + 1.0f;
        f = finiteOr(f, time);
    }
    m_pInner->update(f);
}

CCActionInterval* CCEaseElasticOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseElasticIn::create(inner, m_fPeriod) : nullptr;
}

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* action, float period) {
    return makeElastic<CCEaseElasticInOut>(action, period);
}

CCObject* CCEaseElasticInOut::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCEaseElasticInOut, CCEaseElastic>(this, zone);
}

void CCEaseElasticInOut::update(float time) {
    float f = time;
    if (time != 0.0f && time != 1.0f) {
        // Unlike In and Out, the substitute is written back into m_fPeriod, so getPeriod and a
        // later reverse see 0.45.
        if (m_fPeriod == 0.0f)
            m_fPeriod = 0.3f * 1.5f;
        float p = m_fPeriod;
        float s = p / 4.0f;
        float u = time * 2.0f - 1.0f;
        float q = (u - s) * kPi * 2.0f / p;
        // u runs from -1 to 1; the first half rises like ElasticIn scaled by 0.5, the second
        // settles like ElasticOut around 1.
        if (u < 0.0f) {
            f = -0.5f * exp2f(10.0f * u) * sinf(q);
        } else {
            f = exp2f(-10.0f * u) * sinf(q) * 0.5f + 1.0f;
        }
        f = finiteOr(f, time);
    }
    m_pInner->update(f);
}

CCActionInterval* CCEaseElasticInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner ? CCEaseElasticInOut::create(inner, m_fPeriod) : nullptr;
}

}  // namespace tessera
