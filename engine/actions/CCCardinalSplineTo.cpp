/*
 * Implements cardinal-spline and Catmull-Rom movement along a point array. update maps the eased
 * time to a segment index p and a local time within that segment. It takes the four control points
 * around p, with indices clamped into the array, and evaluates the spline. Movement made by others
 * since the last update is added up and applied. The By forms treat the points as offsets from the
 * node's position at start, applied in updatePosition. The Catmull-Rom forms are the same actions
 * with tension 0.5.
 */
#include "engine/actions/CCCardinalSplineTo.h"

#include <algorithm>

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCPointArray.h"
#include "engine/base/ccSaturatingCast.h"

namespace tessera {

namespace {
template <typename T>
T* makeSpline(float duration, CCPointArray* points, float tension) {
    return ccCreate<T>([&](T* action) { return action->initWithDuration(duration, points, tension); });
}
}  // namespace

CCCardinalSplineTo::CCCardinalSplineTo() : m_pPoints(nullptr), m_fDeltaT(0.0f), m_fTension(0.0f) {}

CCCardinalSplineTo::~CCCardinalSplineTo() = default;

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points, float tension) {
    return makeSpline<CCCardinalSplineTo>(duration, points, tension);
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    setPoints(points);
    m_fTension = tension;
    return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points) { m_pPoints = points; }

CCObject* CCCardinalSplineTo::copyWithZone(CCZone* zone) {
    CCCardinalSplineTo* copy = ccCopyTarget<CCCardinalSplineTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
    return copy;
}

void CCCardinalSplineTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    unsigned int count = m_pPoints ? m_pPoints->count() : 0;
    // With 5 points there are 4 segments, each 0.25 of the time.
    m_fDeltaT = 1.0f / static_cast<float>(count - 1);
    if (target)
        m_previousPosition = target->getPosition();
    // Reset so a restarted action does not carry drift from its earlier run.
    m_accumulatedDiff = CCPoint(0.0f, 0.0f);
}

void CCCardinalSplineTo::update(float time) {
    const unsigned int count = m_pPoints ? m_pPoints->count() : 0;
    if (!m_pTarget || count == 0)
        return;

    const long last = static_cast<long>(count) - 1;
    long p = 0;
    float lt = 0.0f;
    if (count < 2) {
        // A lone point: 1 / (count - 1) is infinite and would make the local time NaN.
    } else if (time == 1.0f) {
        p = last;
        lt = 1.0f;
    } else {
        // Eased times run before 0 and past 1. From segment -2 down and segment count up all four control
        // points are the end point, which then holds whatever the local time.
        const float segment = time / m_fDeltaT;
        const long whole = ccSaturatingCast<long>(segment);
        // With 5 points and time 0.6, the segment is 2.4, p is 2, and the local time is (0.6 -
        // 0.5) / 0.25 = 0.4.
        p = std::clamp(whole, -2L, last + 1);
        // If the saturating cast or the clamp changed the index, or the segment is NaN (it alone
        // compares unequal to itself), the local time stays 0.
        if (p == whole && segment == segment)
            lt = (time - m_fDeltaT * static_cast<float>(p)) / m_fDeltaT;
    }

    auto at = [&](long index) {
        // Clamping lets the first and last segments reuse the end points as their outer
        // neighbours.
        return m_pPoints->getControlPointAtIndex(static_cast<unsigned int>(std::clamp(index, 0L, last)));
    };
    CCPoint pp0 = at(p - 1);
    CCPoint pp1 = at(p);
    CCPoint pp2 = at(p + 1);
    CCPoint pp3 = at(p + 2);
    CCPoint newPos = ccCardinalSplineAt(pp0, pp1, pp2, pp3, m_fTension, lt);

    // Keep what other movement added for the rest of the path, not only on the frames it happens.
    CCPoint diff = m_pTarget->getPosition() - m_previousPosition;
    // A node nudged once by (5, 0) keeps that offset. diff is (5, 0) on that frame and zero
    // afterwards, so the sum stays (5, 0).
    if (diff.x != 0 || diff.y != 0)
        m_accumulatedDiff = m_accumulatedDiff + diff;
    newPos = newPos + m_accumulatedDiff;

    updatePosition(newPos);
}

