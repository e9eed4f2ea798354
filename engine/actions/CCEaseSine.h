/*
 * Declares the three sine easings, each wrapping an interval action and overriding update to
 * reshape its time; In and Out reverse into each other and InOut reverses into itself.
 */
#pragma once

#include "engine/actions/CCActionEase.h"

namespace tessera {

// The sine easing curves.

// 1 - cos(t pi/2).
class CCEaseSineIn : public CCActionEase {
public:
    static CCEaseSineIn* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// sin(t pi/2).
class CCEaseSineOut : public CCActionEase {
public:
    static CCEaseSineOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// -(cos(pi t) - 1) / 2.
class CCEaseSineInOut : public CCActionEase {
public:
    // Its curve is symmetric about t = 0.5, so its reverse is of its own kind.
    static CCEaseSineInOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

}  // namespace tessera
