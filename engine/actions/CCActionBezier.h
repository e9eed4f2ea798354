#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/actions/CCActionInterval.h"

namespace tessera {

// A cubic Bezier curve: its end point and two control points.
struct ccBezierConfig {
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
};

// Moves the target along a cubic Bezier curve from where it stands, the points relative to that start.
// Moves add up like CCMoveBy's.
class CCBezierBy : public CCActionInterval {
public:
    static CCBezierBy* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // The same curve backwards (for CCBezierTo: the curve of its latest start, all zero before any).
    CCFiniteTimeAction* reverse() override;

protected:
    ccBezierConfig m_sConfig;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

// Moves the target along a cubic Bezier curve given in absolute points; relative ones at every start.
class CCBezierTo : public CCBezierBy {
public:
    static CCBezierTo* create(float t, const ccBezierConfig& c);
    bool initWithDuration(float t, const ccBezierConfig& c);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;

protected:
    ccBezierConfig m_toConfig;
};

}  // namespace tessera
