/*
 * Drives the engine's scene transitions frame by frame and checks their life cycle, touch
 * blocking, cleanup and what they draw. ProbeScene supplies scenes with a touch-counting layer and
 * a child that rotates forever, so a leaked touch or a stopped action shows up. A recording script
 * engine logs each node event, and sceneEvents turns that log into ordered labels to compare. The
 * parameterised tests run every entry of allTransitions() through a full replaceScene run, a
 * pushScene and pop, a replacement half-way through, and a second transition started half-way
 * through. The fixed tests cover refused inputs, colours read back from the frame, flip camera
 * eyes, slide offsets and drawing order, grid sizes per window shape, and each family's midway
 * picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCCamera.h"
#include "engine/CCDirector.h"
#include "engine/CCLayer.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCActionRotate.h"
#include "engine/actions/CCRepeatForever.h"
#include "engine/actions/CCTransitionCrossFade.h"
#include "engine/actions/CCTransitionFade.h"
#include "engine/actions/CCTransitionFlip.h"
#include "engine/actions/CCTransitionMoveIn.h"
#include "engine/actions/CCTransitionPageTurn.h"
#include "engine/actions/CCTransitionProgress.h"
#include "engine/actions/CCTransitionSlideIn.h"
#include "engine/actions/CCTransitionTiles.h"
#include "engine/actions/CCTransitionZoom.h"
#include "engine/grids/CCGridBase.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A layer that counts the touch sets it is given.
class CountingLayer : public CCLayer {
public:
    // Runs init and turns touch handling on before autoreleasing. Adding the layer as a child is
    // what keeps it alive past the pool.
    static CountingLayer* create() {
        auto* layer = new CountingLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Counts only. After a tap, the tests compare began with 0 or 1 to tell which layer the touch
    // dispatcher reached.
    void ccTouchesBegan(CCSet*, CCEvent*) override { ++began; }
    // Number of ccTouchesBegan calls. TouchDriver taps made during a transition must leave it at 0
    // in both probe scenes.
    int began = 0;
};

// A scene holding a touch layer and a node turning forever, so that cleanup (which stops actions) shows.
struct ProbeScene {
    // Retained by make and released by release(). The layer and the spinner are held only as the
    // scene's children.
    CCScene* scene = nullptr;
    CountingLayer* layer = nullptr;
    CCNode* spinner = nullptr;

    // Builds a scene that is not running yet. The scene is retained so it outlives the autorelease
    // pool while the director does not hold it. The spinner runs a CCRotateBy of 90 degrees over 1
    // second, repeated forever. This gives actionsUnder exactly one action for an untouched probe
    // scene, which is what the "1u" checks and the "- 2" in the frame loop count on.
    static ProbeScene make() {
        ProbeScene p;
        p.scene = CCScene::create();
        p.scene->retain();
        p.layer = CountingLayer::create();
        p.scene->addChild(p.layer);
        p.spinner = CCNode::create();
        p.scene->addChild(p.spinner);
        p.spinner->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
        return p;
    }
    // CC_SAFE_RELEASE_NULL does nothing on a null pointer and nulls it after releasing. TearDown
    // can therefore release m_other even in tests that never made it, and a second release is
    // harmless.
    void release() { CC_SAFE_RELEASE_NULL(scene); }
};

using Factory = std::function<CCTransitionScene*(float, CCScene*)>;

// One parameter row. The name also becomes the gtest name suffix, and make takes the duration and
// the in scene.
struct TransitionCase {
    const char* name;
    Factory make;
    // Whether the animation runs the duration; the bare transitions end at once.
    bool animates;
};

// Builds one row per transition class under test, passing fixed orientation or backwards arguments
// where the factory takes them. Scene, SceneOriented and ProgressBase are marked as not animating.
// For those rows the spinner check is skipped and at most three frames are allowed before the
// hand-over.
std::vector<TransitionCase> allTransitions() {
    return {
        {"Scene", [](float t, CCScene* s) { return CCTransitionScene::create(t, s); }, false},
        {"SceneOriented", [](float t, CCScene* s) { return CCTransitionSceneOriented::create(t, s, 1); },
         false},
        {"RotoZoom", [](float t, CCScene* s) { return CCTransitionRotoZoom::create(t, s); }, true},
        {"JumpZoom", [](float t, CCScene* s) { return CCTransitionJumpZoom::create(t, s); }, true},
        {"MoveInL", [](float t, CCScene* s) { return CCTransitionMoveInL::create(t, s); }, true},
        {"MoveInR", [](float t, CCScene* s) { return CCTransitionMoveInR::create(t, s); }, true},
        {"MoveInT", [](float t, CCScene* s) { return CCTransitionMoveInT::create(t, s); }, true},
        {"MoveInB", [](float t, CCScene* s) { return CCTransitionMoveInB::create(t, s); }, true},
        {"SlideInL", [](float t, CCScene* s) { return CCTransitionSlideInL::create(t, s); }, true},
        {"SlideInR", [](float t, CCScene* s) { return CCTransitionSlideInR::create(t, s); }, true},
        {"SlideInT", [](float t, CCScene* s) { return CCTransitionSlideInT::create(t, s); }, true},
        {"SlideInB", [](float t, CCScene* s) { return CCTransitionSlideInB::create(t, s); }, true},
        {"ShrinkGrow", [](float t, CCScene* s) { return CCTransitionShrinkGrow::create(t, s); }, true},
        {"FlipX", [](float t, CCScene* s) { return CCTransitionFlipX::create(t, s, 1); }, true},
        {"FlipY", [](float t, CCScene* s) { return CCTransitionFlipY::create(t, s, 0); }, true},
        {"FlipAngular", [](float t, CCScene* s) { return CCTransitionFlipAngular::create(t, s, 0); }, true},
        {"ZoomFlipX", [](float t, CCScene* s) { return CCTransitionZoomFlipX::create(t, s, 0); }, true},
        {"ZoomFlipY", [](float t, CCScene* s) { return CCTransitionZoomFlipY::create(t, s, 1); }, true},
        {"ZoomFlipAngular", [](float t, CCScene* s) { return CCTransitionZoomFlipAngular::create(t, s, 1); },
         true},
        {"Fade", [](float t, CCScene* s) { return CCTransitionFade::create(t, s); }, true},
        {"CrossFade", [](float t, CCScene* s) { return CCTransitionCrossFade::create(t, s); }, true},
        {"TurnOffTiles", [](float t, CCScene* s) { return CCTransitionTurnOffTiles::create(t, s); }, true},
        {"SplitCols", [](float t, CCScene* s) { return CCTransitionSplitCols::create(t, s); }, true},
        {"SplitRows", [](float t, CCScene* s) { return CCTransitionSplitRows::create(t, s); }, true},
        {"FadeTR", [](float t, CCScene* s) { return CCTransitionFadeTR::create(t, s); }, true},
        {"FadeBL", [](float t, CCScene* s) { return CCTransitionFadeBL::create(t, s); }, true},
        {"FadeUp", [](float t, CCScene* s) { return CCTransitionFadeUp::create(t, s); }, true},
        {"FadeDown", [](float t, CCScene* s) { return CCTransitionFadeDown::create(t, s); }, true},
        {"ProgressBase", [](float t, CCScene* s) { return CCTransitionProgress::create(t, s); }, false},
        {"ProgressRadialCCW", [](float t, CCScene* s) { return CCTransitionProgressRadialCCW::create(t, s); },
         true},
        {"ProgressRadialCW", [](float t, CCScene* s) { return CCTransitionProgressRadialCW::create(t, s); },
         true},
        {"ProgressHorizontal",
         [](float t, CCScene* s) { return CCTransitionProgressHorizontal::create(t, s); }, true},
        {"ProgressVertical", [](float t, CCScene* s) { return CCTransitionProgressVertical::create(t, s); },
         true},
        {"ProgressInOut", [](float t, CCScene* s) { return CCTransitionProgressInOut::create(t, s); }, true},
        {"ProgressOutIn", [](float t, CCScene* s) { return CCTransitionProgressOutIn::create(t, s); }, true},
        {"PageTurn", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, false); }, true},
        {"PageTurnBackwards", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, true); },
         true},
    };
}

// Turns node event codes into the labels used in the expected vectors. An unlisted code becomes
// "other" instead of being dropped, so an unexpected event still makes the comparison fail.
const char* eventName(int code) {
    switch (code) {
    case kCCNodeOnEnter:
        return "enter";
    case kCCNodeOnExit:
        return "exit";
    case kCCNodeOnEnterTransitionDidFinish:
        return "enterTransitionFinish";
    case kCCNodeOnExitTransitionDidStart:
        return "exitTransitionStart";
    case kCCNodeOnCleanup:
        return "cleanup";
    default:
        return "other";
    }
}

// gtest finds PrintTo by argument-dependent lookup when it prints a parameter. Failure messages
// therefore show the transition's name instead of the bytes of the struct.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class TransitionTest : public GLViewTest {
protected:
    // Installs the recording engine after the base SetUp and before any scene is made, so every
    // node event of the test is logged. It also selects the 2D projection for every test.
    void SetUp() override {
        GLViewTest::SetUp();
        // The kind that also receives the two transition events.
        m_script = RecordingScriptEngine::install(kScriptTypeOther);
        m_director->setProjection(kCCDirectorProjection2D);
    }
    // Releases the probe scenes before the base TearDown. It then purges the script engine
    // manager, so the recording engine installed in SetUp does not stay installed after the test.
    void TearDown() override {
        m_out.release();
        m_in.release();
        m_other.release();
        GLViewTest::TearDown();
        CCScriptEngineManager::purgeSharedManager();
    }

    // The life-cycle events the named scenes received since the last clear, as "out:enter".
    std::vector<std::string> sceneEvents() {
        // Walks the recorded executeNodeEvent calls in the order they were made and labels each by
        // the probe scene it targeted. Calls on any other object, such as the transition or a
        // child, are skipped. Callers compare the result as an exact ordered vector.
        std::vector<std::string> events;
        for (const auto& call : m_script->callsTo("executeNodeEvent")) {
            std::string who;
            if (call.object == m_out.scene)
                who = "out";
            else if (call.object == m_in.scene)
                who = "in";
            else if (call.object == m_other.scene)
                who = "other";
            else
                continue;
            // Visibility changes are left out so that the expected lists hold only life-cycle
            // events, whatever a given transition does with visibility.
            if (call.code == kCCNodeOnVisibilityChanged)
                continue;
            events.push_back(who + ":" + eventName(call.code));
        }
        return events;
    }

    // Actions still held by the action manager for a node and its children.
    unsigned int actionsUnder(CCNode* node) {
        // Adds the node's own running actions in the director's action manager to those of all its
        // descendants, recursively. For example, a fresh ProbeScene gives 1 (its spinner), and a
        // scene the director cleaned up gives 0.
        unsigned int count = m_director->getActionManager()->numberOfRunningActionsInTarget(node);
        if (CCArray* children = node->getChildren()) {
            CCObject* child = nullptr;
            // Every child is treated as a CCNode.
            CCARRAY_FOREACH(children, child) count += actionsUnder(static_cast<CCNode*>(child));
        }
        return count;
    }

    // Runs a fresh out probe scene and draws one frame so it becomes the running scene, with a
    // fresh in probe scene ready. A failed ASSERT here returns only from this helper, so the
    // calling test goes on.
    void startWithOutScene() {
        m_out = ProbeScene::make();
        m_in = ProbeScene::make();
        m_director->runWithScene(m_out.scene);
        frame();
        ASSERT_EQ(m_director->getRunningScene(), m_out.scene);
    }

    // After a transition was cut short: only the other scene runs, touches are on again, and the abandoned
    // in and out scenes hold no actions (the director cleaned them up).
    void expectOnlyTheOtherSceneRunning() {
        // The grid checks accept a scene with no grid or one whose grid is inactive. Either way
        // the scene is no longer drawn through a grid effect.
        ASSERT_EQ(m_director->getRunningScene(), m_other.scene);
        EXPECT_TRUE(m_other.scene->isRunning());
        EXPECT_FALSE(m_in.scene->isRunning());
        EXPECT_FALSE(m_out.scene->isRunning());
        EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
        EXPECT_EQ(actionsUnder(m_in.scene), 0u);
        EXPECT_EQ(actionsUnder(m_out.scene), 0u);
        EXPECT_FALSE(m_in.scene->getGrid() && m_in.scene->getGrid()->isActive()) << "a grid stayed on";
        EXPECT_FALSE(m_out.scene->getGrid() && m_out.scene->getGrid()->isActive()) << "a grid stayed on";
    }

    // Checks that a scene is back in the state of one no transition has touched. It is visible, at
    // the origin, with scale 1 and rotation 0, and its camera eye is at (0, 0, FLT_EPSILON).
    // FLT_EPSILON is also the radius that expectEye in the flip test divides by.
    void expectRestingScene(CCScene* scene, const char* which) {
        SCOPED_TRACE(which);
        EXPECT_TRUE(scene->isVisible());
        EXPECT_FLOAT_EQ(scene->getPositionX(), 0);
        EXPECT_FLOAT_EQ(scene->getPositionY(), 0);
        EXPECT_FLOAT_EQ(scene->getScaleX(), 1);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 1);
        EXPECT_FLOAT_EQ(scene->getRotation(), 0);
        float x, y, z;
        scene->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_FLOAT_EQ(x, 0);
        EXPECT_FLOAT_EQ(y, 0);
        EXPECT_FLOAT_EQ(z, FLT_EPSILON);
        EXPECT_FALSE(scene->getGrid() && scene->getGrid()->isActive()) << "still drawn through a grid";
    }

    // Recording engine from SetUp. Tests clear its log before each phase whose events they
    // compare.
    RecordingScriptEngine* m_script = nullptr;
    // Probe scenes the tests make as needed; TearDown releases all three. m_other is made only by
    // the two midway tests.
    ProbeScene m_out, m_in, m_other;
};

// Fixture with a TransitionCase parameter. Each TEST_P below runs once for every row of
// allTransitions().
class EachTransition : public TransitionTest, public ::testing::WithParamInterface<TransitionCase> {};

// One transition installed with replaceScene, from its start to the frame after its hand-over.
TEST_P(EachTransition, ReplaceSceneRunsToTheEndAndCleansUpTheOutScene) {
    const TransitionCase& c = GetParam();
    startWithOutScene();
    TouchDriver touches(*m_view);
    const float duration = 0.5f;
    // Retained so the checks after the hand-over still have a live object once the director lets
    // go of it. The release at the end balances this.
    CCTransitionScene* transition = c.make(duration, m_in.scene);
    ASSERT_NE(transition, nullptr);
    transition->retain();
    // Drops the events from starting the out scene, so the first comparison holds only what
    // replaceScene causes.
    m_script->clear();
    m_director->replaceScene(transition);

    frame();  // the director switches to the transition
    ASSERT_EQ(m_director->getRunningScene(), transition);
    // On the switch frame the out scene gets only exitTransitionStart and the in scene only enter.
    // Touch dispatch is off from this frame on.
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"out:exitTransitionStart", "in:enter"}));
    EXPECT_FALSE(m_director->getTouchDispatcher()->isDispatchEvents());
    // Both scenes run while the transition does.
    EXPECT_TRUE(m_out.scene->isRunning());
    EXPECT_TRUE(m_in.scene->isRunning());

    // Counts frames after the switch frame. The two spinner frames of animating cases count too,
    // so the duration bounds below include them.
    int frames = 0;
    if (c.animates) {
        // Both scenes' own actions go on while the transition runs.
        const float outTurn = m_out.spinner->getRotation();
        const float inTurn = m_in.spinner->getRotation();
        frame();
        frame();
        frames = 2;
        EXPECT_GT(m_out.spinner->getRotation(), outTurn);
        EXPECT_GT(m_in.spinner->getRotation(), inTurn);
    }

    int finishFrame = -1;
    // Capped at 200 frames so a transition that never hands over fails the ASSERT below instead of
    // hanging. The tap on every frame makes a touch that leaks into either probe layer show up in
    // began.
    while (m_director->getRunningScene() == transition && frames < 200) {
        touches.tap(0, 10, 10);
        frame();
        ++frames;
        // Subtracts the two spinners from all actions under the out scene, the in scene and the
        // transition. The first frame where this reaches 0 is the one in which the transition's
        // own animation actions all ended.
        unsigned int left = actionsUnder(m_out.scene) + actionsUnder(m_in.scene) + actionsUnder(transition) -
                            2 /* the two spinners */;
        if (finishFrame < 0 && left == 0) {
            finishFrame = frames;
            // finish() ran in this frame's action step: the hand-over waits for a later scheduler tick.
            EXPECT_EQ(m_director->getRunningScene(), transition);
        }
    }
    ASSERT_EQ(m_director->getRunningScene(), m_in.scene) << "the transition never ended";
    // The switch happens in the frame right after the one in which the animation called finish().
    EXPECT_EQ(frames, finishFrame + 1);
    // Bounds at 60 frames a second. With duration 0.5, frames must be at least 30 (30 / 60 = 0.5)
    // and at most int(0.5 * 60) + 4 = 34. The bare transitions get at most 3.
    if (c.animates) {
        EXPECT_GE(frames * (1.0f / 60), duration);
        EXPECT_LE(frames, static_cast<int>(duration * 60) + 4);
    } else {
        EXPECT_LE(frames, 3);
    }
    EXPECT_EQ(m_out.layer->began, 0) << "touches reached the out scene during the transition";
    EXPECT_EQ(m_in.layer->began, 0) << "touches reached the in scene during the transition";

    // exit of the out scene comes before enterTransitionFinish of the in scene, and cleanup of the
    // out scene comes last. That cleanup is what replaceScene does here and pushScene does not.
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"out:exitTransitionStart", "in:enter", "out:exit",
                                                       "in:enterTransitionFinish", "out:cleanup"}));
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
    // With dispatch back on, one tap reaches the in layer only: its count goes to 1 while the out
    // layer's stays 0.
    touches.tap(0, 10, 10);
    EXPECT_EQ(m_in.layer->began, 1);
    EXPECT_EQ(m_out.layer->began, 0);

    expectRestingScene(m_in.scene, "in scene");
    expectRestingScene(m_out.scene, "out scene");
    EXPECT_TRUE(m_in.scene->isRunning());
    EXPECT_FALSE(m_out.scene->isRunning());
    // Cleaned up: the out scene's own actions are gone; the in scene's go on.
    EXPECT_EQ(actionsUnder(m_out.scene), 0u);
    EXPECT_EQ(actionsUnder(m_in.scene), 1u);
    // Neither the fade layer tagged kSceneFade nor the radial node tagged kCCSceneRadial is still
    // a child of the finished transition.
    EXPECT_EQ(transition->getChildByTag(kSceneFade), nullptr);
    EXPECT_EQ(transition->getChildByTag(kCCSceneRadial), nullptr);
    EXPECT_FALSE(transition->getGrid() && transition->getGrid()->isActive());
    EXPECT_FALSE(transition->isRunning());

    // The in scene was entered once only, and nothing more happens to either scene later.
    frame();
    // Still the five events compared above, so the extra frame added none.
    EXPECT_EQ(sceneEvents().size(), 5u);
    // Balances the retain after creation.
    transition->release();
}

