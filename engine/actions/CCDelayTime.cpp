/*
 * Implements a wait: update ignores its time, so only the interval base's timing matters, and
 * copies and reverses are delays of the same duration.
 */
#include "engine/actions/CCDelayTime.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCDelayTime* CCDelayTime::create(float d) {
    return ccCreate<CCDelayTime>([&](CCDelayTime* action) {
        action->initWithDuration(d);
        return true;
    });
}

CCObject* CCDelayTime::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCDelayTime, CCActionInterval>(this, zone);
}

void CCDelayTime::update(float) {}

CCDelayTime* CCDelayTime::reverse() { return CCDelayTime::create(m_fDuration); }

}  // namespace tessera
