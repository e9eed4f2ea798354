/*
 * Counts time for one selector or script timer and fires it from update(). The first step after
 * init only starts the clock; after that the timer fires when the delay, if any, is reached, and
 * then at each interval. A selector timer past its repeat count unschedules itself from its
 * scheduler.
 */
#include "engine/CCTimer.h"

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

CCTimer::CCTimer() = default;

CCTimer* CCTimer::timerWithScriptHandler(int handler, float seconds) {
    return ccCreate<CCTimer>([&](CCTimer* timer) {
        timer->initWithScriptHandler(handler, seconds);
        return true;
    });
}

bool CCTimer::initWithScriptHandler(int handler, float seconds) {
    m_nScriptHandler = handler;
    m_fElapsed = -1.0f;
    m_fInterval = seconds;
    return true;
}

bool CCTimer::initWithTarget(CCObject* target, SEL_SCHEDULE selector, float seconds, unsigned int repeat,
                             float delay) {
    m_pTarget = target;
    m_pfnSelector = selector;
    m_fElapsed = -1.0f;
    m_fInterval = seconds;
    m_fDelay = delay;
    // With a delay of 0 or less, the first firing comes at the interval.
    m_bUseDelay = delay > 0.0f;
    m_uRepeat = repeat;
    m_bRunForever = repeat == kCCRepeatForever;
    return true;
}

void CCTimer::setScheduler(CCScheduler* scheduler) { m_pScheduler = scheduler; }

void CCTimer::fire(float elapsed) {
    CCObject* target = m_pTarget.get();
    if (target && m_pfnSelector)
        (target->*m_pfnSelector)(elapsed);
    if (m_nScriptHandler) {
        CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (engine)
            engine->executeSchedule(m_nScriptHandler, elapsed, nullptr);
    }
}

void CCTimer::update(float dt) {
    // The first step starts the clock without adding dt. Example: interval 1 and dt 0.5 give 0,
    // 0.5, then 1.0, which fires.
    if (m_fElapsed == -1.0f) {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }
    // Forever without delay: it fires and restarts from 0, dropping any overshoot.
    if (m_bRunForever && !m_bUseDelay) {
        m_fElapsed += dt;
        if (m_fElapsed >= m_fInterval) {
            fire(m_fElapsed);
            m_fElapsed = 0.0f;
        }
        return;
    }
    m_fElapsed += dt;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire(m_fElapsed);
            // The overshoot carries over here. Example: delay 2 and elapsed 2.3 leave 0.3 toward
            // the first interval.
            m_fElapsed -= m_fDelay;
            ++m_uTimesExecuted;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        fire(m_fElapsed);
        m_fElapsed = 0.0f;
        ++m_uTimesExecuted;
    }
    // A script timer has no target: it fires at every interval until its entry goes.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pfnSelector && m_pTarget.get()) {
        // A timer on a scheduler other than the director's must leave that one, or it would fire forever.
        CCScheduler* scheduler = m_pScheduler.get();
        if (!scheduler)
            scheduler = CCDirector::sharedDirector()->getScheduler();
        scheduler->unscheduleSelector(m_pfnSelector, m_pTarget.get());
    }
}

}  // namespace tessera
