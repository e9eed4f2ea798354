#include "engine/actions/CCReverseTime.h"

#include "engine/CCNode.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCReverseTime::~CCReverseTime() { CC_SAFE_RELEASE(m_pOther); }

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* action) {
    if (!action) return nullptr;
    CCReverseTime* reverse = new CCReverseTime();
    reverse->initWithAction(action);
    reverse->autorelease();
    return reverse;
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* action) {
    if (!action) return false;
    initWithDuration(action->getDuration());
    action->retain();
    CC_SAFE_RELEASE(m_pOther);
    m_pOther = action;
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* zone) {
    CCReverseTime* copy = ccCopyTarget<CCReverseTime>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithAction(ccAutoreleasedCopy(m_pOther));
    return copy;
}

void CCReverseTime::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_pOther->startWithTarget(target);
}

void CCReverseTime::stop() {
    m_pOther->stop();
    CCActionInterval::stop();
}

void CCReverseTime::update(float t) {
    if (m_pOther) m_pOther->update(1.0f - t);
}

CCFiniteTimeAction* CCReverseTime::reverse() { return ccAutoreleasedCopy(m_pOther); }

}  // namespace tessera
