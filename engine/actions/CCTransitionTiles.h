#pragma once

#include "engine/actions/CCTransitionScene.h"
#include "engine/base/CCGeometry.h"

namespace tessera {

// The transitions that cut the picture into tiles: each runs a tiled grid effect and ends with CCStopGrid.
// The turn-off and fade grids are (int)(12 * w / h) by 12 tiles of the window. Creators return autoreleased
// transitions, or null when the base init fails.

// The out scene's tiles switch off in a random order over the in scene.
class CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionTurnOffTiles* create(float t, CCScene* scene);
    void onEnter() override;
    void sceneOrder() override;
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// The whole picture splits into three columns that slide apart, and the in scene's columns slide together.
class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionSplitCols* create(float t, CCScene* scene);
    void onEnter() override;
    virtual CCActionInterval* splitAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// As CCTransitionSplitCols with three rows.
class CCTransitionSplitRows : public CCTransitionSplitCols {
public:
    static CCTransitionSplitRows* create(float t, CCScene* scene);
    CCActionInterval* splitAction() override;
};

// The out scene's tiles shrink away from the bottom left towards the top right.
class CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene {
public:
    static CCTransitionFadeTR* create(float t, CCScene* scene);
    void onEnter() override;
    void sceneOrder() override;
    virtual CCActionInterval* actionWithSize(const CCSize& size);
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// From the top right towards the bottom left.
class CCTransitionFadeBL : public CCTransitionFadeTR {
public:
    static CCTransitionFadeBL* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

// Rows flatten from the bottom up.
class CCTransitionFadeUp : public CCTransitionFadeTR {
public:
    static CCTransitionFadeUp* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

// Rows flatten from the top down.
class CCTransitionFadeDown : public CCTransitionFadeTR {
public:
    static CCTransitionFadeDown* create(float t, CCScene* scene);
    CCActionInterval* actionWithSize(const CCSize& size) override;
};

}  // namespace tessera
