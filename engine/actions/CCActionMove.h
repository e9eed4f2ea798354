#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Moves the target by a delta (points). Moves add up: movement made by anything else while it runs is
// carried along.
class CCMoveBy : public CCActionInterval {
public:
    static CCMoveBy* create(float duration, const CCPoint& delta);
    bool initWithDuration(float duration, const CCPoint& delta);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // A move by the negated delta (for CCMoveTo: the delta of its latest start, (0, 0) before any).
    CCFiniteTimeAction* reverse() override;

protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Moves the target to a position; the delta is recomputed at every start.
class CCMoveTo : public CCMoveBy {
public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;

protected:
    CCPoint m_endPosition;
};

}  // namespace tessera
