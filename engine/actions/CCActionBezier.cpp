/*
 * Moves a node along a cubic Bezier curve that always starts at the node's position when the
 * action starts. CCBezierBy stores the curve relative to that start point. CCBezierTo keeps
 * absolute points in m_toConfig and rewrites the relative m_sConfig at each start. update samples
 * the curve at the normalised time and passes the offset, with the previous position, to
 * ccStackedMove, so other moves on the same node add up.
 */
#include "engine/actions/CCActionBezier.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionSupport.h"

namespace tessera {

namespace {
// Cubic Bernstein form of one coordinate, e.g. a = 0, b = 10, c = 20, d = 30 at t = 0.5 gives 0 +
// 3.75 + 7.5 + 3.75 = 15.
float bezierAt(float a, float b, float c, float d, float t) {
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d;
}
}  // namespace

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c) {
    return ccCreate<CCBezierBy>([&](CCBezierBy* action) {
        action->initWithDuration(t, c);
        return true;
    });
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c) {
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_sConfig = c;
    return true;
}

CCObject* CCBezierBy::copyWithZone(CCZone* zone) {
    CCBezierBy* copy = ccCopyTarget<CCBezierBy>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    // Fills the copy with the relative curve; for a CCBezierTo copy, CCBezierTo::copyWithZone then
    // sets the absolute points.
    copy->CCBezierBy::initWithDuration(m_fDuration, m_sConfig);
    return copy;
}

void CCBezierBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // The start and the last applied point both begin at the node's position, so the first
    // update's offset is measured from here.
    m_previousPosition = m_startPosition = target->getPosition();
}

void CCBezierBy::update(float time) {
    if (!m_pTarget)
        return;
    // The curve starts at the origin because its points are relative, so time 1 yields exactly
    // endPosition as the offset.
    float x =
        bezierAt(0.0f, m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, time);
    float y =
        bezierAt(0.0f, m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, time);
    ccStackedMove(m_pTarget, m_startPosition, m_previousPosition, CCPoint(x, y));
}

CCFiniteTimeAction* CCBezierBy::reverse() {
    ccBezierConfig r;
    // Reverses the curve relative to the old end: the end is negated and the control points are
    // swapped and shifted. E.g. end (100, 0) with controls (20, 50) and (80, 50) gives end (-100,
    // 0) with controls (-20, 50) and (-80, 50).
    r.endPosition = -m_sConfig.endPosition;
    r.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
    r.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
    return CCBezierBy::create(m_fDuration, r);
}

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c) {
    return ccCreate<CCBezierTo>([&](CCBezierTo* action) {
        action->initWithDuration(t, c);
        return true;
    });
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c) {
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_toConfig = c;
    return true;
}

CCObject* CCBezierTo::copyWithZone(CCZone* zone) {
    CCBezierTo* copy = ccCopyTarget<CCBezierTo>(zone);
    CCZone own(copy);
    CCBezierBy::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_toConfig);
    return copy;
}

void CCBezierTo::startWithTarget(CCNode* target) {
    CCBezierBy::startWithTarget(target);
    if (!target)
        return;
    // Converts after the base start has set m_startPosition, so each start uses the node's
    // position at that moment; e.g. absolute end (300, 200) from a node at (100, 50) gives
    // relative end (200, 150).
    m_sConfig.controlPoint_1 = m_toConfig.controlPoint_1 - m_startPosition;
    m_sConfig.controlPoint_2 = m_toConfig.controlPoint_2 - m_startPosition;
    m_sConfig.endPosition = m_toConfig.endPosition - m_startPosition;
}

}  // namespace tessera
