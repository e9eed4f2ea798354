#pragma once

#include "engine/actions/CCActionEase.h"

namespace tessera {

// Bounce easing built from bounceTime(), four parabolic arcs. The base passes time through; its reverse
// is another CCEaseBounce.
class CCEaseBounce : public CCActionEase {
public:
    static CCEaseBounce* create(CCActionInterval* action);

    // The bounce curve B(t): 0 at 0, 1 at 1, touching 1 at the end of each arc.
    float bounceTime(float time);

    CCObject* copyWithZone(CCZone* zone) override;
    CCActionInterval* reverse() override;
};

// 1 - B(1 - t).
class CCEaseBounceIn : public CCEaseBounce {
public:
    static CCEaseBounceIn* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// B(t).
class CCEaseBounceOut : public CCEaseBounce {
public:
    static CCEaseBounceOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// In for the first half, out for the second.
class CCEaseBounceInOut : public CCEaseBounce {
public:
    static CCEaseBounceInOut* create(CCActionInterval* action);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

}  // namespace tessera
