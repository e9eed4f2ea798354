#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Runs an action on a fixed node (the forced target) instead of the node it is run on.
class CCTargetedAction : public CCActionInterval {
public:
    CCTargetedAction() = default;

    // Both retained; autoreleased. Null for a null action.
    static CCTargetedAction* create(CCNode* target, CCFiniteTimeAction* action);
    bool initWithTarget(CCNode* target, CCFiniteTimeAction* action);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    // Stops the inner action only; this action keeps its own target.
    void stop() override;
    void update(float time) override;

    virtual CCNode* getForcedTarget();
    // Applies at the next start.
    virtual void setForcedTarget(CCNode* target);

protected:
    CCRefPtr<CCNode> m_pForcedTarget;
    CCRefPtr<CCFiniteTimeAction> m_pAction;
};

}  // namespace tessera
