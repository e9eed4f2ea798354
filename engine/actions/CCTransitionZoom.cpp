/*
 * Zoom transitions built from standard actions on the two scenes, each ending with a call to
 * finish. Rotate-zoom and jump-zoom split the duration into halves or quarters, so the outgoing
 * scene's part ends as the incoming one starts, and the incoming scene's sequence carries finish.
 * Shrink-grow runs both scales at once for the whole duration with ease out, and finish follows
 * the outgoing scene's scale.
 */
#include "engine/actions/CCTransitionZoom.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCActionJump.h"
#include "engine/actions/CCActionRotate.h"
#include "engine/actions/CCActionScale.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"

namespace tessera {

namespace {
CCCallFunc* callFinish(CCTransitionScene* transition) {
    return CCCallFunc::create(transition, callfunc_selector(CCTransitionScene::finish));
}
}  // namespace

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionRotoZoom>(t, scene);
}

void CCTransitionRotoZoom::onEnter() {
    CCTransitionScene::onEnter();
    // The incoming scene starts at scale 0.001, barely visible; the centred anchors make scaling
    // and turning pivot on the middle.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // For t = 2 the outgoing scene scales by 0.001 and turns 720 degrees in 1 s, then waits 1 s.
    // The reverse plays the wait first, then scales by 1000 and turns -720, so the incoming scene
    // grows from 0.001 to 1 in the second second.
    CCActionInterval* rotozoom =
        CCSequence::create(CCSpawn::create(CCScaleBy::create(m_fDuration / 2, 0.001f),
                                           CCRotateBy::create(m_fDuration / 2, 360 * 2), nullptr),
                           CCDelayTime::create(m_fDuration / 2), nullptr);
    runOnScene(m_pOutScene, rotozoom);
    runOnScene(m_pInScene, CCSequence::create(rotozoom->reverse(), callFinish(this), nullptr));
}

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionJumpZoom>(t, scene);
}

void CCTransitionJumpZoom::onEnter() {
    CCTransitionScene::onEnter();
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setScale(0.5f);
    // The incoming scene starts at half size, one window width to the right.
    m_pInScene->setPosition(CCPoint(s.width, 0));
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // For t = 2 each quarter is 0.5 s. The outgoing scene shrinks to half in 0 to 0.5 s, then
    // jumps one width left in two hops of height w/4 in 0.5 to 1 s. The incoming scene waits 1 s,
    // jumps left into place, then grows to 1.
    float quarter = m_fDuration / 4;
    CCActionInterval* jumpOut = CCJumpBy::create(quarter, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* jumpIn = CCJumpBy::create(quarter, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* jumpZoomOut = CCSequence::create(CCScaleTo::create(quarter, 0.5f), jumpOut, nullptr);
    CCActionInterval* jumpZoomIn = CCSequence::create(jumpIn, CCScaleTo::create(quarter, 1.0f), nullptr);

    runOnScene(m_pOutScene, jumpZoomOut);
    runOnScene(m_pInScene, CCSequence::create(CCDelayTime::create(m_fDuration / 2), jumpZoomIn,
                                              callFinish(this), nullptr));
}

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionShrinkGrow>(t, scene);
}

void CCTransitionShrinkGrow::onEnter() {
    CCTransitionScene::onEnter();
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(CCPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(1 / 3.0f, 0.5f));

    // The outgoing scene stops at 0.01 rather than 0, and its sequence carries finish.
    CCActionInterval* scaleOut = CCScaleTo::create(m_fDuration, 0.01f);
    CCActionInterval* scaleIn = CCScaleTo::create(m_fDuration, 1.0f);
    runOnScene(m_pInScene, easeAction(scaleIn));
    runOnScene(m_pOutScene, CCSequence::create(easeAction(scaleOut), callFinish(this), nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

}  // namespace tessera
