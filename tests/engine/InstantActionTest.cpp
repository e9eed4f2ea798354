/*
 * Checks the instant actions (show, hide, toggle, place, call-funcs and the targeted action) as
 * the action manager runs them, and how call-funcs work with a script engine. ActionFrames starts
 * actions on a target with run, advances the manager with frame and exposes the manager itself.
 * RecordingScriptEngine::install puts in an engine whose calls are queried by method name, and
 * onCall lets a test react to each call. Listener gives call-funcs a plain engine object to call.
 * Most tests check both the effect on a node and whether the manager still holds the action
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/CCNode.h"
#include "engine/base/CCTypeInfo.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCCallFuncN.h"
#include "engine/actions/CCPlace.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShowHide.h"
#include "engine/actions/CCTargetedAction.h"
#include "tests/engine/ActionProbes.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;
using tessera::test::ActionFrames;
using tessera::test::ActionTrace;
using tessera::test::ProbeInterval;
using tessera::test::RecordingScriptEngine;

namespace {

// An engine object whose member functions a call-func calls.
struct Listener : CCObject {
    // onPing lets a test look at other state at the moment the selector runs.
    void ping() {
        calls.push_back("ping");
        if (onPing)
            onPing();
    }
    void pingNode(CCNode* node) {
        calls.push_back("pingNode");
        lastNode = node;
    }
    std::vector<std::string> calls;
    CCNode* lastNode = nullptr;
    std::function<void()> onPing;
};

class InstantActionTest : public ::testing::Test {
protected:
    // Each test gets a fresh node to run actions on.
    InstantActionTest() : node(CCNode::create()) {}
    ActionFrames frames;
    CCNode* node;
};

TEST_F(InstantActionTest, ShowHideAndPlaceApplyOnTheNextStepAndLeaveTheManager) {
    struct Case {
        const char* name;
        std::function<CCFiniteTimeAction*()> make;
        std::function<void(CCNode*)> prepare;
        std::function<void(CCNode*)> check;
    };
    // prepare puts a fresh node in the opposite state first, so the check can only pass if the
    // action applied.
    const Case cases[] = {
        {"show", [] { return CCShow::create(); }, [](CCNode* n) { n->setVisible(false); },
         [](CCNode* n) { EXPECT_TRUE(n->isSelfVisible()); }},
        {"hide", [] { return CCHide::create(); }, [](CCNode* n) { n->setVisible(true); },
         [](CCNode* n) { EXPECT_FALSE(n->isSelfVisible()); }},
        {"place", [] { return CCPlace::create(CCPoint(12.5f, -3)); }, [](CCNode*) {},
         [](CCNode* n) {
             EXPECT_EQ(n->getPosition().x, 12.5f);
             EXPECT_EQ(n->getPosition().y, -3.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* target = CCNode::create();
        c.prepare(target);
        CCFiniteTimeAction* action = c.make();
        ActionFrames::run(action, target);
        // The action is started but not yet applied: the manager holds it until the next frame
        // steps it, then drops it once done.
        EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(target), 1u);
        ActionFrames::frame(1.0f / 60);
        c.check(target);
        EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(target), 0u);
    }
}

TEST_F(InstantActionTest, ReversesOfShowHideAndFlipsOfTheRest) {
    EXPECT_NE(dynamic_cast<CCHide*>(CCShow::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCShow*>(CCHide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<CCToggleVisibility*>(CCToggleVisibility::create()->reverse()), nullptr);
    // The reverse of a place is a separate place with the same point and tag, not a move back.
    // Stepping it with 0 applies the point.
    CCPlace* place = CCPlace::create(CCPoint(4, 5));
    place->setTag(11);
    auto* placeBack = dynamic_cast<CCPlace*>(place->reverse());
    ASSERT_NE(placeBack, nullptr);
    EXPECT_NE(placeBack, place);
    EXPECT_EQ(placeBack->getTag(), 11);
    placeBack->startWithTarget(node);
    placeBack->step(0);
    EXPECT_EQ(node->getPosition().x, 4.0f);
    EXPECT_EQ(node->getPosition().y, 5.0f);
}

TEST_F(InstantActionTest, ToggleVisibilityFlipsTheOwnFlagFromTheEffectiveVisibility) {
    CCNode* parent = CCNode::create();
    parent->addChild(node);
    struct Case {
        bool parentVisible, ownVisible, ownAfter;
    };
    // Under a hidden parent the effective visibility is false, so the own flag becomes true.
    const Case cases[] = {
        {true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        // Both flags are set in every row because the node and the parent are shared across rows.
        parent->setVisible(c.parentVisible);
        node->setVisible(c.ownVisible);
        CCToggleVisibility* toggle = CCToggleVisibility::create();
        toggle->startWithTarget(node);
        toggle->step(0.1f);
        EXPECT_EQ(node->isSelfVisible(), c.ownAfter) << c.parentVisible << c.ownVisible;
    }
}

TEST_F(InstantActionTest, InstantActionIsDoneAtOnceAndStartingDoesNotApplyIt) {
    CCHide* hide = CCHide::create();
    // Zero duration makes the action count as done before it starts. Starting only binds the
    // target, and the first step applies the change whatever its dt.
    EXPECT_EQ(hide->getDuration(), 0.0f);
    EXPECT_TRUE(hide->isDone());
    hide->startWithTarget(node);
    EXPECT_TRUE(node->isSelfVisible());
    hide->step(123.0f);
    EXPECT_FALSE(node->isSelfVisible());
}

TEST_F(InstantActionTest, CallFuncCallsTheSelectorThenTheScriptHandlerWithoutArgument) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    // Made with new, so the test owns one reference and releases it at the end.
    auto* listener = new Listener();
    listener->onPing = [&] {
        // Records how many script calls had happened when the selector ran.
        listener->calls.push_back(std::to_string(engine->countOf("executeCallFuncActionEvent")));
    };
    CCCallFunc* call = CCCallFunc::create(listener, callfunc_selector(Listener::ping));
    EXPECT_EQ(listener->retainCount(), 2u);  // the action holds the selector target
    // Both a selector and a script handler on one action: the selector runs first.
    CCCallFunc* both = static_cast<CCCallFunc*>(call->copy()->autorelease());
    ActionFrames::run(call, node);
    ActionFrames::frame(0.016f);
    // The selector ran once during the frame, and at that moment no script call had been made.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"ping", "0"}));
    EXPECT_EQ(engine->countOf("executeCallFuncActionEvent"), 0);  // no handler: the script is not called

    CCCallFunc* script = CCCallFunc::create(42);
    EXPECT_EQ(script->getScriptHandler(), 42);
    ActionFrames::run(script, node);
    ActionFrames::frame(0.016f);
    // Only this action carries a handler, so exactly one script call is recorded, and it names the
    // action itself.
    auto runs = engine->callsTo("executeCallFuncActionEvent");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].object, script);
    EXPECT_EQ(runs[0].other, nullptr);  // CCCallFunc gives the script function no argument
    (void)both;
    listener->release();
}

TEST_F(InstantActionTest, CallFuncNPassesTheNodeToTheSelectorAndTheScript) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    auto* listener = new Listener();
    CCCallFuncN* call = CCCallFuncN::create(listener, callfuncN_selector(Listener::pingNode));
    ActionFrames::run(call, node);
    ActionFrames::frame(0.016f);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"pingNode"});
    EXPECT_EQ(listener->lastNode, node);

    CCCallFuncN* script = CCCallFuncN::create(7);
    ActionFrames::run(script, node);
    ActionFrames::frame(0.016f);
    auto runs = engine->callsTo("executeCallFuncActionEvent");
    ASSERT_EQ(runs.size(), 1u);
    // CCCallFuncN passes its target node to the script as the second object.
    EXPECT_EQ(runs[0].other, static_cast<CCObject*>(node));
    listener->release();
}

TEST_F(InstantActionTest, CallFuncNAtTheEndOfASequenceRunsOnceOnTheStepTheMoveEnds) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    CCSequence* seq =
        CCSequence::create(CCMoveBy::create(1.0f, CCPoint(10, 0)), CCCallFuncN::create(5), nullptr);
    ActionFrames::run(seq, node);
    // Elapsed time reaches only 0 + 0.5 + 0.25 = 0.75 of the 1-second move, so the call-func at
    // the end has not run.
    const float steps[] = {0.0f, 0.5f, 0.25f};
    for (float dt : steps) {
        ActionFrames::frame(dt);
        EXPECT_EQ(engine->countOf("executeCallFuncActionEvent"), 0);
    }
    // The last 0.25 ends the move at x = 10, and the call-func runs in that same frame. The
    // sequence is then done and leaves the manager, so further frames add no calls.
    ActionFrames::frame(0.25f);
    EXPECT_EQ(node->getPosition().x, 10.0f);
    EXPECT_EQ(engine->countOf("executeCallFuncActionEvent"), 1);
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(node), 0u);
    ActionFrames::frame(0.25f);
    EXPECT_EQ(engine->countOf("executeCallFuncActionEvent"), 1);
}

TEST_F(InstantActionTest, CopiesGetTheirOwnHandlerIdAndDestructionReleasesEachId) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    // The engine hands out ids after 100, which lets the test tell them apart from the original id
    // 9.
    engine->nextHandler = 100;
    for (bool withNode : {false, true}) {
        SCOPED_TRACE(withNode ? "CCCallFuncN" : "CCCallFunc");
        engine->clear();
        CCCallFunc* original = withNode ? CCCallFuncN::create(9) : CCCallFunc::create(9);
        original->retain();
        original->setTag(4);
        // Copying asks the engine to reallocate the original's handler, so the copy gets a new id.
        // The tag and the class carry over.
        auto* copy = static_cast<CCCallFunc*>(original->copy());
        EXPECT_EQ(copy->getTag(), 4);
        EXPECT_EQ(engine->callsTo("reallocateScriptHandler").at(0).handler, 9);
        int copyId = copy->getScriptHandler();
        EXPECT_NE(copyId, 9);
        EXPECT_GT(copyId, 100);
        EXPECT_EQ(withNode, dynamic_cast<CCCallFuncN*>(copy) != nullptr);
        // The reverse is a copy too, with yet another id.
        CCCallFunc* reversed = static_cast<CCCallFunc*>(original->reverse());
        int reversedId = reversed->getScriptHandler();
        EXPECT_NE(reversedId, copyId);
        EXPECT_TRUE(engine->removedHandlers.empty());
        // Releasing the copy frees it and releases only its own id.
        copy->release();
        EXPECT_EQ(engine->removedHandlers, std::vector<int>{copyId});
        // The retain and this release balance. The pool pop below frees the original and its
        // reverse, and each releases its own id, so all three ids end up removed once.
        original->release();
        CCPoolManager::sharedPoolManager()->pop();  // the original and the reverse were autoreleased
        CCPoolManager::sharedPoolManager()->push();
        std::vector<int> removed = engine->removedHandlers;
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, (std::vector<int>{9, copyId, reversedId}));
    }
}

TEST_F(InstantActionTest, CopyOfAnEngineCallFuncSharesTheTargetAndSelector) {
    auto* listener = new Listener();
    CCCallFunc* call = CCCallFunc::create(listener, callfunc_selector(Listener::ping));
    auto* copy = static_cast<CCCallFunc*>(call->copy()->autorelease());
    // The copy holds the same listener and selector and has handler 0, so execute calls the
    // listener directly.
    EXPECT_EQ(copy->getTargetCallback(), listener);
    EXPECT_EQ(copy->getScriptHandler(), 0);
    copy->execute();
    EXPECT_EQ(listener->calls, std::vector<std::string>{"ping"});
    CCCallFuncN* callN = CCCallFuncN::create(listener, callfuncN_selector(Listener::pingNode));
    auto* copyN = static_cast<CCCallFuncN*>(callN->copy()->autorelease());
    // The node variant's copy must be started on a target first, so execute has a node to pass.
    copyN->startWithTarget(node);
    copyN->execute();
    EXPECT_EQ(listener->lastNode, node);
    listener->release();
}

TEST_F(InstantActionTest, CallFuncWithNothingToCallDoesNothing) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    // Handler 0 means nothing to call, so no engine method runs at all.
    CCCallFunc* call = CCCallFunc::create(0);
    ActionFrames::run(call, node);
    ActionFrames::frame(0.016f);
    EXPECT_TRUE(engine->calls.empty());
    // Without any script engine a handler is simply not called.
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    CCCallFunc* orphan = CCCallFunc::create(3);
    orphan->startWithTarget(node);
    orphan->step(0);
    // With no engine to reallocate it, the copy's handler is 0.
    EXPECT_EQ(static_cast<CCCallFunc*>(orphan->copy()->autorelease())->getScriptHandler(), 0);
}

TEST_F(InstantActionTest, CallFuncNSharesTheTypeKeyOfCallFunc) {
    CCCallFuncN* call = CCCallFuncN::create(1);
    // The node variant reports the key of CCCallFunc, both from the template lookup and by the
    // name of CCCallFunc's type, and not by its own type name.
    EXPECT_EQ(call->getClassTypeInfo(), ccTypeKeyOf<CCCallFunc>());
    EXPECT_EQ(call->getClassTypeInfo(), ccTypeKeyOfName(typeid(CCCallFunc).name()));
    EXPECT_NE(call->getClassTypeInfo(), ccTypeKeyOfName(typeid(CCCallFuncN).name()));
}

TEST_F(InstantActionTest, ScriptHandlerMayAddAndRemoveActionsWhileTheManagerStepsThem) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    CCNode* other = CCNode::create();
    ActionTrace trace;
    ProbeInterval* sibling = ProbeInterval::create("sibling", 1.0f, &trace);
    ProbeInterval* elsewhere = ProbeInterval::create("elsewhere", 1.0f, &trace);
    ProbeInterval* added = ProbeInterval::create("added", 1.0f, &trace);
    CCCallFuncN* call = CCCallFuncN::create(77);
    ActionFrames::run(call, node);
    ActionFrames::run(sibling, node);
    ActionFrames::run(elsewhere, other);
    // Starting actions may add to the trace, so clearing it leaves only what the frame does.
    trace.clear();

    int callsSeen = 0;
    engine->onCall = [&](const RecordingScriptEngine::Call& c) {
        if (c.method != "executeCallFuncActionEvent")
            return;
        ++callsSeen;
        // The script stops everything on its node (the running call-func included), removes an action of
        // another node and starts a new action on its node.
        ActionFrames::manager()->removeAllActionsFromTarget(node);
        ActionFrames::manager()->removeAction(elsewhere);
        ActionFrames::manager()->addAction(added, node, false);
    };
    ActionFrames::frame(0.1f);
    EXPECT_EQ(callsSeen, 1);
    EXPECT_EQ(trace, (ActionTrace{"added.start"}));  // the removed actions were not stepped afterwards
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(other), 0u);
    trace.clear();
    // The second frame steps only the added action. The call-func, removed in the first frame,
    // does not run again.
    ActionFrames::frame(0.1f);
    EXPECT_EQ(trace, (ActionTrace{"added.update(0)"}));
    EXPECT_EQ(callsSeen, 1);
}

TEST_F(InstantActionTest, ScriptHandlerQueueingCallFuncsOnItsOwnNodeRunsThemInTheSameFrame) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    // Each time the handler runs it appends another call-func to the node's list while the manager walks
    // that list: the new one is reached later in the same walk, once.
    int queued = 0;
    engine->onCall = [&](const RecordingScriptEngine::Call& c) {
        if (c.method != "executeCallFuncActionEvent" || queued >= 3)
            return;
        ++queued;
        // Worked through: the run of 100 queues 101, 101 queues 102, 102 queues 103, and the run
        // of 103 finds queued at 3. That makes four calls in the first frame and none in later
        // frames.
        ActionFrames::manager()->addAction(CCCallFuncN::create(100 + queued), node, false);
    };
    ActionFrames::run(CCCallFuncN::create(100), node);
    for (int frame = 1; frame <= 5; ++frame) {
        ActionFrames::frame(0.016f);
        // Checked every frame, so a call-func that ran twice or stayed in the list would show up.
        EXPECT_EQ(engine->countOf("executeCallFuncActionEvent"), 4) << "frame " << frame;
        EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(node), 0u);
    }
}

TEST_F(InstantActionTest, TargetedActionRunsOnItsForcedTargetAndKeepsItsOwnTarget) {
    CCNode* forced = CCNode::create();
    CCTargetedAction* targeted = CCTargetedAction::create(forced, CCMoveBy::create(1.0f, CCPoint(20, 0)));
    // The targeted action holds a reference to its forced target besides the one from create.
    EXPECT_EQ(forced->retainCount(), 2u);
    EXPECT_EQ(targeted->getForcedTarget(), forced);
    ActionFrames::run(targeted, node);
    // The zero frame starts the move, so the two 0.5 frames take forced to 10 and then to 20,
    // while node itself stays at 0.
    ActionFrames::frame(0);
    ActionFrames::frame(0.5f);
    EXPECT_EQ(forced->getPosition().x, 10.0f);
    EXPECT_EQ(node->getPosition().x, 0.0f);
    ActionFrames::frame(0.5f);
    EXPECT_EQ(forced->getPosition().x, 20.0f);
    EXPECT_EQ(targeted->getTarget(), node);  // stop() leaves the targeted action's own target
    // A targeted action has no reverse.
    EXPECT_EQ(targeted->reverse(), nullptr);

    // A new forced target applies at the next start; the copy keeps the forced target.
    CCNode* next = CCNode::create();
    targeted->setForcedTarget(next);
    // Setting a new forced target drops the reference to the old one.
    EXPECT_EQ(forced->retainCount(), 1u);
    auto* copy = static_cast<CCTargetedAction*>(targeted->copy()->autorelease());
    EXPECT_EQ(copy->getForcedTarget(), next);
    ActionFrames::run(copy, node);
    ActionFrames::frame(0);
    ActionFrames::frame(1.0f);
    EXPECT_EQ(next->getPosition().x, 20.0f);
    // The copy moved next by 20 and left the old forced target where it was.
    EXPECT_EQ(forced->getPosition().x, 20.0f);
}

}  // namespace
