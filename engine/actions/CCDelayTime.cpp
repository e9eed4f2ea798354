#include "engine/actions/CCDelayTime.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCDelayTime* CCDelayTime::create(float d) {
    CCDelayTime* action = new CCDelayTime();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

CCObject* CCDelayTime::copyWithZone(CCZone* zone) { return ccCopyAs<CCDelayTime, CCActionInterval>(this, zone); }

void CCDelayTime::update(float) {}

CCDelayTime* CCDelayTime::reverse() { return CCDelayTime::create(m_fDuration); }

}  // namespace tessera