// Installed with pushScene the out scene stays on the stack uncleaned and comes back on pop.
TEST_P(EachTransition, PushSceneLeavesTheOutSceneUncleaned) {
    // A 0.25 s transition with up to 100 frames for the in scene to take over.
    const TransitionCase& c = GetParam();
    startWithOutScene();
    m_script->clear();
    m_director->pushScene(c.make(0.25f, m_in.scene));
    for (int i = 0; i < 100 && m_director->getRunningScene() != m_in.scene; ++i)
        frame();
    ASSERT_EQ(m_director->getRunningScene(), m_in.scene);
    // The expected list has no out:cleanup. The pushed-over scene stays second on the stack and
    // keeps its spinner action.
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"out:exitTransitionStart", "in:enter", "out:exit",
                                                       "in:enterTransitionFinish"}));
    EXPECT_EQ(m_director->getSceneStackSize(), 2u);
    EXPECT_FALSE(m_out.scene->isRunning());
    EXPECT_EQ(actionsUnder(m_out.scene), 1u) << "the pushed-over scene lost its actions";

    m_script->clear();
    // A plain pop with no transition. One frame later the in scene has exited and been cleaned up,
    // and the out scene receives enter and enterTransitionFinish.
    m_director->popScene();
    frame();
    EXPECT_EQ(m_director->getRunningScene(), m_out.scene);
    EXPECT_TRUE(m_out.scene->isRunning());
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"in:exitTransitionStart", "in:exit", "in:cleanup",
                                                       "out:enter", "out:enterTransitionFinish"}));
    // A temporary driver taps once, and only the restored out layer counts it.
    TouchDriver(*m_view).tap(0, 5, 5);
    EXPECT_EQ(m_out.layer->began, 1);
}

