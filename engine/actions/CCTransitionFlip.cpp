/*
 * Builds the flip and zoom-flip transitions from two shared helpers. flipAngles picks the incoming
 * scene's start angle and the turn direction from an orientation test. flipActions builds two
 * camera-orbit sequences, each turning for half the duration. The outgoing scene turns and is
 * hidden in the first half while the incoming scene waits hidden. The incoming scene then shows
 * and turns in the second half, and only its sequence calls finish. Each onEnter hides the
 * incoming scene before running the sequences; the zoom variants also start it at half scale.
 */
#include "engine/actions/CCTransitionFlip.h"

#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCActionScale.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShowHide.h"
#include "engine/actions/CCSpawn.h"

namespace tessera {

namespace {
// The orbit parameters of one flip: where the incoming scene starts turning (angle Z), by how much both turn,
// and the azimuth of each scene's turn.
struct FlipAngles {
    float angleZ;
    float deltaZ;
    float inAngleX;
    float outAngleX;
};

// When the test holds, the incoming scene turns from 270 by +90 and the outgoing one from 0 by
// +90. Otherwise they turn from 90 by -90 and from 0 by -90. The X angles pass through unchanged.
FlipAngles flipAngles(bool testHolds, float inAngleX, float outAngleX) {
    if (testHolds)
        return {270, 90, inAngleX, outAngleX};
    return {90, -90, inAngleX, outAngleX};
}

struct FlipActions {
    CCActionInterval* in;
    CCActionInterval* out;
};

// The two sequences of a flip. A zoom flip shrinks both scenes to half size while they turn; the zoomed
// angular flip shows the incoming scene once more before it finishes.
FlipActions flipActions(CCTransitionScene* transition, float d, const FlipAngles& a, bool zoom,
                        bool extraShow) {
    // Each orbit lasts d / 2. With d = 1, the outgoing turn fills the first 0.5 and the incoming
    // turn, after its 0.5 delay, the second.
    CCActionInterval* orbitIn = CCOrbitCamera::create(d / 2, 1, 0, a.angleZ, a.deltaZ, a.inAngleX, 0);
    CCActionInterval* orbitOut = CCOrbitCamera::create(d / 2, 1, 0, 0, a.deltaZ, a.outAngleX, 0);
    // finish sits only in the incoming sequence. The outgoing one ends with a d / 2 delay, so both
    // sequences last d.
    CCFiniteTimeAction* finish = CCCallFunc::create(transition, callfunc_selector(CCTransitionScene::finish));
    FlipActions actions{};
    if (!zoom) {
        actions.in =
            CCSequence::create(CCDelayTime::create(d / 2), CCShow::create(), orbitIn, finish, nullptr);
        actions.out = CCSequence::create(orbitOut, CCHide::create(), CCDelayTime::create(d / 2), nullptr);
        return actions;
    }
    // The spawn turns the incoming scene, scales it from the half scale set in onEnter back to 1,
    // and shows it, all at the same time.
    CCFiniteTimeAction* zoomIn =
        CCSpawn::create(orbitIn, CCScaleTo::create(d / 2, 1), CCShow::create(), nullptr);
    if (extraShow) {
        actions.in =
            CCSequence::create(CCDelayTime::create(d / 2), zoomIn, CCShow::create(), finish, nullptr);
    } else {
        actions.in = CCSequence::create(CCDelayTime::create(d / 2), zoomIn, finish, nullptr);
    }
    // The outgoing scene shrinks to half size while it turns and is then hidden.
    actions.out = CCSequence::create(CCSpawn::create(orbitOut, CCScaleTo::create(d / 2, 0.5f), nullptr),
                                     CCHide::create(), CCDelayTime::create(d / 2), nullptr);
    return actions;
}

template <typename T>
T* createOriented(float t, CCScene* scene, int orientation) {
    return ccCreate<T>([&](T* transition) { return transition->initWithDuration(t, scene, orientation); });
}
}  // namespace

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionFlipX>(t, scene, orientation);
}

void CCTransitionFlipX::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    // FlipX tests RightOver and leaves both X angles at 0.
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationRightOver, 0, 0);
    FlipActions actions = flipActions(this, m_fDuration, angles, false, false);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionFlipY>(t, scene, orientation);
}

void CCTransitionFlipY::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    // FlipY tests UpOver and gives both scenes an X angle of 90.
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationUpOver, 90, 90);
    FlipActions actions = flipActions(this, m_fDuration, angles, false, false);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionFlipAngular>(t, scene, orientation);
}

void CCTransitionFlipAngular::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    // The angular flip turns the incoming scene at -45 and the outgoing one at 45.
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationRightOver, -45, 45);
    FlipActions actions = flipActions(this, m_fDuration, angles, false, false);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionZoomFlipX>(t, scene, orientation);
}

void CCTransitionZoomFlipX::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationRightOver, 0, 0);
    FlipActions actions = flipActions(this, m_fDuration, angles, true, false);
    // The scale is set before the sequences run, so the zoom in grows from half size.
    m_pInScene->setScale(0.5f);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionZoomFlipY>(t, scene, orientation);
}

void CCTransitionZoomFlipY::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationUpOver, 90, 90);
    FlipActions actions = flipActions(this, m_fDuration, angles, true, false);
    m_pInScene->setScale(0.5f);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* scene, int orientation) {
    return createOriented<CCTransitionZoomFlipAngular>(t, scene, orientation);
}

void CCTransitionZoomFlipAngular::onEnter() {
    CCTransitionSceneOriented::onEnter();
    m_pInScene->setVisible(false);
    FlipAngles angles = flipAngles(m_eOrientation == kCCTransitionOrientationRightOver, -45, 45);
    // Only the zoomed angular flip asks for the extra show.
    FlipActions actions = flipActions(this, m_fDuration, angles, true, true);
    m_pInScene->setScale(0.5f);
    runOnScene(m_pInScene, actions.in);
    runOnScene(m_pOutScene, actions.out);
}

}  // namespace tessera
