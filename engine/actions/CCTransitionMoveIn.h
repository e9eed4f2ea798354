#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

// The incoming scene moves in from the left over the outgoing one; the subclasses start it on another side.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionMoveInL* create(float t, CCScene* scene);
    void onEnter() override;

    // Puts the incoming scene at its start position, one window off screen.
    virtual void placeInScene();
    // CCMoveTo (duration, (0, 0)).
    virtual CCActionInterval* moveAction();
    // CCEaseOut with rate 2.
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionMoveInR : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInR* create(float t, CCScene* scene);
    void placeInScene() override;
};

class CCTransitionMoveInT : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInT* create(float t, CCScene* scene);
    void placeInScene() override;
};

class CCTransitionMoveInB : public CCTransitionMoveInL {
public:
    static CCTransitionMoveInB* create(float t, CCScene* scene);
    void placeInScene() override;
};

}  // namespace tessera
