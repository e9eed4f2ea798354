#pragma once

#include "engine/actions/CCTransitionScene.h"

namespace tessera {

class CCProgressTimer;
class CCRenderTexture;

// The tag of a progress transition's wipe node (z-order 2).
const int kCCSceneRadial = 0xC001;

// Captures one scene into a window-size render texture at its start and wipes that snapshot with a progress
// timer. The base class only prepares the snapshot: it has no wipe node and ends at once. Creators return
// autoreleased transitions, or null when the base init fails.
class CCTransitionProgress : public CCTransitionScene {
public:
    CCTransitionProgress() : m_fTo(0.0f), m_fFrom(0.0f), m_pSceneToBeModified(nullptr) {}
    static CCTransitionProgress* create(float t, CCScene* scene);

    void onEnter() override;
    void onExit() override;
    void sceneOrder() override;

protected:
    // The wipe node over the snapshot; null in the base class.
    virtual CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture);
    // Captured scene = out scene, from 100 % to 0 %.
    virtual void setupProgress();

    float m_fTo;
    float m_fFrom;
    // Not retained: one of the two scenes.
    CCScene* m_pSceneToBeModified;
};

// A clock hand sweeps the out scene away counter-clockwise.
class CCTransitionProgressRadialCCW : public CCTransitionProgress {
public:
    static CCTransitionProgressRadialCCW* create(float t, CCScene* scene);

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

// Clockwise.
class CCTransitionProgressRadialCW : public CCTransitionProgress {
public:
    static CCTransitionProgressRadialCW* create(float t, CCScene* scene);

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

// A bar wipes the out scene away horizontally.
class CCTransitionProgressHorizontal : public CCTransitionProgress {
public:
    static CCTransitionProgressHorizontal* create(float t, CCScene* scene);

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

// Vertically.
class CCTransitionProgressVertical : public CCTransitionProgress {
public:
    static CCTransitionProgressVertical* create(float t, CCScene* scene);

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

// A snapshot of the in scene grows from the centre over both live scenes.
class CCTransitionProgressInOut : public CCTransitionProgress {
public:
    static CCTransitionProgressInOut* create(float t, CCScene* scene);
    void sceneOrder() override;

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
    void setupProgress() override;
};

// The out scene's snapshot shrinks towards its centre.
class CCTransitionProgressOutIn : public CCTransitionProgress {
public:
    static CCTransitionProgressOutIn* create(float t, CCScene* scene);

protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

}  // namespace tessera
