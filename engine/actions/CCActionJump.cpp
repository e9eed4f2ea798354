/*
 * Moves a node by a delta while bouncing it through a number of parabolic arcs over the normalised
 * time. CCJumpBy keeps the delta it was given. CCJumpTo stores its destination and recomputes the
 * delta from the node's position at each start. update sends the combined offset through
 * ccStackedMove, so other moves on the same node add up.
 */
#include "engine/actions/CCActionJump.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionSupport.h"

namespace tessera {

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, int jumps) {
    return ccCreate<CCJumpBy>([&](CCJumpBy* action) {
        action->initWithDuration(duration, position, height, static_cast<unsigned int>(jumps));
        return true;
    });
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_delta = position;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

CCObject* CCJumpBy::copyWithZone(CCZone* zone) {
    CCJumpBy* copy = ccCopyTarget<CCJumpBy>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->CCJumpBy::initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}

void CCJumpBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // The previous position starts equal to the start, so the first update's offset is taken from
    // the node's position.
    m_previousPos = m_startPosition = target->getPosition();
}

void CCJumpBy::update(float time) {
    if (!m_pTarget)
        return;
    // frac is the progress within the current jump; e.g. 3 jumps at time 0.5 give 1.5, so frac is
    // 0.5.
    float frac = fmodf(time * static_cast<float>(m_nJumps), 1.0f);
    // A parabola that is 0 at each landing and peaks at m_height; e.g. height 40 at frac 0.5 gives
    // 40 * 4 * 0.25 = 40, added to the linear share of the y delta.
    float y = m_height * 4 * frac * (1 - frac);
    y += m_delta.y * time;
    float x = m_delta.x * time;
    ccStackedMove(m_pTarget, m_startPosition, m_previousPos, CCPoint(x, y));
}

CCFiniteTimeAction* CCJumpBy::reverse() {
    // Keeps the height and jump count and negates only the delta.
    return CCJumpBy::create(m_fDuration, CCPoint(-m_delta.x, -m_delta.y), m_height,
                            static_cast<int>(m_nJumps));
}

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, int jumps) {
    return ccCreate<CCJumpTo>([&](CCJumpTo* action) {
        action->initWithDuration(duration, position, height, static_cast<unsigned int>(jumps));
        return true;
    });
}

bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps) {
    if (!CCJumpBy::initWithDuration(duration, position, height, jumps))
        return false;
    // The base initialiser also stored this point as m_delta; it serves only until a start
    // replaces it.
    m_endPosition = position;
    return true;
}

CCObject* CCJumpTo::copyWithZone(CCZone* zone) {
    CCJumpTo* copy = ccCopyTarget<CCJumpTo>(zone);
    CCZone own(copy);
    CCJumpBy::copyWithZone(&own);
    // The destination, not the change an earlier start turned it into.
    copy->initWithDuration(m_fDuration, m_endPosition, m_height, m_nJumps);
    return copy;
}

void CCJumpTo::startWithTarget(CCNode* target) {
    CCJumpBy::startWithTarget(target);
    if (!target)
        return;
    // E.g. destination (300, 100) from a node at (100, 100) gives delta (200, 0).
    m_delta = m_endPosition - m_startPosition;
}

}  // namespace tessera
