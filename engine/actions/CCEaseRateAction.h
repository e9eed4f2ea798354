#pragma once

#include "engine/actions/CCActionEase.h"

namespace tessera {

// Easing by a power curve of exponent `rate`. The base passes time through unchanged.
class CCEaseRateAction : public CCActionEase {
public:
    CCEaseRateAction() : m_fRate(0.0f) {}

    static CCEaseRateAction* create(CCActionInterval* action, float rate);

    CCObject* copyWithZone(CCZone* zone) override;
    // A rate action of the inner reverse with rate 1 / rate.
    CCActionInterval* reverse() override;

    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    template <typename T>
    static T* makeRate(CCActionInterval* action, float rate) {
        T* ease = makeEase<T>(action);
        if (ease)
            ease->setRate(rate);
        return ease;
    }

    float m_fRate;
};

// t^rate.
class CCEaseIn : public CCEaseRateAction {
public:
    static CCEaseIn* create(CCActionInterval* action, float rate);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // Rate 1 / rate.
    CCActionInterval* reverse() override;
};

// t^(1 / rate).
class CCEaseOut : public CCEaseRateAction {
public:
    static CCEaseOut* create(CCActionInterval* action, float rate);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // Rate 1 / rate.
    CCActionInterval* reverse() override;
};

// The power curve on each half, mirrored in the second.
class CCEaseInOut : public CCEaseRateAction {
public:
    static CCEaseInOut* create(CCActionInterval* action, float rate);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // The same rate.
    CCActionInterval* reverse() override;
};

}  // namespace tessera
