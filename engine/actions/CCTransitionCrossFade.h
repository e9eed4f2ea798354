#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

// Snapshots both scenes into window-sized render textures when it starts and fades the outgoing snapshot
// away over the incoming one; neither scene is drawn (nor seen to animate) while it runs, and the real
// scenes swap visibility only at the end. The snapshots sit in a layer that is the transition's child
// under kSceneFade with z-order 2 while it runs. When a snapshot cannot be made the transition ends at once.
class CCTransitionCrossFade : public CCTransitionScene {
public:
    // Autoreleased; null when the base init fails (no scene given, or the running scene).
    static CCTransitionCrossFade* create(float t, CCScene* scene);

    void onEnter() override;
    void onExit() override;
    // Draws neither scene: only the snapshots are seen.
    void draw() override;
};

}  // namespace tessera
