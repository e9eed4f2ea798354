#pragma once

#include "engine/actions/CCTransitionScene.h"
#include "engine/base/CCGeometry.h"

namespace tessera {

// The out scene's page turns away over the in scene, or (backwards) the in scene's page turns back into
// place over the out scene. The grid is 16 x 12 on a landscape window, else 12 x 16.
class CCTransitionPageTurn : public CCTransitionScene {
public:
    CCTransitionPageTurn() : m_bBack(false) {}

    // Autoreleased; null when the base init fails (no scene given, or the running scene).
    static CCTransitionPageTurn* create(float t, CCScene* scene, bool backwards);
    // Stores backwards before the base init, which reads it through sceneOrder; false when that init fails.
    virtual bool initWithDuration(float t, CCScene* scene, bool backwards);
    using CCTransitionScene::initWithDuration;

    // A page turn of d over the grid size, time-reversed when backwards.
    CCActionInterval* actionWithSize(const CCSize& size);

    void onEnter() override;
    void sceneOrder() override;

protected:
    bool m_bBack;
};

}  // namespace tessera