// Another replaceScene half-way through: the new scene runs, nothing else does, and the cut-short
// transition never takes the director back.
TEST_P(EachTransition, ReplacedMidwayLeavesNoSceneRunningOffScreen) {
    const TransitionCase& c = GetParam();
    startWithOutScene();
    // Made here so TearDown releases it.
    m_other = ProbeScene::make();
    // Ten frames into a 0.5 s transition. The bare transitions end within three frames, so for
    // them the in scene is already running here. Their earlier events are dropped by the clear
    // below, so the same checks hold.
    m_director->replaceScene(c.make(0.5f, m_in.scene));
    for (int i = 0; i < 10; ++i)
        frame();
    m_script->clear();
    m_director->replaceScene(m_other.scene);
    frame();
    expectOnlyTheOtherSceneRunning();
    expectRestingScene(m_in.scene, "in scene");
    // At least one node event arrived after the clear.
    EXPECT_EQ(m_script->countOf("executeNodeEvent") > 0, true);
    std::vector<std::string> events = sceneEvents();
    // Only counts are checked, not the full order. The new scene entered once, and the abandoned
    // in scene exited once and never got enterTransitionFinish.
    EXPECT_EQ(std::count(events.begin(), events.end(), "other:enter"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "in:exit"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "in:enterTransitionFinish"), 0);

    // Sixty more frames give a cut-short transition time to reach its end. A late hand-over from
    // it would make the running-scene check or the taps fail.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(m_director->getRunningScene(), m_other.scene);
    TouchDriver(*m_view).tap(0, 5, 5);
    EXPECT_EQ(m_other.layer->began, 1);
    EXPECT_EQ(m_in.layer->began, 0);
    EXPECT_EQ(m_out.layer->began, 0);
}

