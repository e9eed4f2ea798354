#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCScheduler;

// Repeat count that means "fire until unscheduled": the unsigned form of -2.
const unsigned int kCCRepeatForever = 0xfffffffe;

// One selector timer or script timer of the scheduler. Neither the target nor the scheduler is retained:
// the scheduler holds the target for as long as it holds the timer; a timer kept beyond that stops firing
// once its target is gone.
class CCTimer : public CCObject {
public:
    CCTimer();

    // Autoreleased timer with no target that calls the script handler every `seconds`; it never releases
    // the handler id (the script entry that owns it does).
    static CCTimer* timerWithScriptHandler(int handler, float seconds);

    bool initWithScriptHandler(int handler, float seconds);
    // `repeat` is the number of extra firings after the first; kCCRepeatForever fires without end.
    bool initWithTarget(CCObject* target, SEL_SCHEDULE selector, float seconds, unsigned int repeat,
                        float delay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float interval) { m_fInterval = interval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    CCObject* getTarget() const { return m_pTarget.get(); }
    int getScriptHandler() const { return m_nScriptHandler; }

    // The scheduler a finished timer removes itself from; null means the director's.
    void setScheduler(CCScheduler* scheduler);

    // dt in seconds; fires with the time accumulated since the previous firing.
    void update(float dt) override;

private:
    void fire(float elapsed);

    CCWeakPtr<CCObject> m_pTarget;
    float m_fElapsed = -1.0f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
    int m_nScriptHandler = 0;
    CCWeakPtr<CCScheduler> m_pScheduler;
};

}  // namespace tessera
