#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/actions/CCActionInstant.h"

namespace tessera {

// Puts the target at a position (points, in the parent's space).
class CCPlace : public CCActionInstant {
public:
    static CCPlace* create(const CCPoint& position);
    bool initWithPosition(const CCPoint& position);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;

protected:
    CCPoint m_tPosition;
};

}  // namespace tessera
