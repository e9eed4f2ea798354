/*
 * Scale actions that interpolate a node's X and Y scale over an interval. CCScaleTo reads the
 * current scales at each start and moves linearly to the end scales. CCScaleBy reuses that start
 * and update and only recomputes the deltas, treating its end scales as factors on the start.
 */
#include "engine/actions/CCActionScale.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCScaleTo* CCScaleTo::create(float duration, float s) { return create(duration, s, s); }

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy) {
    return ccCreate<CCScaleTo>([&](CCScaleTo* action) {
        action->initWithDuration(duration, sx, sy);
        return true;
    });
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* zone) {
    CCScaleTo* copy = ccCopyTarget<CCScaleTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void CCScaleTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!target)
        return;
    // The scales are read at every start, so a rerun inside a repeat goes from the scale the node
    // has then.
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time) {
    if (!m_pTarget)
        return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
}

CCScaleBy* CCScaleBy::create(float duration, float s) { return create(duration, s, s); }

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy) {
    return ccCreate<CCScaleBy>([&](CCScaleBy* action) {
        action->initWithDuration(duration, sx, sy);
        return true;
    });
}

// CCScaleBy adds no fields, so its copy carries only the state declared in CCScaleTo.
CCObject* CCScaleBy::copyWithZone(CCZone* zone) { return ccCopyAs<CCScaleBy, CCScaleTo>(this, zone); }

void CCScaleBy::startWithTarget(CCNode* target) {
    CCScaleTo::startWithTarget(target);
    // This overrides the deltas set by CCScaleTo: from scale 2 with factor 1.5 the delta is 1, so
    // the scale ends at 3.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCFiniteTimeAction* CCScaleBy::reverse() { return create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY); }

}  // namespace tessera
