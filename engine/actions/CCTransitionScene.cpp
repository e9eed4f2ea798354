/*
 * Implements the base scene transition. initWithDuration takes the director's running scene as the
 * outgoing scene, or an empty scene when there is none, and takes the given scene as the incoming
 * one. draw visits both scenes in the order that sceneOrder chose. onEnter and onExit pass the
 * life-cycle calls on to both scenes, and touches stay off in between. Subclasses start their
 * animation in onEnter after the base, register their actions through runOnScene and end with
 * finish(). finish() resets both scenes and schedules handOver, which asks the director to replace
 * the transition with the incoming scene. If the director leaves first, onExit stops the recorded
 * actions and grids and exits both scenes, and cleanup then cleans both.
 */
#include "engine/actions/CCTransitionScene.h"

#include <typeinfo>

#include "engine/CCCamera.h"
#include "engine/CCDirector.h"
#include "engine/base/CCKeepAlive.h"
#include "engine/base/CCLog.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/actions/CCAction.h"
#include "engine/grids/CCGridBase.h"

namespace tessera {

namespace {
// A null dispatcher is tolerated, and the toggle is then skipped.
void setTouchDispatch(bool on) {
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (dispatcher)
        dispatcher->setDispatchEvents(on);
}
}  // namespace

CCTransitionScene::CCTransitionScene()
    : m_fDuration(0.0f), m_bIsInSceneOnTop(false), m_bIsSendCleanupToOutScene(false), m_bInterrupted(false),
      m_bReplacedOutScene(false) {}

CCTransitionScene::~CCTransitionScene() = default;

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionScene>(t, scene);
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene) {
    if (!scene) {
        CCLog("CCTransitionScene::initWithDuration: no incoming scene given");
        return false;
    }
    // A second init is refused because m_pInScene is already set.
    if (m_pInScene) {
        CCLog("CCTransitionScene::initWithDuration: refused to initialise a transition again");
        return false;
    }
    CCDirector* director = CCDirector::sharedDirector();
    // Checked before CCScene::init, so a refused scene leaves this object uninitialised.
    if (scene == director->getRunningScene()) {
        CCLog("CCTransitionScene::initWithDuration: the incoming scene is the running scene");
        return false;
    }
    if (!CCScene::init())
        return false;
    m_fDuration = t;
    m_pInScene = scene;
    CCScene* out = director->getRunningScene();
    // With no running scene, as for a first scene, an empty scene serves as the outgoing one, so
    // draw and the life-cycle calls have two scenes; if that create fails, init returns false.
    m_pOutScene = out ? out : CCScene::create();
    // sceneOrder is virtual and runs once both scenes are set, so each subclass picks its draw
    // order here.
    sceneOrder();
    return m_pOutScene != nullptr;
}

void CCTransitionScene::sceneOrder() { m_bIsInSceneOnTop = true; }

void CCTransitionScene::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_pInScene)
        kept.push_back(m_pInScene);
    if (m_pOutScene)
        kept.push_back(m_pOutScene);
}

