/*
 * Plays a page-turn grid effect between two scenes. Going forward, the outgoing scene's page turns
 * away and uncovers the incoming scene below it. Going backwards, the incoming scene sits on top
 * and plays the turn time-reversed, so its page settles into place. Either way, finish is called
 * when the turn ends, and the grid is then stopped.
 */
#include "engine/actions/CCTransitionPageTurn.h"

#include "engine/CCDirector.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShowHide.h"
#include "engine/grids/CCActionGrid.h"
#include "engine/grids/CCActionGrid3D.h"

namespace tessera {

CCTransitionPageTurn* CCTransitionPageTurn::create(float t, CCScene* scene, bool backwards) {
    // Unlike a plain failure report, a transition without its scenes would fault when the director ran it.
    return ccCreateTransition<CCTransitionPageTurn>(t, scene, backwards);
}

bool CCTransitionPageTurn::initWithDuration(float t, CCScene* scene, bool backwards) {
    m_bBack = backwards;
    return CCTransitionScene::initWithDuration(t, scene);
}

// Backwards puts the incoming scene on top so that its reversed page covers the outgoing scene.
void CCTransitionPageTurn::sceneOrder() { m_bIsInSceneOnTop = m_bBack; }

CCActionInterval* CCTransitionPageTurn::actionWithSize(const CCSize& size) {
    CCPageTurn3D* turn = CCPageTurn3D::create(m_fDuration, size);
    // A failed page turn comes back as null, and a forward turn comes back as it is.
    if (!turn || !m_bBack)
        return turn;
    return CCReverseTime::create(turn);
}

void CCTransitionPageTurn::onEnter() {
    CCTransitionScene::onEnter();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // A 480 x 320 window gives 16 x 12. A square window is not wider than it is tall, so it gets
    // 12 x 16.
    const CCSize grid = s.width > s.height ? CCSize(16, 12) : CCSize(12, 16);
    CCActionInterval* action = actionWithSize(grid);
    CCFiniteTimeAction* done = CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish));
    if (!m_bBack) {
        // finish runs before CCStopGrid within the same sequence.
        runOnScene(m_pOutScene, CCSequence::create(action, done, CCStopGrid::create(), nullptr));
    } else {
        // Hidden until the CCShow that opens its sequence, so it does not appear before the turn
        // begins.
        m_pInScene->setVisible(false);
        runOnScene(m_pInScene,
                   CCSequence::create(CCShow::create(), action, done, CCStopGrid::create(), nullptr));
    }
}

}  // namespace tessera
