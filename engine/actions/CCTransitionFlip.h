#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

// The outgoing scene turns through a quarter turn about the screen's vertical axis and is hidden; then the
// incoming scene turns through the last quarter. Orientation kCCTransitionOrientationRightOver turns one
// way, anything else the other.
class CCTransitionFlipX : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipX* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

// As CCTransitionFlipX about the horizontal axis; tested against kCCTransitionOrientationUpOver.
class CCTransitionFlipY : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipY* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

// As CCTransitionFlipX about a diagonal axis.
class CCTransitionFlipAngular : public CCTransitionSceneOriented {
public:
    static CCTransitionFlipAngular* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

// The flips with the scenes shrunk to half size while they turn.
class CCTransitionZoomFlipX : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipX* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

class CCTransitionZoomFlipY : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipY* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

class CCTransitionZoomFlipAngular : public CCTransitionSceneOriented {
public:
    static CCTransitionZoomFlipAngular* create(float t, CCScene* scene, int orientation);
    void onEnter() override;
};

}  // namespace tessera
