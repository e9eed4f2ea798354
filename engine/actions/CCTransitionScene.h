#pragma once

#include "engine/CCScene.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCActionInterval;
class CCDirector;

// Orientation of the oriented transitions: the horizontal flips test against RightOver, the vertical ones
// against UpOver.
enum {
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
};

// The tag under which the fades add their colour layer (0xFADEFADE as a signed 32-bit tag).
const int kSceneFade = static_cast<int>(0xFADEFADEu);

// The easing wrapper a transition puts around its main action.
class CCTransitionEaseScene {
public:
    virtual ~CCTransitionEaseScene() {}
    virtual CCActionInterval* easeAction(CCActionInterval* action) = 0;
};

// Base of every scene transition: a scene that holds the outgoing scene (the director's running scene when
// it was initialised) and the incoming one, both retained, sends them their life-cycle calls itself, draws
// them, keeps touches away while it runs and, once its animation calls finish(), hands the incoming scene to
// the director at a later scheduler tick. The director recognises it by type. Main thread only.
//
// A transition the director leaves before its hand-over (another scene change while it runs) exits both
// scenes: neither keeps running off screen, and each is put back at (0, 0), scale 1, rotation 0, visible.
class CCTransitionScene : public CCScene {
    friend class CCDirector;

public:
    CCTransitionScene();
    ~CCTransitionScene() override;

    // Autoreleased; null when initWithDuration fails. t in seconds.
    static CCTransitionScene* create(float t, CCScene* scene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;

    // False with a log line for a null scene or the director's running scene (it cannot be both the
    // outgoing and the incoming scene), when the scene init fails, and for a transition already initialised
    // (it may be in a tree that its new scenes would close into a loop).
    virtual bool initWithDuration(float t, CCScene* scene);
    // Sets whether the incoming scene is drawn over the outgoing one; the base draws it on top.
    virtual void sceneOrder();

    // Resets both scenes and schedules the hand-over; run by the last action of the animation.
    void finish();
    // Incoming scene visible, outgoing scene hidden.
    void revealInScene();
    // Scheduled by finish(); never call it directly.
    void handOver(float dt);

protected:
    // Runs an action on one of the two scenes and remembers it, so that an interrupted transition can stop
    // what it started.
    void runOnScene(CCScene* scene, CCAction* action);
    static void resetScene(CCScene* scene, bool visible);
    // True while the director is leaving this transition for a scene other than its incoming one.
    bool isCutShort() const;

public:
    // The two scenes: the transition draws them besides its children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

protected:
    CCRefPtr<CCScene> m_pInScene;
    CCRefPtr<CCScene> m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToOutScene;
    // True from the exit of a transition whose incoming scene did not become the director's next scene.
    bool m_bInterrupted;

private:
    void stopSceneActions();

    // Actions this transition started on the two scenes.
    CCRefPtr<CCArray> m_pSceneActions;
    // The director's send-cleanup flag when the transition entered: true when it replaced the outgoing scene.
    bool m_bReplacedOutScene;
};

// A transition with an orientation (kCCTransitionOrientation*).
class CCTransitionSceneOriented : public CCTransitionScene {
public:
    CCTransitionSceneOriented() : m_eOrientation(kCCTransitionOrientationLeftOver) {}

    // Autoreleased; null when the base init fails (no scene given, or the running scene).
    static CCTransitionSceneOriented* create(float t, CCScene* scene, int orientation);
    virtual bool initWithDuration(float t, CCScene* scene, int orientation);
    using CCTransitionScene::initWithDuration;

protected:
    int m_eOrientation;
};

// Allocates a transition of type T, initialises it with (t, scene, extra...) and returns it autoreleased, or
// null.
template <typename T, typename... Extra>
T* ccCreateTransition(float t, CCScene* scene, Extra... extra) {
    return ccCreate<T>([&](T* transition) { return transition->initWithDuration(t, scene, extra...); });
}

}  // namespace tessera
