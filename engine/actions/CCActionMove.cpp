/*
 * Move actions that shift a node's position over an interval. CCMoveBy records the position at
 * start. On each update it hands the share of its delta reached so far, together with the start
 * and previous positions, to ccStackedMove. CCMoveTo reuses all of that and only turns its end
 * position into a delta when it starts. Copies go through a zone that holds the new object, so
 * each base class fills in its own part.
 */
#include "engine/actions/CCActionMove.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionSupport.h"

namespace tessera {

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& delta) {
    return ccCreate<CCMoveBy>([&](CCMoveBy* action) {
        action->initWithDuration(duration, delta);
        return true;
    });
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& delta) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_positionDelta = delta;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* zone) {
    CCMoveBy* copy = ccCopyTarget<CCMoveBy>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->CCMoveBy::initWithDuration(m_fDuration, m_positionDelta);
    return copy;
}

void CCMoveBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Both positions begin equal, so the first step finds no movement made by anything else.
    m_previousPosition = m_startPosition = target->getPosition();
}

void CCMoveBy::update(float time) {
    if (m_pTarget)
        ccStackedMove(m_pTarget, m_startPosition, m_previousPosition, m_positionDelta * time);
}

CCFiniteTimeAction* CCMoveBy::reverse() { return CCMoveBy::create(m_fDuration, -m_positionDelta); }

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position) {
    return ccCreate<CCMoveTo>([&](CCMoveTo* action) {
        action->initWithDuration(duration, position);
        return true;
    });
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* zone) {
    CCMoveTo* copy = ccCopyTarget<CCMoveTo>(zone);
    CCZone own(copy);
    CCMoveBy::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_endPosition);
    return copy;
}

void CCMoveTo::startWithTarget(CCNode* target) {
    CCMoveBy::startWithTarget(target);
    if (!target)
        return;
    // This runs after CCMoveBy's start has read the position: at (10, 20) moving to (40, 0), the
    // delta is (30, -20).
    m_positionDelta = m_endPosition - target->getPosition();
}

}  // namespace tessera