// A second transition started while the first runs: the first one's hand-over must not cut the second short.
TEST_P(EachTransition, ASecondTransitionMidwayEndsOnItsOwnScene) {
    const TransitionCase& c = GetParam();
    startWithOutScene();
    m_other = ProbeScene::make();
    m_director->replaceScene(c.make(0.5f, m_in.scene));
    // Five frames in, a MoveInL transition to the other scene replaces the one still running.
    for (int i = 0; i < 5; ++i)
        frame();
    CCTransitionScene* second = CCTransitionMoveInL::create(0.5f, m_other.scene);
    m_director->replaceScene(second);
    // Up to 200 frames for the second transition to hand over to its own scene.
    for (int i = 0; i < 200 && m_director->getRunningScene() != m_other.scene; ++i)
        frame();
    ASSERT_EQ(m_director->getRunningScene(), m_other.scene);
    // The extra frames let any late hand-over of the first transition happen before the checks.
    for (int i = 0; i < 30; ++i)
        frame();
    expectOnlyTheOtherSceneRunning();
    // The replacements left one scene on the stack, not a pile of transitions.
    EXPECT_EQ(m_director->getSceneStackSize(), 1u);
}

// The naming lambda returns the row's name, so each test reads as
// Transitions/EachTransition.<Test>/<name>. gtest accepts these names because each one holds only
// letters.
INSTANTIATE_TEST_SUITE_P(Transitions, EachTransition, ::testing::ValuesIn(allTransitions()),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             return info.param.name;
                         });

// Nothing has been run on the director before replaceScene. The fade must still end with the in
// scene running and touch dispatch on.
TEST_F(TransitionTest, WithoutARunningSceneTheOutSceneIsANewEmptyScene) {
    m_in = ProbeScene::make();
    CCTransitionScene* transition = CCTransitionFade::create(0.2f, m_in.scene);
    ASSERT_NE(transition, nullptr);
    m_director->replaceScene(transition);
    for (int i = 0; i < 60 && m_director->getRunningScene() != m_in.scene; ++i)
        frame();
    EXPECT_EQ(m_director->getRunningScene(), m_in.scene);
    EXPECT_TRUE(m_in.scene->isRunning());
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
}