void CCCardinalSplineTo::updatePosition(CCPoint& newPos) {
    m_pTarget->setPosition(newPos);
    // Recorded so the next update can tell other movement apart from this action's own.
    m_previousPosition = newPos;
}

CCFiniteTimeAction* CCCardinalSplineTo::reverse() {
    // A null array reverses into an empty one, on which update does nothing.
    CCPointArray* reversed = m_pPoints ? m_pPoints->reverse() : CCPointArray::create(0);
    return CCCardinalSplineTo::create(m_fDuration, reversed, m_fTension);
}

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points, float tension) {
    return makeSpline<CCCardinalSplineBy>(duration, points, tension);
}

CCObject* CCCardinalSplineBy::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCCardinalSplineBy, CCCardinalSplineTo>(this, zone);
}

void CCCardinalSplineBy::startWithTarget(CCNode* target) {
    CCCardinalSplineTo::startWithTarget(target);
    // Taken after the base start, which has already recorded the same position as the previous
    // one.
    if (target)
        m_startPosition = target->getPosition();
}

void CCCardinalSplineBy::updatePosition(CCPoint& newPos) {
    // The spline gives an offset, and the node goes to its start plus that offset. Storing this
    // final position lets drift be measured against where the node was actually put.
    CCPoint q = newPos + m_startPosition;
    m_pTarget->setPosition(q);
    m_previousPosition = q;
}

CCFiniteTimeAction* CCCardinalSplineBy::reverse() {
    if (!m_pPoints || m_pPoints->count() == 0)
        return CCCardinalSplineBy::create(m_fDuration, CCPointArray::create(0), m_fTension);

    // Absolutes to differences, reversed, and back to absolutes starting from the negated first point.
    auto* copy = static_cast<CCPointArray*>(m_pPoints->copy());
    CCPoint prev = copy->getControlPointAtIndex(0);
    for (unsigned int i = 1; i < copy->count(); ++i) {
        CCPoint current = copy->getControlPointAtIndex(i);
        // Points (0,0), (10,0), (10,10) become (0,0), (10,0), (0,10). The first point stays
        // absolute.
        CCPoint diff = current - prev;
        copy->replaceControlPoint(diff, i);
        prev = current;
    }
    CCPointArray* reversed = copy->reverse();
    copy->release();

    CCPoint q = reversed->getControlPointAtIndex(reversed->count() - 1);
    // After the reverse, the array is (0,10), (10,0), (0,0). The last entry, the old first point,
    // is removed, negated and put first.
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    q = -q;
    reversed->insertControlPoint(q, 0);
    // The example gives (0,0), then (0,0) + (0,-10) = (0,-10), then (-10,-10). Starting from the
    // old end, that path runs back to the old start.
    for (unsigned int i = 1; i < reversed->count(); ++i) {
        CCPoint current = reversed->getControlPointAtIndex(i);
        CCPoint absolute = q + (-current);
        reversed->replaceControlPoint(absolute, i);
        q = absolute;
    }
    return CCCardinalSplineBy::create(m_fDuration, reversed, m_fTension);
}

CCCatmullRomTo* CCCatmullRomTo::create(float dt, CCPointArray* points) {
    // Catmull-Rom is the cardinal spline with a fixed tension of 0.5.
    return makeSpline<CCCatmullRomTo>(dt, points, 0.5f);
}

CCObject* CCCatmullRomTo::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCCatmullRomTo, CCCardinalSplineTo>(this, zone);
}

CCCatmullRomBy* CCCatmullRomBy::create(float dt, CCPointArray* points) {
    return makeSpline<CCCatmullRomBy>(dt, points, 0.5f);
}

CCObject* CCCatmullRomBy::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCCatmullRomBy, CCCardinalSplineBy>(this, zone);
}

}  // namespace tessera
