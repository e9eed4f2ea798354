#pragma once

#include "engine/actions/CCAction.h"

namespace tessera {

// Base of every action that runs over a duration: turns the frame times given to step() into a
// normalised time in [0, 1] for update(). A plain interval action only waits.
class CCActionInterval : public CCFiniteTimeAction {
public:
    CCActionInterval() : m_fElapsed(0.0f), m_bFirstTick(true) {}

    // d in seconds; 0 becomes FLT_EPSILON.
    static CCActionInterval* create(float d);
    bool initWithDuration(float d);

    float getElapsed() const { return m_fElapsed; }

    CCObject* copyWithZone(CCZone* zone) override;
    bool isDone() override;
    void startWithTarget(CCNode* target) override;
    // The first step after a start discards its frame time and applies update(0).
    void step(float dt) override;
    CCFiniteTimeAction* reverse() override;

    // Overridden by grid effects with an amplitude; this base stores nothing.
    virtual void setAmplitudeRate(float amp);
    virtual float getAmplitudeRate();

protected:
    float m_fElapsed;
    bool m_bFirstTick;
};

}  // namespace tessera
