#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// One action a given number of times, restarted on its target for each repetition. An instant inner
// action runs one time fewer than requested (never below zero times).
class CCRepeat : public CCActionInterval {
public:
    CCRepeat() : m_uTimes(0), m_uTotal(0), m_fNextDt(0.0f), m_bActionInstant(false), m_uRequestedTimes(0) {}

    // Autoreleased; null for a null action.
    static CCRepeat* create(CCFiniteTimeAction* action, unsigned int times);
    bool initWithAction(CCFiniteTimeAction* action, unsigned int times);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() override;
    // Repeats the inner reverse as often as this repeat was created with; null without an inner reverse.
    CCRepeat* reverse() override;

    CCFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(CCFiniteTimeAction* action);

    // The most repetitions one update runs one by one; beyond it the due ones are skipped to the last.
    static constexpr unsigned int kMostRepeatsPerStep = 4096;

protected:
    unsigned int m_uTimes;
    unsigned int m_uTotal;
    float m_fNextDt;
    bool m_bActionInstant;
    CCRefPtr<CCFiniteTimeAction> m_pInnerAction;
    // The count given at creation, which copies and reverses repeat.
    unsigned int m_uRequestedTimes;
};

}  // namespace tessera
