#pragma once

#include "engine/actions/CCAction.h"

namespace tessera {

// Base of the actions that do their whole work at once: duration 0, done after the first step. Starting one
// does not apply it; its first step (or the first update from a containing action) does.
class CCActionInstant : public CCFiniteTimeAction {
public:
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    bool isDone() override;
    // Applies update(1); the frame time is ignored.
    void step(float dt) override;
    // An autoreleased copy unless the class says otherwise.
    CCFiniteTimeAction* reverse() override;
};

}  // namespace tessera
