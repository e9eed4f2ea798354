/*
 * Progress actions that drive a CCProgressTimer's percentage linearly over an interval. Each start
 * checks the target once through checkedTimer, which logs a line for a node of any other type.
 * Each update checks again through timerOf and writes nothing unless the target is a timer.
 * CCProgressTo takes its start value from the timer, while CCProgressFromTo carries both ends.
 */
#include "engine/actions/CCActionProgressTimer.h"

#include "engine/base/CCLog.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/render/CCProgressTimer.h"

namespace tessera {

namespace {
// Any other target is left alone rather than misread as a timer.
CCProgressTimer* timerOf(CCNode* target) { return dynamic_cast<CCProgressTimer*>(target); }

// A null target also fails the cast and is logged the same way.
CCProgressTimer* checkedTimer(CCNode* target, const char* action) {
    CCProgressTimer* timer = timerOf(target);
    if (!timer)
        CCLog("%s::startWithTarget: the target is not a CCProgressTimer; it is left unchanged", action);
    return timer;
}
}  // namespace

CCProgressTo::~CCProgressTo() = default;

CCProgressTo* CCProgressTo::create(float duration, float percent) {
    return ccCreate<CCProgressTo>(
        [&](CCProgressTo* action) { return action->initWithDuration(duration, percent); });
}

bool CCProgressTo::initWithDuration(float duration, float percent) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fTo = percent;
    return true;
}

CCObject* CCProgressTo::copyWithZone(CCZone* zone) {
    CCProgressTo* copy = ccCopyTarget<CCProgressTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    // Re-running the initialiser puts the end value on the copy; the from value is read again when
    // the copy starts.
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void CCProgressTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    CCProgressTimer* timer = checkedTimer(target, "CCProgressTo");
    // A target that is not a timer starts from 0, though nothing is written to it anyway.
    m_fFrom = timer ? timer->getPercentage() : 0.0f;
    // A full timer starts again from empty, so a progress-to inside a repeat runs every time.
    if (m_fFrom == 100.0f)
        m_fFrom = 0.0f;
}

void CCProgressTo::update(float time) {
    // Linear between the ends: from 25 to 75, at time 0.5 the timer is set to 50.
    if (CCProgressTimer* timer = timerOf(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

CCFiniteTimeAction* CCProgressTo::reverse() { return nullptr; }

CCProgressFromTo::~CCProgressFromTo() = default;

CCProgressFromTo* CCProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return ccCreate<CCProgressFromTo>([&](CCProgressFromTo* action) {
        return action->initWithDuration(duration, fromPercentage, toPercentage);
    });
}

bool CCProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fFrom = fromPercentage;
    m_fTo = toPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* zone) {
    CCProgressFromTo* copy = ccCopyTarget<CCProgressFromTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

void CCProgressFromTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The result is not kept: the check is only for the log line, and update repeats the cast.
    checkedTimer(target, "CCProgressFromTo");
}

void CCProgressFromTo::update(float time) {
    if (CCProgressTimer* timer = timerOf(m_pTarget))
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

// Swapping the ends turns a run from 20 to 80 into one from 80 to 20.
CCFiniteTimeAction* CCProgressFromTo::reverse() { return create(m_fDuration, m_fTo, m_fFrom); }

}  // namespace tessera
