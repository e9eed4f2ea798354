/*
 * Implements a tween that feeds a named float to a target implementing CCActionTweenDelegate.
 * startWithTarget derives the span from the stored ends. Each update passes the interpolated value
 * and the key to the delegate.
 */
#include "engine/actions/CCActionTween.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCActionTween::~CCActionTween() = default;

CCActionTween* CCActionTween::create(float duration, const char* key, float from, float to) {
    return ccCreate<CCActionTween>(
        [&](CCActionTween* action) { return action->initWithDuration(duration, key, from, to); });
}

bool CCActionTween::initWithDuration(float duration, const char* key, float from, float to) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    // A null key is kept as the empty name rather than read.
    m_strKey = key ? key : "";
    m_fFrom = from;
    m_fTo = to;
    return true;
}

CCObject* CCActionTween::copyWithZone(CCZone* zone) {
    CCActionTween* copy = ccCopyTarget<CCActionTween>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    return copy;
}

void CCActionTween::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // update reads m_fDelta, so it must follow a start; before then it is 0.
    m_fDelta = m_fTo - m_fFrom;
}

void CCActionTween::update(float time) {
    auto* delegate = dynamic_cast<CCActionTweenDelegate*>(m_pTarget.get());
    if (delegate)
        delegate->updateTweenAction(m_fTo - m_fDelta * (1 - time), m_strKey.c_str());
}

CCFiniteTimeAction* CCActionTween::reverse() { return create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom); }

}  // namespace tessera
