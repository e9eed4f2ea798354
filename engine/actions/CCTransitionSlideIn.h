#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

// Both scenes slide together, the incoming one in from the left pushing the outgoing one out; the
// subclasses slide from the other sides. The distance is half a point short of the window size.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionSlideInL* create(float t, CCScene* scene);
    void onEnter() override;
    // Draws the incoming scene under the outgoing one.
    void sceneOrder() override;

    virtual void placeInScene();
    // A new CCMoveBy for one of the two scenes.
    virtual CCActionInterval* moveAction();
    // CCEaseOut with rate 2.
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionSlideInR : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInR* create(float t, CCScene* scene);
    // Draws the incoming scene on top.
    void sceneOrder() override;
    void placeInScene() override;
    CCActionInterval* moveAction() override;
};

class CCTransitionSlideInT : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInT* create(float t, CCScene* scene);
    // Draws the incoming scene under the outgoing one.
    void sceneOrder() override;
    void placeInScene() override;
    CCActionInterval* moveAction() override;
};

class CCTransitionSlideInB : public CCTransitionSlideInL {
public:
    static CCTransitionSlideInB* create(float t, CCScene* scene);
    // Draws the incoming scene on top.
    void sceneOrder() override;
    void placeInScene() override;
    CCActionInterval* moveAction() override;
};

}  // namespace tessera
