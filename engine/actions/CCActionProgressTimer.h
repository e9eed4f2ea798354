#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Runs a progress timer's percentage from where it stands at start to a value. Restarted on a full timer
// (100) it runs again from 0. Meant for a CCProgressTimer target: on any other node it logs one line at
// start and runs its duration without effect.
class CCProgressTo : public CCActionInterval {
public:
    CCProgressTo() = default;
    ~CCProgressTo() override;

    // percent: 0..100 (the timer clamps). Autoreleased; null when the interval initialiser fails.
    static CCProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // None: null.
    CCFiniteTimeAction* reverse() override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

// Runs a progress timer's percentage from one value to another. Meant for a CCProgressTimer target: on any
// other node it logs one line at start and runs its duration without effect.
class CCProgressFromTo : public CCActionInterval {
public:
    CCProgressFromTo() = default;
    ~CCProgressFromTo() override;

    // Percentages 0..100 (the timer clamps). Autoreleased; null when the interval initialiser fails.
    static CCProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // From the end value back to the start value, over the same duration.
    CCFiniteTimeAction* reverse() override;

protected:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

}  // namespace tessera
