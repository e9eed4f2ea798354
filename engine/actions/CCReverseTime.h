#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Plays another action with time running from 1 back to 0.
class CCReverseTime : public CCActionInterval {
public:
    CCReverseTime() = default;

    // Autoreleased; null for a null action.
    static CCReverseTime* create(CCFiniteTimeAction* action);
    bool initWithAction(CCFiniteTimeAction* action);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;
    // An autoreleased copy of the other action.
    CCFiniteTimeAction* reverse() override;

protected:
    CCRefPtr<CCFiniteTimeAction> m_pOther;
};

}  // namespace tessera
