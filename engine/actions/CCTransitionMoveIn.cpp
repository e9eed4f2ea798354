/*
 * The incoming scene is set one window off screen by placeInScene, then moved to the origin over
 * the whole duration with an ease-out of rate 2. Its sequence ends by calling finish. The
 * subclasses override only placeInScene, so they share onEnter, the move and the ease.
 */
#include "engine/actions/CCTransitionMoveIn.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCSequence.h"

namespace tessera {

CCTransitionMoveInL* CCTransitionMoveInL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInL>(t, scene);
}

void CCTransitionMoveInL::onEnter() {
    CCTransitionScene::onEnter();
    // The scene must be placed before the move starts, because CCMoveTo heads to (0, 0) from
    // wherever the scene then is.
    placeInScene();
    CCActionInterval* a = moveAction();
    runOnScene(m_pInScene,
               CCSequence::create(easeAction(a),
                                  CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                  nullptr));
}

// For a 480 x 320 window, MoveInL moves from (-480, 0) to (0, 0), and MoveInB from (0, -320) to
// (0, 0).
CCActionInterval* CCTransitionMoveInL::moveAction() { return CCMoveTo::create(m_fDuration, CCPoint(0, 0)); }

CCActionInterval* CCTransitionMoveInL::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

void CCTransitionMoveInL::placeInScene() {
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(-s.width, 0));
}

CCTransitionMoveInR* CCTransitionMoveInR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInR>(t, scene);
}

void CCTransitionMoveInR::placeInScene() {
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Placed one window width to the right.
    m_pInScene->setPosition(CCPoint(s.width, 0));
}

CCTransitionMoveInT* CCTransitionMoveInT::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInT>(t, scene);
}

void CCTransitionMoveInT::placeInScene() {
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Placed one window height above.
    m_pInScene->setPosition(CCPoint(0, s.height));
}

CCTransitionMoveInB* CCTransitionMoveInB::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInB>(t, scene);
}

void CCTransitionMoveInB::placeInScene() {
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Placed one window height below.
    m_pInScene->setPosition(CCPoint(0, -s.height));
}

}  // namespace tessera
