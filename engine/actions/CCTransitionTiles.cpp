/*
 * Tiled grid transitions. Turn-off and the tile fades run a grid action sized to the window on the
 * outgoing scene, which is drawn over the incoming one, then call finish and stop the grid. The
 * split transitions run their action on the transition node itself, so the cut covers both scenes:
 * the split opens over the outgoing scene, revealInScene swaps visibility, and the reversed split
 * closes over the incoming one. When a grid action cannot be built, the transition finishes at
 * once rather than wait for an animation that never starts.
 */
#include "engine/actions/CCTransitionTiles.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/grids/CCActionGrid.h"
#include "engine/grids/CCActionTiledGrid.h"

namespace tessera {

namespace {
// (int)(12 * w / h) by 12 tiles of the window.
CCSize tilesOfWindow() {
    // Example: a 1024 by 768 window gives aspect 1.333 and 12 * aspect = 16, so 16 by 12 tiles;
    // 960 by 640 gives 18 by 12.
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    const float aspect = s.width / s.height;
    // A window far wider than high asks for more columns than an int holds; the grid action refuses them.
    return CCSize(static_cast<float>(ccSaturatingCast<int>(12 * aspect)), 12);
}
}  // namespace

// ---- CCTransitionTurnOffTiles

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionTurnOffTiles>(t, scene);
}

void CCTransitionTurnOffTiles::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionTurnOffTiles::onEnter() {
    CCTransitionScene::onEnter();
    CCTurnOffTiles* tiles = CCTurnOffTiles::create(m_fDuration, tilesOfWindow());
    // A null grid action, for a refused size, skips easing and leads to finish.
    CCActionInterval* action = tiles ? easeAction(tiles) : nullptr;
    if (!action) {
        finish();
        return;
    }
    // CCStopGrid runs right after finish in the same sequence, ahead of the hand-over that finish
    // only schedules.
    runOnScene(m_pOutScene,
               CCSequence::create(action,
                                  CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                  CCStopGrid::create(), nullptr));
}

// No easing: the tiles go off at an even pace.
CCActionInterval* CCTransitionTurnOffTiles::easeAction(CCActionInterval* action) { return action; }

// ---- CCTransitionSplitCols, CCTransitionSplitRows

CCTransitionSplitCols* CCTransitionSplitCols::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSplitCols>(t, scene);
}

void CCTransitionSplitCols::onEnter() {
    CCTransitionScene::onEnter();
    // The incoming scene stays hidden until revealInScene, halfway through.
    m_pInScene->setVisible(false);
    CCActionInterval* split = splitAction();
    // The reverse closes the pieces again; a null split or reverse ends the transition at once.
    CCFiniteTimeAction* back = split ? split->reverse() : nullptr;
    if (!back) {
        finish();
        return;
    }
    CCActionInterval* seq = CCSequence::create(
        split, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::revealInScene)), back, nullptr);
    // The grid belongs to this node, so the effect cuts the whole picture: both scenes in turn.
    runAction(CCSequence::create(easeAction(seq),
                                 CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                 CCStopGrid::create(), nullptr));
}

// Each half takes half the duration: a 1 s transition opens in 0.5 s and closes in 0.5 s, in 3
// columns.
CCActionInterval* CCTransitionSplitCols::splitAction() { return CCSplitCols::create(m_fDuration / 2.0f, 3); }

CCActionInterval* CCTransitionSplitCols::easeAction(CCActionInterval* action) {
    // The rate-3 in-out ease wraps the whole open, reveal and close sequence, not each half.
    return CCEaseInOut::create(action, 3.0f);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSplitRows>(t, scene);
}

CCActionInterval* CCTransitionSplitRows::splitAction() { return CCSplitRows::create(m_fDuration / 2.0f, 3); }

// ---- the tile fades

CCTransitionFadeTR* CCTransitionFadeTR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeTR>(t, scene);
}

void CCTransitionFadeTR::sceneOrder() { m_bIsInSceneOnTop = false; }

void CCTransitionFadeTR::onEnter() {
    CCTransitionScene::onEnter();
    // The same null handling as turn-off: no action means an immediate finish.
    CCActionInterval* action = actionWithSize(tilesOfWindow());
    CCActionInterval* eased = action ? easeAction(action) : nullptr;
    if (!eased) {
        finish();
        return;
    }
    runOnScene(m_pOutScene, CCSequence::create(
                                eased, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish)),
                                CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const CCSize& size) {
    return CCFadeOutTRTiles::create(m_fDuration, size);
}

// No easing for any of the tile fades; subclasses change only the grid action.
CCActionInterval* CCTransitionFadeTR::easeAction(CCActionInterval* action) { return action; }

CCTransitionFadeBL* CCTransitionFadeBL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeBL>(t, scene);
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const CCSize& size) {
    return CCFadeOutBLTiles::create(m_fDuration, size);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeUp>(t, scene);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const CCSize& size) {
    return CCFadeOutUpTiles::create(m_fDuration, size);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeDown>(t, scene);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const CCSize& size) {
    return CCFadeOutDownTiles::create(m_fDuration, size);
}

}  // namespace tessera
