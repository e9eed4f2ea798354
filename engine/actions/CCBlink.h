#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Blinks the target a number of times: hidden in the first half of each slice, shown in the second. When
// it stops, the target's own flag gets the (effective) visibility it had at the start.
class CCBlink : public CCActionInterval {
public:
    static CCBlink* create(float duration, unsigned int blinks);
    bool initWithDuration(float duration, unsigned int blinks);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float time) override;
    CCFiniteTimeAction* reverse() override;

protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = false;
};

}  // namespace tessera
