/*
 * Implements the skew-to and skew-by interval actions. startWithTarget reads the node's current
 * skew, reduces it, and derives a change for each axis. update then sets start + change * time, so
 * it must run after a start. CCSkewBy reuses the base start, replaces the changes with its stored
 * amounts and recomputes the end skews, which is why its copy re-initialises from the amounts.
 */
#include "engine/actions/CCActionSkew.h"

#include <cmath>

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCSkewTo* CCSkewTo::create(float t, float sx, float sy) {
    return ccCreate<CCSkewTo>([&](CCSkewTo* action) {
        action->initWithDuration(t, sx, sy);
        return true;
    });
}

bool CCSkewTo::initWithDuration(float t, float sx, float sy) {
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_fEndSkewX = sx;
    m_fEndSkewY = sy;
    return true;
}

CCObject* CCSkewTo::copyWithZone(CCZone* zone) {
    CCSkewTo* copy = ccCopyTarget<CCSkewTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
    return copy;
}

void CCSkewTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    m_fStartSkewX = target->getSkewX();
    // fmodf keeps the sign of its first operand, so a start of 200 becomes 20 and -200 becomes
    // -20.
    m_fStartSkewX = m_fStartSkewX > 0 ? fmodf(m_fStartSkewX, 180.0f) : fmodf(m_fStartSkewX, -180.0f);
    m_fDeltaX = m_fEndSkewX - m_fStartSkewX;
    // Wrapping takes the shorter way round. From a start of -170 to an end of 170 the change is
    // 340, which becomes -20.
    if (m_fDeltaX > 180)
        m_fDeltaX -= 360;
    if (m_fDeltaX < -180)
        m_fDeltaX += 360;

    m_fStartSkewY = target->getSkewY();
    m_fStartSkewY = m_fStartSkewY > 0 ? fmodf(m_fStartSkewY, 360.0f) : fmodf(m_fStartSkewY, -360.0f);
    m_fDeltaY = m_fEndSkewY - m_fStartSkewY;
    if (m_fDeltaY > 180)
        m_fDeltaY -= 360;
    if (m_fDeltaY < -180)
        m_fDeltaY += 360;
}

void CCSkewTo::update(float time) {
    if (!m_pTarget)
        return;
    // At time 1 the skew is start + change. For the -170 to 170 case that is -190, which equals
    // 170 only modulo 360.
    m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * time);
    m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * time);
}

CCSkewBy* CCSkewBy::create(float t, float deltaSkewX, float deltaSkewY) {
    return ccCreate<CCSkewBy>([&](CCSkewBy* action) {
        action->initWithDuration(t, deltaSkewX, deltaSkewY);
        return true;
    });
}

bool CCSkewBy::initWithDuration(float t, float deltaSkewX, float deltaSkewY) {
    if (!CCSkewTo::initWithDuration(t, deltaSkewX, deltaSkewY))
        return false;
    m_fSkewX = deltaSkewX;
    m_fSkewY = deltaSkewY;
    return true;
}

CCObject* CCSkewBy::copyWithZone(CCZone* zone) {
    CCSkewBy* copy = ccCopyTarget<CCSkewBy>(zone);
    CCZone own(copy);
    CCSkewTo::copyWithZone(&own);
    // The end skews hold start + amount once the action ran; the copy skews by the amounts.
    copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    return copy;
}

void CCSkewBy::startWithTarget(CCNode* target) {
    CCSkewTo::startWithTarget(target);
    // The base start left changes wrapped toward the old end skews. The amounts replace them
    // unwrapped, so a skew-by of 400 turns through the full 400.
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

// Negated amounts over the same duration, applied from whatever skew the node has when the
// reversed action starts.
CCFiniteTimeAction* CCSkewBy::reverse() { return create(m_fDuration, -m_fSkewX, -m_fSkewY); }

}  // namespace tessera
