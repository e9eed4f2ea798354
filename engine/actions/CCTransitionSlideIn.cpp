/*
 * Slide transitions. Both scenes get a CCMoveBy of the same distance: the window size less half a
 * point. placeInScene first puts the incoming scene that far away on the side it comes from. Only
 * the outgoing scene's sequence calls finish. The right, top and bottom variants override the
 * placement, the direction and the draw order, and they share the left variant's onEnter and its
 * rate-2 ease out.
 */
#include "engine/actions/CCTransitionSlideIn.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCSequence.h"

namespace tessera {

namespace {
// The slide stops half a point short of the window size.
const float kSlideInShortfall = 0.5f;

CCSize winSize() { return CCDirector::sharedDirector()->getWinSize(); }
}  // namespace

CCTransitionSlideInL* CCTransitionSlideInL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInL>(t, scene);
}

void CCTransitionSlideInL::onEnter() {
    CCTransitionScene::onEnter();
    placeInScene();
    // Two separate move actions are built so that each scene has its own action instance.
    CCActionInterval* in = moveAction();
    CCActionInterval* out = moveAction();
    runOnScene(m_pInScene, easeAction(in));
    // finish is chained after the outgoing scene's move; both moves have the same duration and
    // easing, so the incoming scene is in place by then.
    runOnScene(m_pOutScene,
               CCSequence::create(easeAction(out),
                                  CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                  nullptr));
}

void CCTransitionSlideInL::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionSlideInL::placeInScene() {
    // Example: for a 480-wide window the incoming scene starts at x = -479.5 and moves +479.5 to x
    // = 0, while the outgoing scene moves from 0 to 479.5.
    m_pInScene->setPosition(CCPoint(-(winSize().width - kSlideInShortfall), 0));
}

CCActionInterval* CCTransitionSlideInL::moveAction() {
    return CCMoveBy::create(m_fDuration, CCPoint(winSize().width - kSlideInShortfall, 0));
}

CCActionInterval* CCTransitionSlideInL::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

CCTransitionSlideInR* CCTransitionSlideInR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInR>(t, scene);
}

void CCTransitionSlideInR::sceneOrder() { m_bIsInSceneOnTop = true; }

void CCTransitionSlideInR::placeInScene() {
    // For a 480-wide window the incoming scene starts at x = 479.5 and moves -479.5 to 0.
    m_pInScene->setPosition(CCPoint(winSize().width - kSlideInShortfall, 0));
}

CCActionInterval* CCTransitionSlideInR::moveAction() {
    return CCMoveBy::create(m_fDuration, CCPoint(-(winSize().width - kSlideInShortfall), 0));
}

CCTransitionSlideInT* CCTransitionSlideInT::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInT>(t, scene);
}

void CCTransitionSlideInT::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionSlideInT::placeInScene() {
    // Starts one window height, less half a point, above and moves down to 0.
    m_pInScene->setPosition(CCPoint(0, winSize().height - kSlideInShortfall));
}

CCActionInterval* CCTransitionSlideInT::moveAction() {
    return CCMoveBy::create(m_fDuration, CCPoint(0, -(winSize().height - kSlideInShortfall)));
}

CCTransitionSlideInB* CCTransitionSlideInB::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInB>(t, scene);
}

void CCTransitionSlideInB::sceneOrder() { m_bIsInSceneOnTop = true; }

void CCTransitionSlideInB::placeInScene() {
    // Starts below the window and moves up to 0.
    m_pInScene->setPosition(CCPoint(0, -(winSize().height - kSlideInShortfall)));
}

CCActionInterval* CCTransitionSlideInB::moveAction() {
    return CCMoveBy::create(m_fDuration, CCPoint(0, winSize().height - kSlideInShortfall));
}

}  // namespace tessera
