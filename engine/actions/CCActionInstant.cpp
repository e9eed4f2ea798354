/*
 * Gives instant actions their behaviour: step applies update(1) once, isDone is always true, and
 * reverse returns an autoreleased copy.
 */
#include "engine/actions/CCActionInstant.h"

#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCObject* CCActionInstant::copyWithZone(CCZone* zone) {
    return ccCopyAs<CCActionInstant, CCFiniteTimeAction>(this, zone);
}

void CCActionInstant::update(float) {}

bool CCActionInstant::isDone() { return true; }

void CCActionInstant::step(float) { update(1.0f); }

CCFiniteTimeAction* CCActionInstant::reverse() {
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

}  // namespace tessera
