#pragma once

#include "engine/actions/CCTransitionScene.h"
#include "engine/base/ccTypes.h"

namespace tessera {

// The screen fades to a colour over the outgoing scene, the scenes swap while it is fully covered, and the
// colour fades away over the incoming scene. The colour layer is the transition's child under kSceneFade
// with z-order 2 while the transition runs.
class CCTransitionFade : public CCTransitionScene {
public:
    CCTransitionFade() : m_tColor(ccc4(0, 0, 0, 0)) {}

    // Autoreleased; null when the base init fails (no scene given, or the running scene).
    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    // Fades through black.
    static CCTransitionFade* create(float duration, CCScene* scene);

    void onEnter() override;
    void onExit() override;
    // Fades through black.
    bool initWithDuration(float t, CCScene* scene) override;
    virtual bool initWithDuration(float t, CCScene* scene, const ccColor3B& color);

protected:
    // The creation colour with alpha 0.
    ccColor4B m_tColor;
};

}  // namespace tessera
