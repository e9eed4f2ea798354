#pragma once

#include "engine/actions/CCAction.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCActionInterval;

// Plays an inner interval action with its frame time multiplied by a speed factor.
class CCSpeed : public CCAction {
public:
    CCSpeed() : m_fSpeed(0.0f) {}

    // Autoreleased; the inner action is retained. A null action gives null (and a log line).
    static CCSpeed* create(CCActionInterval* action, float speed);
    bool initWithAction(CCActionInterval* action, float speed);

    float getSpeed() const { return m_fSpeed; }
    // Takes effect at the next step.
    void setSpeed(float speed) { m_fSpeed = speed; }
    CCActionInterval* getInnerAction() const { return m_pInnerAction; }

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() override;
    // A new speed action around the inner action's reverse; null when the inner action has none.
    virtual CCSpeed* reverse();

protected:
    float m_fSpeed;
    CCRefPtr<CCActionInterval> m_pInnerAction;
};

}  // namespace tessera
