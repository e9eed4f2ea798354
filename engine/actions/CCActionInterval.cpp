/*
 * Turns per-frame time into a clamped normalised time. step adds up elapsed seconds, divides them
 * by the duration and calls update with a value in [0, 1]. startWithTarget resets the elapsed time
 * and the first-tick flag, so the first step after any start applies update(0).
 */
#include "engine/actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tessera {

CCActionInterval* CCActionInterval::create(float d) {
    return ccCreate<CCActionInterval>([&](CCActionInterval* action) {
        action->initWithDuration(d);
        return true;
    });
}

bool CCActionInterval::initWithDuration(float d) {
    m_fDuration = d;
    // Keeps the division in step() finite.
    if (m_fDuration == 0.0f)
        m_fDuration = FLT_EPSILON;
    // Initialising also resets progress, so a copy starts from the beginning.
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* zone) {
    CCZone* newZone = nullptr;
    CCActionInterval* copy = nullptr;
    if (zone && zone->m_pCopyObject) {
        copy = static_cast<CCActionInterval*>(zone->m_pCopyObject);
    } else {
        copy = new CCActionInterval();
        zone = newZone = new CCZone(copy);
    }
    CCFiniteTimeAction::copyWithZone(zone);
    copy->initWithDuration(m_fDuration);
    delete newZone;
    return copy;
}

bool CCActionInterval::isDone() { return m_fElapsed >= m_fDuration; }

void CCActionInterval::startWithTarget(CCNode* target) {
    CCFiniteTimeAction::startWithTarget(target);
    m_fElapsed = 0.0f;
    m_bFirstTick = true;
}

void CCActionInterval::step(float dt) {
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_fElapsed = 0.0f;
    } else {
        m_fElapsed += dt;
    }
    // The max guards a duration later set to zero through setDuration; e.g. 0.3 s elapsed of a 1.2
    // s duration gives t = 0.25.
    float t = m_fElapsed / std::max(m_fDuration, FLT_EPSILON);
    // A NaN quotient, such as infinite elapsed time over an infinite duration or a NaN frame time,
    // is treated as finished.
    if (std::isnan(t))
        t = 1.0f;
    // Clamping holds an overshoot on the last frame at 1, so update receives its exact end value.
    update(std::max(0.0f, std::min(1.0f, t)));
}

CCFiniteTimeAction* CCActionInterval::reverse() { return nullptr; }

void CCActionInterval::setAmplitudeRate(float) {}

float CCActionInterval::getAmplitudeRate() { return 0.0f; }

}  // namespace tessera
