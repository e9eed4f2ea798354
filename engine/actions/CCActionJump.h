#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Moves the target by a delta in a number of parabolic jumps of a height (points). Moves add up like
// CCMoveBy's.
class CCJumpBy : public CCActionInterval {
public:
    static CCJumpBy* create(float duration, const CCPoint& position, float height, int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // Jumps back by the negated delta (for CCJumpTo: the change of its latest start, or the destination
    // before any start).
    CCFiniteTimeAction* reverse() override;

protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height = 0.0f;
    unsigned int m_nJumps = 0;
    CCPoint m_previousPos;
};

// Jumps the target to a position; the change is recomputed from the destination at every start.
class CCJumpTo : public CCJumpBy {
public:
    static CCJumpTo* create(float duration, const CCPoint& position, float height, int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;

protected:
    CCPoint m_endPosition;
};

}  // namespace tessera
