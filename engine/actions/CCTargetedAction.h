#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Runs an action on a fixed node (the forced target) instead of the node it is run on.
class CCTargetedAction : public CCActionInterval {
public:
    CCTargetedAction() : m_pForcedTarget(nullptr), m_pAction(nullptr) {}
    ~CCTargetedAction() override;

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
    CCNode* m_pForcedTarget;
    CCFiniteTimeAction* m_pAction;
};

}  // namespace tessera
