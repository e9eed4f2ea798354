/*
 * Creates, copies and applies the instant placing action: create and copies both store the
 * position through initWithPosition, and update writes that stored position to the target.
 */
#include "engine/actions/CCPlace.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCPlace* CCPlace::create(const CCPoint& position) {
    return ccCreate<CCPlace>([&](CCPlace* action) {
        action->initWithPosition(position);
        return true;
    });
}

bool CCPlace::initWithPosition(const CCPoint& position) {
    m_tPosition = position;
    return true;
}

CCObject* CCPlace::copyWithZone(CCZone* zone) {
    CCPlace* copy = ccCopyTarget<CCPlace>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    copy->initWithPosition(m_tPosition);
    return copy;
}

// The time argument is ignored; without a target the update does nothing.
void CCPlace::update(float) {
    if (m_pTarget)
        m_pTarget->setPosition(m_tPosition);
}

}  // namespace tessera
