/*
 * Runs an inner finite-time action against a stored node instead of the node the wrapper is
 * started on. The wrapper takes its duration from the inner action at init, and update passes its
 * progress straight through. A copy gets a copy of the inner action but the same forced target.
 */
#include "engine/actions/CCTargetedAction.h"

#include "engine/CCNode.h"
#include "engine/actions/CCActionCopy.h"

namespace tessera {

CCTargetedAction* CCTargetedAction::create(CCNode* target, CCFiniteTimeAction* action) {
    if (!action)
        return nullptr;
    return ccCreate<CCTargetedAction>([&](CCTargetedAction* targeted) {
        targeted->initWithTarget(target, action);
        return true;
    });
}

bool CCTargetedAction::initWithTarget(CCNode* target, CCFiniteTimeAction* action) {
    if (!action)
        return false;
    // The duration is read once, so later changes to the inner action's duration are not followed.
    initWithDuration(action->getDuration());
    setForcedTarget(target);
    m_pAction = action;
    return true;
}

CCObject* CCTargetedAction::copyWithZone(CCZone* zone) {
    CCTargetedAction* copy = ccCopyTarget<CCTargetedAction>(zone);
    CCZone own(copy);
    // The base copy is handed a zone that already holds copy, so it writes its state into copy.
    CCActionInterval::copyWithZone(&own);
    // The forced target is shared between original and copy; only the inner action is copied.
    copy->initWithTarget(m_pForcedTarget, ccAutoreleasedCopy(m_pAction.get()));
    return copy;
}

void CCTargetedAction::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The wrapper is started on the given node for its own timing, and the inner action on the
    // forced target.
    m_pAction->startWithTarget(m_pForcedTarget);
}

void CCTargetedAction::stop() { m_pAction->stop(); }

// Normalised time passes unchanged, so 0.5 puts the inner action at its halfway point.
void CCTargetedAction::update(float time) { m_pAction->update(time); }

CCNode* CCTargetedAction::getForcedTarget() { return m_pForcedTarget; }

void CCTargetedAction::setForcedTarget(CCNode* target) { m_pForcedTarget = target; }

}  // namespace tessera
