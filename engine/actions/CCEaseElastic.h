#pragma once

#include "engine/actions/CCActionEase.h"

namespace tessera {

// Elastic easing: oscillates beyond both ends, passing 0 and 1 through exactly. `period` is the period of
// the oscillation in normalised time (default 0.3). The base passes time through and has no reverse.
class CCEaseElastic : public CCActionEase {
public:
    CCEaseElastic() : m_fPeriod(0.0f) {}

    static CCEaseElastic* create(CCActionInterval* action, float period);

    CCObject* copyWithZone(CCZone* zone) override;
    // Null.
    CCActionInterval* reverse() override;

    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }

    static constexpr float kDefaultPeriod = 0.3f;

protected:
    template <typename T>
    static T* makeElastic(CCActionInterval* action, float period) {
        T* ease = makeEase<T>(action);
        if (ease)
            ease->setPeriod(period);
        return ease;
    }
    // f from the curve, or t where a degenerate period (0, NaN, a denormal) would make it non-finite.
    static float finiteOr(float f, float t);

    float m_fPeriod;
};

class CCEaseElasticIn : public CCEaseElastic {
public:
    static CCEaseElasticIn* create(CCActionInterval* action, float period);
    CCObject* copyWithZone(CCZone* zone) override;
    // A period of 0 oscillates with the default period (the setting itself is kept).
    void update(float time) override;
    // CCEaseElasticOut with the same period.
    CCActionInterval* reverse() override;
};

class CCEaseElasticOut : public CCEaseElastic {
public:
    static CCEaseElasticOut* create(CCActionInterval* action);
    static CCEaseElasticOut* create(CCActionInterval* action, float period);
    CCObject* copyWithZone(CCZone* zone) override;
    // A period of 0 oscillates with the default period (the setting itself is kept).
    void update(float time) override;
    // CCEaseElasticIn with the same period.
    CCActionInterval* reverse() override;
};

class CCEaseElasticInOut : public CCEaseElastic {
public:
    static CCEaseElasticInOut* create(CCActionInterval* action, float period);
    CCObject* copyWithZone(CCZone* zone) override;
    // A period of 0 is replaced by 0.45 (and stored) at the first update strictly between 0 and 1.
    void update(float time) override;
    CCActionInterval* reverse() override;
};

}  // namespace tessera
