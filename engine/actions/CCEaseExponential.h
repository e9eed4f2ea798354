#pragma once

#include "engine/actions/CCActionEase.h"

namespace tessera {

// The exponential easing curves.

// Starts slowly: 2^(10(t - 1)) - 0.001, so it ends 0.1 % short of 1.
class CCEaseExponentialIn : public CCActionEase {
public:
    static CCEaseExponentialIn* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Ends slowly: 1 - 2^(-10t), exactly 1 at t = 1.
class CCEaseExponentialOut : public CCActionEase {
public:
    static CCEaseExponentialOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Both: no special case at the ends (about 0.00049 at 0, 0.99951 at 1).
class CCEaseExponentialInOut : public CCActionEase {
public:
    static CCEaseExponentialInOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

}  // namespace tessera
