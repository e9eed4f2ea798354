#include "engine/actions/CCDelayTime.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCDelayTime* CCDelayTime::create(float d) {
    CCDelayTime* action = new CCDelayTime();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

CCObject* CCDelayTime::copyWithZone(CCZone* zone) {
    CCDelayTime* copy = ccCopyTarget<CCDelayTime>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    return copy;
}

void CCDelayTime::update(float) {}

CCDelayTime* CCDelayTime::reverse() { return CCDelayTime::create(m_fDuration); }

}  // namespace tessera