// Each factory is called twice: with a null in scene and with the running out scene. Both calls
// must return nullptr and print their message on stdout. Each CaptureStdout is paired with a
// GetCapturedStdout before the next capture starts.
TEST_F(TransitionTest, RefusesANullOrRunningInScene) {
    startWithOutScene();
    // The in scene is never run here: its cleanup lets the action manager drop its spinner.
    m_in.scene->cleanup();
    struct Refusal {
        const char* name;
        std::function<CCObject*(CCScene*)> make;
    };
    const Refusal refusals[] = {
        {"Scene", [](CCScene* s) { return CCTransitionScene::create(1, s); }},
        {"Oriented", [](CCScene* s) { return CCTransitionSceneOriented::create(1, s, 0); }},
        {"FlipX", [](CCScene* s) { return CCTransitionFlipX::create(1, s, 0); }},
        {"Fade", [](CCScene* s) { return CCTransitionFade::create(1, s, ccc3(1, 2, 3)); }},
        {"MoveInL", [](CCScene* s) { return CCTransitionMoveInL::create(1, s); }},
        {"CrossFade", [](CCScene* s) { return CCTransitionCrossFade::create(1, s); }},
        {"TurnOffTiles", [](CCScene* s) { return CCTransitionTurnOffTiles::create(1, s); }},
        {"ProgressRadialCW", [](CCScene* s) { return CCTransitionProgressRadialCW::create(1, s); }},
        {"PageTurn", [](CCScene* s) { return CCTransitionPageTurn::create(1, s, true); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ::testing::internal::CaptureStdout();
        // The Refusal factories return CCObject*, so nullptr can be compared whatever class each
        // create function returns.
        EXPECT_EQ(r.make(nullptr), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("no incoming scene given"),
                  std::string::npos);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(r.make(m_out.scene), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("the incoming scene is the running scene"),
                  std::string::npos);
    }
}

// Reads what a scene transition draws, frame by frame: red out scene, blue in scene, a green fade.
TEST_F(TransitionTest, FadeGoesThroughItsColourOnScreen) {
    // Plain scenes with full-screen colour layers, retained through m_out and m_in so TearDown
    // releases them. Their layer and spinner fields stay null and are not used.
    m_out.scene = CCScene::create();
    m_out.scene->retain();
    m_out.scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    m_in.scene = CCScene::create();
    m_in.scene->retain();
    m_in.scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
    m_director->runWithScene(m_out.scene);
    frame();
    // Reads the RGBA pixel at the middle of the frame.
    auto centre = [this] { return pixelAt(m_frameWidth / 2, m_frameHeight / 2); };
    EXPECT_EQ(centre(), (std::vector<uint8_t>{255, 0, 0, 255}));

    // A 1 s fade through green. The screen goes from red to green during the first half and from
    // green to blue during the second.
    CCTransitionFade* fade = CCTransitionFade::create(1.0f, m_in.scene, ccc3(0, 255, 0));
    fade->retain();
    m_director->replaceScene(fade);
    frame();  // switch: the layer's actions start
    // The fade's colour layer is a child of the transition tagged kSceneFade, at z order 2.
    CCNode* layer = fade->getChildByTag(kSceneFade);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 2);
    frame();  // first step of the fade: opacity 0
    EXPECT_EQ(centre(), (std::vector<uint8_t>{255, 0, 0, 255}));

    // Elapsed fade time after each 0.1 s frame, and the colour expected at the centre.
    auto mix = [](int from, int to, int alpha) { return (from * (255 - alpha) + to * alpha) / 255; };
    // Each frame(0.1) adds 0.1 s. In the first half, alpha rises as 255 * elapsed / 0.5 over red.
    // At step 2 that is int(255 * 0.4) = 102, so the expected pixel is (153, 102, 0). In the
    // second half, alpha falls over blue. At step 7 it is about 153, so the expected pixel is
    // about (0, 153, 102).
    for (int step = 1; step <= 9; ++step) {
        frame(0.1);
        float elapsed = step * 0.1f;
        SCOPED_TRACE("elapsed " + std::to_string(elapsed));
        std::vector<uint8_t> p = centre();
        if (step == 5) {
            EXPECT_EQ(p, (std::vector<uint8_t>{0, 255, 0, 255})) << "not fully covered half-way";
            saveFrame("fade_half_way");
            continue;
        }
        int alpha = step < 5 ? static_cast<int>(255 * (elapsed / 0.5f))
                             : static_cast<int>(255 * (1 - (elapsed - 0.5f) / 0.5f));
        int red = step < 5 ? 255 : 0;
        int blue = step < 5 ? 0 : 255;
        // The tolerance of 3 absorbs float truncation of alpha and rounding in blending.
        EXPECT_NEAR(p[0], mix(red, 0, alpha), 3);
        EXPECT_NEAR(p[1], mix(0, 255, alpha), 3);
        EXPECT_NEAR(p[2], mix(blue, 0, alpha), 3);
        if (step == 3)
            saveFrame("fade_towards_green");
    }
    // Three more frames take the fade past its 1 s end. Only the blue in scene then shows, and the
    // fade layer is gone.
    for (int i = 0; i < 3; ++i)
        frame(0.1);
    EXPECT_EQ(m_director->getRunningScene(), m_in.scene);
    EXPECT_EQ(centre(), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    fade->release();
}

// The flips turn the out scene through its quarter turn from angle Z 0, then the in scene through the last
// quarter from its own start angle, at the azimuths of each class.
TEST_F(TransitionTest, FlipsTurnEachSceneThroughItsQuarterTurn) {
    // One flip row. The orientation argument comes with the expected angles: angleZ where the in
    // scene's turn starts, deltaZ for each quarter turn, and the azimuths of the in and out
    // scenes.
    struct Flip {
        const char* name;
        std::function<CCTransitionScene*(float, CCScene*, int)> make;
        int orientation;
        float angleZ, deltaZ, inAngleX, outAngleX;
    };
    const Flip flips[] = {
        {"FlipX right over", [](float t, CCScene* s, int o) { return CCTransitionFlipX::create(t, s, o); }, 1,
         270, 90, 0, 0},
        {"FlipX left over", [](float t, CCScene* s, int o) { return CCTransitionFlipX::create(t, s, o); }, 0,
         90, -90, 0, 0},
        {"FlipY up over", [](float t, CCScene* s, int o) { return CCTransitionFlipY::create(t, s, o); }, 0,
         270, 90, 90, 90},
        {"FlipY down over", [](float t, CCScene* s, int o) { return CCTransitionFlipY::create(t, s, o); }, 1,
         90, -90, 90, 90},
        {"FlipAngular right over",
         [](float t, CCScene* s, int o) { return CCTransitionFlipAngular::create(t, s, o); }, 1, 270, 90, -45,
         45},
        {"ZoomFlipX left over",
         [](float t, CCScene* s, int o) { return CCTransitionZoomFlipX::create(t, s, o); }, 0, 90, -90, 0, 0},
        {"ZoomFlipY up over",
         [](float t, CCScene* s, int o) { return CCTransitionZoomFlipY::create(t, s, o); }, 0, 270, 90, 90,
         90},
        {"ZoomFlipAngular left over",
         [](float t, CCScene* s, int o) { return CCTransitionZoomFlipAngular::create(t, s, o); }, 0, 90, -90,
         -45, 45},
    };
    // Divides the eye position by FLT_EPSILON and compares it with the unit vector for polar angle
    // angleZ and azimuth angleX: (sin z cos x, sin z sin x, cos z). For example, z 45 and x 0 give
    // (0.707, 0, 0.707).
    auto expectEye = [](CCScene* scene, float angleZ, float angleX) {
        const double rad = M_PI / 180;
        float x, y, z;
        scene->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_NEAR(x / FLT_EPSILON, std::sin(angleZ * rad) * std::cos(angleX * rad), 1e-3);
        EXPECT_NEAR(y / FLT_EPSILON, std::sin(angleZ * rad) * std::sin(angleX * rad), 1e-3);
        EXPECT_NEAR(z / FLT_EPSILON, std::cos(angleZ * rad), 1e-3);
    };
    CCScene* current = CCScene::create();
    m_director->runWithScene(current);
    frame();
    for (const Flip& f : flips) {
        SCOPED_TRACE(f.name);
        CCScene* next = CCScene::create();
        m_director->replaceScene(f.make(1.0f, next, f.orientation));
        frame();  // switch
        // Right after the switch the in scene is hidden.
        EXPECT_FALSE(next->isVisible());
        // frame(0) starts the actions at zero elapsed time, so frame(0.25) then puts the 1 s flip
        // exactly a quarter through.
        frame(0);     // first step
        frame(0.25);  // a quarter through: the out scene half-way through its turn
        // Half of the out scene's quarter turn. For deltaZ 90 the eye is at polar angle 45.
        expectEye(current, f.deltaZ / 2, f.outAngleX);
        EXPECT_FALSE(next->isVisible());
        // Now at 0.75 s, half-way through the in scene's turn. For "FlipX right over" that is 270
        // + 45 = 315 degrees, so the eye is at about (-0.707, 0, 0.707).
        frame(0.5);  // three quarters: the in scene half-way through its turn
        EXPECT_TRUE(next->isVisible());
        EXPECT_FALSE(current->isVisible());
        expectEye(next, f.angleZ + f.deltaZ / 2, f.inAngleX);
        for (int i = 0; i < 40 && m_director->getRunningScene() != next; ++i)
            frame();
        ASSERT_EQ(m_director->getRunningScene(), next);
        // The in scene becomes the next row's out scene, so each row starts from the scene the
        // previous flip left running.
        current = next;
    }
}

// Notes its name each time it is drawn.
class DrawProbe : public CCNode {
public:
    // Gives the probe a 1 x 1 content size. The log pointer is not owned and must outlive every
    // draw of the probe.
    static DrawProbe* create(const char* name, std::vector<std::string>* log) {
        auto* probe = new DrawProbe();
        probe->init();
        probe->setContentSize(CCSize(1, 1));
        probe->m_name = name;
        probe->m_log = log;
        probe->autorelease();
        return probe;
    }
    // Appends on every draw. Within one frame, the log order shows which scene was drawn first and
    // which on top.
    void draw() override { m_log->push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

// The slide-ins move both scenes by the window size less half a point and draw the in scene on top only
// when it comes from the right or the bottom.
TEST_F(TransitionTest, SlideInsMoveByHalfAPointLessThanTheWindowInTheirDrawingOrder) {
    struct Slide {
        const char* name;
        Factory make;
        // Multiples of (window size - 0.5). A start of 1 on x with a 480-point-wide window would
        // be 479.5.
        float startX, startY;  // in window sizes less half a point
        bool inOnTop;
    };
    const Slide slides[] = {
        {"L", [](float t, CCScene* sc) { return CCTransitionSlideInL::create(t, sc); }, -1, 0, false},
        {"R", [](float t, CCScene* sc) { return CCTransitionSlideInR::create(t, sc); }, 1, 0, true},
        {"T", [](float t, CCScene* sc) { return CCTransitionSlideInT::create(t, sc); }, 0, 1, false},
        {"B", [](float t, CCScene* sc) { return CCTransitionSlideInB::create(t, sc); }, 0, -1, true},
    };
    std::vector<std::string> drawn;
    CCScene* current = CCScene::create();
    current->addChild(DrawProbe::create("first", &drawn));
    m_director->runWithScene(current);
    frame();
    const CCSize s = m_director->getWinSize();
    for (const Slide& slide : slides) {
        SCOPED_TRACE(slide.name);
        CCScene* next = CCScene::create();
        next->addChild(DrawProbe::create(slide.name, &drawn));
        m_director->replaceScene(slide.make(1.0f, next));
        // Cleared after replaceScene so the log holds only the switch frame's draws.
        drawn.clear();
        frame();
        EXPECT_FLOAT_EQ(next->getPositionX(), slide.startX * (s.width - 0.5f));
        EXPECT_FLOAT_EQ(next->getPositionY(), slide.startY * (s.height - 0.5f));
        // One draw from each scene's probe. The later draw is on top, and it must be the in scene
        // exactly for R and B.
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1] == slide.name, slide.inOnTop) << drawn[0] << " then " << drawn[1];

        // Then 0.3 s into the 1 s slide.
        frame();
        frame(0.3);
        // Both scenes move together, one window less half a point apart.
        EXPECT_NE(next->getPositionX() + next->getPositionY(),
                  slide.startX * (s.width - 0.5f) + slide.startY * (s.height - 0.5f));
        // The two scenes keep a fixed gap. For L, the in scene starts at -(w - 0.5) with the out
        // scene at 0, so current - next stays w - 0.5 while both move.
        EXPECT_NEAR(current->getPositionX() - next->getPositionX(), -slide.startX * (s.width - 0.5f), 1e-3);
        EXPECT_NEAR(current->getPositionY() - next->getPositionY(), -slide.startY * (s.height - 0.5f), 1e-3);
        // Up to 80 frames for the hand-over, after which the in scene becomes the next row's out
        // scene.
        for (int i = 0; i < 80 && m_director->getRunningScene() != next; ++i)
            frame();
        ASSERT_EQ(m_director->getRunningScene(), next);
        current = next;
    }
}

// The cross-fade shows frozen snapshots: the out scene's red fades away over the in scene's blue, neither
// scene is drawn while it runs, and a change to a scene during the fade does not show.
TEST_F(TransitionTest, CrossFadeBlendsSnapshotsOfBothScenes) {
    std::vector<std::string> drawn;
    m_out.scene = CCScene::create();
    m_out.scene->retain();
    m_out.scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    m_out.scene->addChild(DrawProbe::create("out", &drawn));
    m_in.scene = CCScene::create();
    m_in.scene->retain();
    // Kept so its colour can be changed during the fade, to prove the snapshot is frozen.
    CCLayerColor* inLayer = CCLayerColor::create(ccc4(0, 0, 255, 255));
    m_in.scene->addChild(inLayer);
    m_in.scene->addChild(DrawProbe::create("in", &drawn));
    m_director->runWithScene(m_out.scene);
    frame();
    auto centre = [this] { return pixelAt(m_frameWidth / 2, m_frameHeight / 2); };

    CCTransitionCrossFade* fade = CCTransitionCrossFade::create(1.0f, m_in.scene);
    ASSERT_NE(fade, nullptr);
    fade->retain();
    m_director->replaceScene(fade);
    // Cleared after replaceScene so only the switch frame's draws are logged: the in scene first,
    // then the out scene.
    drawn.clear();
    frame();  // switch: each scene is drawn once, into its snapshot
    EXPECT_EQ(drawn, (std::vector<std::string>{"in", "out"}));
    CCNode* layer = fade->getChildByTag(kSceneFade);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 2);
    // After the switch and after the zero step, the out snapshot is fully opaque, so the screen is
    // still red.
    EXPECT_EQ(centre(), (std::vector<uint8_t>{255, 0, 0, 255}));
    frame(0);  // first step of the fade: opacity 255
    EXPECT_EQ(centre(), (std::vector<uint8_t>{255, 0, 0, 255}));
    drawn.clear();
    // Turned green now, the live in scene would show green; the snapshot keeps it blue.
    inLayer->setColor(ccc3(0, 255, 0));
    // Each frame(0.25) lowers the out snapshot's alpha by a quarter. At step 1 alpha is int(255 *
    // 0.75) = 191, so the expected pixel is about (191, 0, 64). At step 3 alpha is 63, giving
    // about (63, 0, 192).
    for (int step = 1; step <= 3; ++step) {
        frame(0.25);
        SCOPED_TRACE("step " + std::to_string(step));
        int alpha = static_cast<int>(255 * (1 - step * 0.25f));
        std::vector<uint8_t> p = centre();
        EXPECT_NEAR(p[0], alpha, 3);
        EXPECT_NEAR(p[1], 0, 3);
        EXPECT_NEAR(p[2], 255 - alpha, 3);
        if (step == 2)
            saveFrame("cross_fade_half_way");
    }
    // No scene draw was logged from the colour change through step 3, so only the snapshots were
    // shown.
    EXPECT_TRUE(drawn.empty()) << "a scene was drawn during the cross-fade";
    EXPECT_TRUE(m_out.scene->isVisible());
    // At most three more quarter-second frames end the fade.
    for (int i = 0; i < 3 && m_director->getRunningScene() != m_in.scene; ++i)
        frame(0.25);
    ASSERT_EQ(m_director->getRunningScene(), m_in.scene);
    // After the hand-over the live in scene draws, now showing the green set during the fade.
    EXPECT_EQ(centre(), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    fade->release();
}

// A window too large for a render texture leaves nothing to fade: the cross-fade ends at once.
TEST_F(TransitionTest, CrossFadeWithoutSnapshotsEndsAtOnce) {
    startWithOutScene();
    CCTransitionCrossFade* fade = CCTransitionCrossFade::create(1.0f, m_in.scene);
    ASSERT_NE(fade, nullptr);
    m_director->replaceScene(fade);
    // The huge window size is set only for the switch frame and restored straight after. The rest
    // of the test runs at the normal size.
    const CCSize window = m_director->getWinSize();
    m_director->setWinSize(CCSize(1.0e6f, 1.0e6f));
    ::testing::internal::CaptureStdout();
    frame();  // switch: no render texture can be made
    std::string log = ::testing::internal::GetCapturedStdout();
    m_director->setWinSize(window);
    EXPECT_NE(log.find("Render texture:"), std::string::npos) << log;
    // No fade layer was added, and the transition must still hand over within three frames.
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    for (int i = 0; i < 3 && m_director->getRunningScene() != m_in.scene; ++i)
        frame();
    ASSERT_EQ(m_director->getRunningScene(), m_in.scene);
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
    expectRestingScene(m_in.scene, "in scene");
    // Touch dispatch is back on, and the in layer takes the tap.
    TouchDriver(*m_view).tap(0, 5, 5);
    EXPECT_EQ(m_in.layer->began, 1);
}

// The tile and page-turn grids follow the window's shape, on the node the transition gives them to.
TEST_F(TransitionTest, GridTransitionsSizeTheirGridsFromTheWindow) {
    struct GridCase {
        const char* name;
        Factory make;
        const char* holder;  // "out", "in" or "transition"
        // Expected grid sizes for 640 x 960, 960 x 640 and 100 x 100 windows. The tile rows keep
        // 12 rows and scale columns by width over height: 12 * 640 / 960 = 8, 12 * 960 / 640 = 18
        // and 12 * 1 = 12.
        CCSize portrait, landscape, square;
    };
    const GridCase cases[] = {
        {"TurnOffTiles", [](float t, CCScene* s) { return CCTransitionTurnOffTiles::create(t, s); }, "out",
         CCSize(8, 12), CCSize(18, 12), CCSize(12, 12)},
        {"FadeTR", [](float t, CCScene* s) { return CCTransitionFadeTR::create(t, s); }, "out", CCSize(8, 12),
         CCSize(18, 12), CCSize(12, 12)},
        {"FadeBL", [](float t, CCScene* s) { return CCTransitionFadeBL::create(t, s); }, "out", CCSize(8, 12),
         CCSize(18, 12), CCSize(12, 12)},
        {"FadeUp", [](float t, CCScene* s) { return CCTransitionFadeUp::create(t, s); }, "out", CCSize(8, 12),
         CCSize(18, 12), CCSize(12, 12)},
        {"FadeDown", [](float t, CCScene* s) { return CCTransitionFadeDown::create(t, s); }, "out",
         CCSize(8, 12), CCSize(18, 12), CCSize(12, 12)},
        {"PageTurn", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, false); }, "out",
         CCSize(12, 16), CCSize(16, 12), CCSize(12, 16)},
        {"PageTurnBackwards", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, true); },
         "in", CCSize(12, 16), CCSize(16, 12), CCSize(12, 16)},
        {"SplitCols", [](float t, CCScene* s) { return CCTransitionSplitCols::create(t, s); }, "transition",
         CCSize(3, 1), CCSize(3, 1), CCSize(3, 1)},
        {"SplitRows", [](float t, CCScene* s) { return CCTransitionSplitRows::create(t, s); }, "transition",
         CCSize(1, 3), CCSize(1, 3), CCSize(1, 3)},
    };
    // The real window size, restored after each run's first step.
    const CCSize window = m_director->getWinSize();
    for (const GridCase& c : cases) {
        for (int shape = 0; shape < 3; ++shape) {
            const CCSize win = shape == 0   ? CCSize(640, 960)
                               : shape == 1 ? CCSize(960, 640)
                                            : CCSize(100, 100);
            const CCSize expected = shape == 0 ? c.portrait : shape == 1 ? c.landscape : c.square;
            SCOPED_TRACE(std::string(c.name) + (shape == 0   ? " portrait"
                                                : shape == 1 ? " landscape"
                                                             : " square"));
            // A new out scene each run. The first run has nothing running and uses runWithScene;
            // later runs replace the previous in scene without a transition.
            CCScene* out = CCScene::create();
            if (m_director->getRunningScene())
                m_director->replaceScene(out);
            else
                m_director->runWithScene(out);
            frame();
            CCScene* in = CCScene::create();
            // Set before creating and starting the transition, so the grid is built for this
            // shape.
            m_director->setWinSize(win);
            CCTransitionScene* transition = c.make(1.0f, in);
            ASSERT_NE(transition, nullptr);
            m_director->replaceScene(transition);
            frame();   // switch
            frame(0);  // first step: the effect starts
            // Picks the node named by the row's holder string.
            CCNode* holder = std::string(c.holder) == "out"  ? static_cast<CCNode*>(out)
                             : std::string(c.holder) == "in" ? static_cast<CCNode*>(in)
                                                             : static_cast<CCNode*>(transition);
            ASSERT_NE(holder->getGrid(), nullptr);
            CCGridBase* grid = holder->getGrid();
            // Retained so its active flag can still be read after the transition ends. The release
            // after the check balances this.
            grid->retain();
            EXPECT_TRUE(grid->isActive());
            EXPECT_EQ(holder->getGrid()->getGridSize().width, expected.width);
            EXPECT_EQ(holder->getGrid()->getGridSize().height, expected.height);
            // Only the holder has a grid; the other two nodes have none.
            for (CCNode* other :
                 {static_cast<CCNode*>(out), static_cast<CCNode*>(in), static_cast<CCNode*>(transition)})
                if (other != holder)
                    EXPECT_EQ(other->getGrid(), nullptr);
            m_director->setWinSize(window);
            // Frames of 0.05 s, up to 100 of them (5 s), for the 1 s transition to hand over.
            for (int i = 0; i < 100 && m_director->getRunningScene() != in; ++i)
                frame(0.05);
            ASSERT_EQ(m_director->getRunningScene(), in);
            EXPECT_FALSE(grid->isActive()) << "the grid was not stopped at the end";
            grid->release();
        }
    }
}