void CCTransitionScene::draw() {
    // The transition's own children are drawn first, then the two scenes, and the scene visited
    // last appears on top.
    CCScene::draw();
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

// The node events run script handlers, and stopping the scenes' actions lets go of the callbacks that hold
// the transition: either may drop its last reference.
void CCTransitionScene::onEnter() {
    CCKeepAlive keepAlive(this);
    CCScene::onEnter();
    CCDirector* director = CCDirector::sharedDirector();
    // The director's flag still says how this transition was installed: true for replaceScene.
    if (!m_pSceneActions) {
        m_bReplacedOutScene = director->m_bSendCleanupToScene;
        m_pSceneActions = CCArray::create();
    }
    // Cleared on each entry, so cleanup after a later normal exit does not act on an old
    // interruption.
    m_bInterrupted = false;
    setTouchDispatch(false);
    // The outgoing scene stays entered and is only told that its exit has started; the incoming
    // scene enters now and gets onEnterTransitionDidFinish from onExit.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();

    // A bare transition starts no animation; it ends at once rather than leave touches off for good.
    const std::type_info& type = typeid(*this);
    // typeid of the dynamic type matches only these two exact classes, so subclasses that start
    // their own animation are not finished here.
    if (type == typeid(CCTransitionScene) || type == typeid(CCTransitionSceneOriented))
        finish();
}

void CCTransitionScene::onExit() {
    CCKeepAlive keepAlive(this);
    CCScene::onExit();
    setTouchDispatch(true);
    // A transition cut short takes both scenes with it.
    m_bInterrupted = isCutShort();
    if (m_bInterrupted) {
        stopSceneActions();
        // A grid effect stopped half-way would leave its node drawn through the grid for good.
        CCNode* const nodes[] = {this, m_pInScene, m_pOutScene};
        for (CCNode* node : nodes) {
            CCGridBase* grid = node->getGrid();
            if (grid && grid->isActive())
                grid->setActive(false);
        }
        resetScene(m_pInScene, true);
        resetScene(m_pOutScene, true);
        // The outgoing scene exits, and the incoming scene is taken through exit-started and exit,
        // which balances the onEnter it got when the transition entered.
        m_pOutScene->onExit();
        m_pInScene->onExitTransitionDidStart();
        m_pInScene->onExit();
    } else {
        // After a normal hand-over the list is only emptied, and the incoming scene, now the
        // director's next scene, is told its entry has finished.
        if (m_pSceneActions)
            m_pSceneActions->removeAllObjects();
        m_pOutScene->onExit();
        m_pInScene->onEnterTransitionDidFinish();
    }
}

void CCTransitionScene::cleanup() {
    CCKeepAlive keepAlive(this);
    CCScene::cleanup();
    // The outgoing scene is cleaned when the director asked for cleanup at hand-over, or when an
    // interrupted transition had replaced it; the incoming scene is cleaned only on interruption,
    // because otherwise it goes on as the running scene.
    if (m_bIsSendCleanupToOutScene || (m_bInterrupted && m_bReplacedOutScene))
        m_pOutScene->cleanup();
    if (m_bInterrupted)
        m_pInScene->cleanup();
}

void CCTransitionScene::finish() {
    // The incoming scene ends visible and the outgoing one hidden; handOver shows the outgoing
    // scene again after the swap.
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    // Interval 0 fires at the next scheduler tick, so the swap never happens inside the action
    // that called finish.
    schedule(schedule_selector(CCTransitionScene::handOver), 0);
}

void CCTransitionScene::revealInScene() {
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void CCTransitionScene::handOver(float) {
    // Unscheduled first so that the hand-over runs once.
    unschedule(schedule_selector(CCTransitionScene::handOver));
    CCDirector* director = CCDirector::sharedDirector();
    // A transition that another scene change has already displaced must not take the director back.
    if (director->getRunningScene() != this)
        return;
    // Taken at hand-over, before replaceScene, for cleanup() to read.
    m_bIsSendCleanupToOutScene = director->m_bSendCleanupToScene;
    director->replaceScene(m_pInScene);
    m_pOutScene->setVisible(true);
}

bool CCTransitionScene::isCutShort() const {
    // The hand-over makes the incoming scene the director's next scene; any other next scene cuts in.
    return CCDirector::sharedDirector()->m_pNextScene != m_pInScene;
}

void CCTransitionScene::runOnScene(CCScene* scene, CCAction* action) {
    scene->runAction(action);
    // Actions are recorded only once onEnter has created the list; any started earlier still run
    // but cannot be stopped by stopSceneActions.
    if (m_pSceneActions)
        m_pSceneActions->addObject(action);
}

void CCTransitionScene::stopSceneActions() {
    if (!m_pSceneActions)
        return;
    CCObject* object = nullptr;
    // Each action is stopped on its original target, and any whose target is gone is skipped; the
    // list is then emptied.
    CCARRAY_FOREACH(m_pSceneActions, object) {
        auto* action = static_cast<CCAction*>(object);
        CCNode* target = action->getOriginalTarget();
        if (target)
            target->stopAction(action);
    }
    m_pSceneActions->removeAllObjects();
}

void CCTransitionScene::resetScene(CCScene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(CCPoint(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    // The camera is restored as well, so a scene whose camera was moved is drawn as before.
    scene->getCamera()->restore();
}

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float t, CCScene* scene, int orientation) {
    return ccCreateTransition<CCTransitionSceneOriented>(t, scene, orientation);
}

bool CCTransitionSceneOriented::initWithDuration(float t, CCScene* scene, int orientation) {
    // The orientation is stored only after the base init succeeds.
    if (!CCTransitionScene::initWithDuration(t, scene))
        return false;
    m_eOrientation = orientation;
    return true;
}

}  // namespace tessera
