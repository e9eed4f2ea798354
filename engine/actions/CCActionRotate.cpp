/*
 * Rotation actions that interpolate a node's X and Y rotation, in degrees, over an interval.
 * CCRotateTo reduces the target's current angles at start and interpolates toward fixed
 * destinations. CCRotateBy adds its angles to the angles read at start, with no reduction. Both
 * read the target only in startWithTarget, so a rerun inside a repeat starts from wherever the
 * node then stands.
 */
#include "engine/actions/CCActionRotate.h"

#include <cmath>

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCRotateTo* CCRotateTo::create(float duration, float angle) {
    return ccCreate<CCRotateTo>([&](CCRotateTo* action) {
        // One angle serves as both the X and the Y destination.
        action->initWithDuration(duration, angle, angle);
        return true;
    });
}

bool CCRotateTo::initWithDuration(float duration, float angleX, float angleY) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fDstAngleX = angleX;
    m_fDstAngleY = angleY;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* zone) {
    CCRotateTo* copy = ccCopyTarget<CCRotateTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy;
}

void CCRotateTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    m_fStartAngleX = target->getRotationX();
    // fmodf keeps the sign of its first argument, so 450 becomes 90 and -450 becomes -90; an angle
    // of 0 takes the second branch and stays 0.
    m_fStartAngleX = m_fStartAngleX > 0 ? fmodf(m_fStartAngleX, 360.0f) : fmodf(m_fStartAngleX, -360.0f);
    // There is no shortest-path choice: from 350 to 0 the difference is -350, a nearly full turn
    // back.
    m_fDiffAngleX = m_fDstAngleX - m_fStartAngleX;
    m_fStartAngleY = target->getRotationY();
    m_fStartAngleY = m_fStartAngleY > 0 ? fmodf(m_fStartAngleY, 360.0f) : fmodf(m_fStartAngleY, -360.0f);
    m_fDiffAngleY = m_fDstAngleY - m_fStartAngleY;
}

void CCRotateTo::update(float time) {
    if (!m_pTarget)
        return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
}

CCRotateBy* CCRotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

CCRotateBy* CCRotateBy::create(float duration, float angleX, float angleY) {
    return ccCreate<CCRotateBy>([&](CCRotateBy* action) {
        action->initWithDuration(duration, angleX, angleY);
        return true;
    });
}

bool CCRotateBy::initWithDuration(float duration, float angleX, float angleY) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fAngleX = angleX;
    m_fAngleY = angleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* zone) {
    CCRotateBy* copy = ccCopyTarget<CCRotateBy>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void CCRotateBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

void CCRotateBy::update(float time) {
    if (!m_pTarget)
        return;
    // Starting from 30 and turning by 90, at time 0.5 the rotation is 75.
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
}

// Negated angles over the same duration undo the turn from wherever the reversed action starts.
CCFiniteTimeAction* CCRotateBy::reverse() { return create(m_fDuration, -m_fAngleX, -m_fAngleY); }

}  // namespace tessera