// One family at a time, midway: the out scene (red) and the in scene (blue) show as each family cuts the
// picture; at the end only blue.
TEST_F(TransitionTest, EachFamilyCutsThePictureMidway) {
    struct Family {
        const char* name;
        Factory make;
        // When to look, and which of red, blue and black must show then.
        float at;
        bool red, blue, black;
    };
    // The split rows look at 0.35 s and 0.65 s, one on each side of the half-way point, where
    // black gaps show between the parts.
    const Family families[] = {
        {"turn_off_tiles", [](float t, CCScene* s) { return CCTransitionTurnOffTiles::create(t, s); }, 0.5f,
         true, true, false},
        // The split shows one scene at a time: the out scene's columns part, then the in scene's close.
        {"split_cols_early", [](float t, CCScene* s) { return CCTransitionSplitCols::create(t, s); }, 0.35f,
         true, false, true},
        {"split_rows_late", [](float t, CCScene* s) { return CCTransitionSplitRows::create(t, s); }, 0.65f,
         false, true, true},
        {"fade_tr", [](float t, CCScene* s) { return CCTransitionFadeTR::create(t, s); }, 0.5f, true, true,
         false},
        {"progress_radial_cw", [](float t, CCScene* s) { return CCTransitionProgressRadialCW::create(t, s); },
         0.5f, true, true, false},
        {"progress_in_out", [](float t, CCScene* s) { return CCTransitionProgressInOut::create(t, s); }, 0.5f,
         true, true, false},
        {"page_turn", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, false); }, 0.5f,
         true, true, false},
        {"page_turn_backwards", [](float t, CCScene* s) { return CCTransitionPageTurn::create(t, s, true); },
         0.5f, true, true, false},
    };
    // Each family starts from a new red out scene and ends on a blue in scene, which the next row
    // replaces.
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        CCScene* out = CCScene::create();
        out->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
        if (m_director->getRunningScene())
            m_director->replaceScene(out);
        else
            m_director->runWithScene(out);
        frame();
        CCScene* in = CCScene::create();
        in->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
        CCTransitionScene* transition = f.make(1.0f, in);
        m_director->replaceScene(transition);
        frame();  // switch
        // Only the radial wipes are checked here. The live out scene is hidden, and the node
        // tagged kCCSceneRadial is at z order 2.
        if (std::string(f.name).rfind("progress_radial", 0) == 0) {
            EXPECT_FALSE(out->isVisible()) << "the live out scene shows beside its snapshot";
            CCNode* wipe = transition->getChildByTag(kCCSceneRadial);
            ASSERT_NE(wipe, nullptr);
            EXPECT_EQ(wipe->getZOrder(), 2);
        }
        frame(0);  // first step
        // After the zero step, this puts the 1 s transition at f.at seconds.
        frame(f.at);
        int red = 0, blue = 0, black = 0;
        // Samples every fourth pixel starting at (2, 2). A pixel counts as red when R > 200 and B
        // < 50, as blue the other way round, and as black when all three channels are below 30.
        // The count must exceed 10 for a colour to be present.
        for (int y = 2; y < m_frameHeight; y += 4) {
            for (int x = 2; x < m_frameWidth; x += 4) {
                std::vector<uint8_t> p = pixelAt(x, y);
                if (p[0] > 200 && p[2] < 50)
                    ++red;
                if (p[2] > 200 && p[0] < 50)
                    ++blue;
                if (p[0] < 30 && p[1] < 30 && p[2] < 30)
                    ++black;
            }
        }
        saveFrame(std::string("transition_") + f.name + "_midway");
        // Red and blue must match the row both ways, present or absent. Black is required only
        // where the row expects it and never forbidden.
        EXPECT_EQ(red > 10, f.red) << red;
        EXPECT_EQ(blue > 10, f.blue) << blue;
        if (f.black)
            EXPECT_GT(black, 10);
        // Frames of 0.1 s, up to 60 of them, for the hand-over.
        for (int i = 0; i < 60 && m_director->getRunningScene() != in; ++i)
            frame(0.1);
        ASSERT_EQ(m_director->getRunningScene(), in);
        // One more frame after the hand-over, then the centre and a near-corner pixel must both
        // show the in scene's blue.
        frame();
        EXPECT_EQ(pixelAt(m_frameWidth / 2, m_frameHeight / 2), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(pixelAt(3, 3), (std::vector<uint8_t>{0, 0, 255, 255}));
    }
}

}  // namespace
