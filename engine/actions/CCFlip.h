#pragma once

#include "engine/actions/CCActionInstant.h"

namespace tessera {

// Sets the horizontal flip of a sprite target (other nodes are left alone).
class CCFlipX : public CCActionInstant {
public:
    static CCFlipX* create(bool x);
    bool initWithFlipX(bool x);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipX = false;
};

// Sets the vertical flip of a sprite target (other nodes are left alone).
class CCFlipY : public CCActionInstant {
public:
    static CCFlipY* create(bool y);
    bool initWithFlipY(bool y);

    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

protected:
    bool m_bFlipY = false;
};

}  // namespace tessera
