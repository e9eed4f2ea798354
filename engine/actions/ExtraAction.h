#pragma once

#include "engine/actions/CCAction.h"

namespace tessera {

// An empty action of duration 0 that pads a sequence or spawn built from a single action.
class ExtraAction : public CCFiniteTimeAction {
public:
    static ExtraAction* create();

    // A new ExtraAction whatever the zone; the tag is not copied.
    CCObject* copyWithZone(CCZone* zone) override;
    ExtraAction* reverse() override;
    void update(float time) override;
    void step(float dt) override;
};

}  // namespace tessera
