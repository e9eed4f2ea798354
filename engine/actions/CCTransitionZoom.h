#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

// The outgoing scene spins and shrinks away, then the incoming scene spins and grows in.
class CCTransitionRotoZoom : public CCTransitionScene {
public:
    static CCTransitionRotoZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

// The outgoing scene shrinks and jumps off to the left; the incoming one jumps in from the right and grows.
class CCTransitionJumpZoom : public CCTransitionScene {
public:
    static CCTransitionJumpZoom* create(float t, CCScene* scene);
    void onEnter() override;
};

// The outgoing scene shrinks towards its left third while the incoming one grows from its right third.
class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionShrinkGrow* create(float t, CCScene* scene);
    void onEnter() override;
    // CCEaseOut with rate 2.
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

}  // namespace tessera
