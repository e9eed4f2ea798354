#pragma once

#include "engine/actions/CCActionInstant.h"

namespace tessera {

// Makes the target visible.
class CCShow : public CCActionInstant {
public:
    static CCShow* create();
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // A CCHide.
    CCFiniteTimeAction* reverse() override;
};

// Hides the target.
class CCHide : public CCActionInstant {
public:
    static CCHide* create();
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // A CCShow.
    CCFiniteTimeAction* reverse() override;
};

// Sets the target's own visibility flag to the opposite of its effective visibility (isVisible(), which
// also asks the ancestors).
class CCToggleVisibility : public CCActionInstant {
public:
    static CCToggleVisibility* create();
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
};

}  // namespace tessera
