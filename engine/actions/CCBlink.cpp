/*
 * Implements blinking. update sets the target's visibility from where the time falls within equal
 * slices, and stop restores the flag read at start.
 */
#include "engine/actions/CCBlink.h"

#include <cmath>

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCBlink* CCBlink::create(float duration, unsigned int blinks) {
    return ccCreate<CCBlink>([&](CCBlink* action) {
        action->initWithDuration(duration, blinks);
        return true;
    });
}

bool CCBlink::initWithDuration(float duration, unsigned int blinks) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_nTimes = blinks;
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* zone) {
    CCBlink* copy = ccCopyTarget<CCBlink>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void CCBlink::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target)
        m_bOriginalState = target->isVisible();
}

void CCBlink::stop() {
    if (m_pTarget)
        m_pTarget->setVisible(m_bOriginalState);
    CCActionInterval::stop();
}

void CCBlink::update(float time) {
    if (!m_pTarget || isDone())
        return;
    float slice = 1.0f / static_cast<float>(m_nTimes);
    // With 2 blinks the slice is 0.5. Time 0.2 gives 0.2, which is not above 0.25, so the node is
    // hidden; time 0.3 gives 0.3, so it is shown.
    float m = fmodf(time, slice);
    m_pTarget->setVisible(m > slice / 2 ? true : false);
}

// Each slice runs hidden then shown, so the reverse is an equal blink.
CCFiniteTimeAction* CCBlink::reverse() { return CCBlink::create(m_fDuration, m_nTimes); }

}  // namespace tessera
