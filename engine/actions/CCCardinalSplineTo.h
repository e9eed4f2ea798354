#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

class CCPointArray;

// Moves the target through the control points of a point array along a cardinal spline. The array is
// shared, not copied (later changes change the path). Movement made by anything else while it runs shifts
// the rest of the path. An empty array moves nothing; a single point holds the target on it.
class CCCardinalSplineTo : public CCActionInterval {
public:
    CCCardinalSplineTo();
    ~CCCardinalSplineTo() override;

    static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);
    bool initWithDuration(float duration, CCPointArray* points, float tension);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // Through the reversed points, as a CCCardinalSplineTo.
    CCFiniteTimeAction* reverse() override;

    // Called by update with the point reached.
    virtual void updatePosition(CCPoint& newPos);

    CCPointArray* getPoints() { return m_pPoints; }
    // Retains the new array, releases the old one.
    void setPoints(CCPointArray* points);

protected:
    CCRefPtr<CCPointArray> m_pPoints;
    float m_fDeltaT;
    float m_fTension;
    CCPoint m_previousPosition;
    CCPoint m_accumulatedDiff;
};

// The same with points relative to the target's position at the start.
class CCCardinalSplineBy : public CCCardinalSplineTo {
public:
    static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    // The same path backwards, relative to where the forward path ended.
    CCFiniteTimeAction* reverse() override;
    void updatePosition(CCPoint& newPos) override;

protected:
    CCPoint m_startPosition;
};

// A cardinal spline with tension 0.5 through absolute points.
class CCCatmullRomTo : public CCCardinalSplineTo {
public:
    static CCCatmullRomTo* create(float dt, CCPointArray* points);
    CCObject* copyWithZone(CCZone* zone) override;
};

// A cardinal spline with tension 0.5 through points relative to the start.
class CCCatmullRomBy : public CCCardinalSplineBy {
public:
    static CCCatmullRomBy* create(float dt, CCPointArray* points);
    CCObject* copyWithZone(CCZone* zone) override;
};

}  // namespace tessera
