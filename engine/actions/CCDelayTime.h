#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Waits for its duration and changes nothing.
class CCDelayTime : public CCActionInterval {
public:
    // d in seconds; autoreleased.
    static CCDelayTime* create(float d);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // A new delay of the same duration.
    CCDelayTime* reverse() override;
};

}  // namespace tessera
