#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Restarts an interval action without end, carrying each cycle's overshoot into the next. Only works when
// stepped by the action manager (composites drive their parts through update(), which does nothing here).
class CCRepeatForever : public CCActionInterval {
public:
    CCRepeatForever() = default;

    // Autoreleased; null for a null action. The duration stays 0.
    static CCRepeatForever* create(CCActionInterval* action);
    bool initWithAction(CCActionInterval* action);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void step(float dt) override;
    bool isDone() override;
    // Null when the inner action has no reverse.
    CCRepeatForever* reverse() override;

    CCActionInterval* getInnerAction() const { return m_pInnerAction; }
    void setInnerAction(CCActionInterval* action);

protected:
    CCRefPtr<CCActionInterval> m_pInnerAction;
};

}  // namespace tessera
