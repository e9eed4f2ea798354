/*
 * Exercises the action manager's per-target records with probe nodes and actions that write each
 * start, step, stop and destruction to a shared scene log. The fixture builds a fresh manager on
 * top of the scene-graph fixture and releases it in tear-down. step() clears the log, runs one
 * manager update and returns what was logged. The tests cover run order, finishing and releasing,
 * removal during a step, targets added during a step, the gaps that emptied records leave, tags,
 * pausing, refused input, and the path through nodes and the director.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/CCSet.h"
#include "engine/actions/CCActionManager.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class ActionManagerTest : public SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        // Created with new and given back with release in TearDown, before the scene-graph fixture
        // tears down.
        manager = new CCActionManager();
    }
    void TearDown() override {
        manager->release();
        SceneGraphTest::TearDown();
    }
    // The log is cleared first, so the returned lines come from this one update; dt defaults to
    // 0.1.
    Log step(float dt = 0.1f) {
        sceneLog().clear();
        manager->update(dt);
        return sceneLog();
    }
    CCActionManager* manager = nullptr;
};

// Actions run in the order they were added within a target, and targets run in the order of their
// first action. b got its first action before a, so all seven of b's actions step before a1.
TEST_F(ActionManagerTest, ActionsRunInOrderOfAdditionTargetsInOrderOfFirstAction) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    manager->addAction(ProbeAction::make("b1"), b, false);
    manager->addAction(ProbeAction::make("a1"), a, false);
    manager->addAction(ProbeAction::make("b2"), b, false);
    for (int i = 0; i < 5; ++i)
        manager->addAction(ProbeAction::make("b" + std::to_string(i + 3)), b, false);
    EXPECT_EQ(step(),
              (Log{"b1:step", "b2:step", "b3:step", "b4:step", "b5:step", "b6:step", "b7:step", "a1:step"}));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 7u);
}

TEST_F(ActionManagerTest, FinishedActionsAreStoppedRemovedAndTheirTargetReleased) {
    ProbeNode* a = ProbeNode::make("a");
    // Duration 0.2 stepped by 0.1: the first tick calls update(0), the second update(0.1 / 0.2 =
    // 0.5), and the third reaches 1 and finishes the action.
    ProbeAction* action = ProbeAction::make("act", 0.2f);
    unsigned int before = a->retainCount();
    manager->addAction(action, a, false);
    // The manager retains the target while it holds a record for it.
    EXPECT_EQ(a->retainCount(), before + 1);
    EXPECT_EQ(action->getTarget(), a);
    step();  // first tick: update(0)
    EXPECT_FLOAT_EQ(action->lastUpdate, 0);
    step();
    EXPECT_FLOAT_EQ(action->lastUpdate, 0.5f);
    // The finishing tick steps the action and then stops it; stop clears the target but keeps the
    // original target.
    EXPECT_EQ(step(), (Log{"act:step", "act:stop"}));
    EXPECT_FLOAT_EQ(action->lastUpdate, 1);
    EXPECT_EQ(action->getTarget(), nullptr);
    EXPECT_EQ(action->getOriginalTarget(), a);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 0u);
    // Removing the emptied record gives back the manager's reference.
    EXPECT_EQ(a->retainCount(), before);
}

TEST_F(ActionManagerTest, AnActionThatRemovesAllItsNodesActionsIsReleasedNotStoppedAndTheRestStillRun) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    ProbeAction* killer = ProbeAction::make("killer");
    // killer removes itself during its own step. Since the manager is its only owner, it is
    // destroyed at once with no stop logged, and the walk goes on to "after" and then to b.
    killer->onStep = [&] { manager->removeAction(killer); };
    manager->addAction(ProbeAction::make("first"), a, false);
    manager->addAction(killer, a, false);
    manager->addAction(ProbeAction::make("after"), a, false);
    manager->addAction(ProbeAction::make("other"), b, false);
    drain();  // the actions are held by the manager alone
    EXPECT_EQ(step(), (Log{"first:step", "killer:step", "killer:destroyed", "after:step", "other:step"}));
    // first and after remain on a.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 2u);
}

TEST_F(ActionManagerTest, StopAllThenRunANewOneKeepsTheRecordAndTheNewOneRunsNextFrame) {
    ProbeNode* a = ProbeNode::make("a");
    a->retain();
    ProbeAction* resetter = ProbeAction::make("resetter");
    // resetter empties its own target and adds a new action within the same step. second is
    // destroyed, fresh starts at once but waits for the next frame to step, and resetter is
    // destroyed once its step returns.
    resetter->onStep = [&] {
        manager->removeAllActionsFromTarget(a);
        manager->addAction(ProbeAction::make("fresh"), a, false);
    };
    manager->addAction(resetter, a, false);
    manager->addAction(ProbeAction::make("second"), a, false);
    drain();
    // Taken after drain, so the count holds the test's retain and the manager's reference.
    unsigned int held = a->retainCount();
    EXPECT_EQ(step(), (Log{"resetter:step", "second:destroyed", "fresh:start", "resetter:destroyed"}));
    EXPECT_EQ(a->retainCount(), held);  // the record survived
    EXPECT_EQ(step(), (Log{"fresh:step"}));
    a->release();
}

TEST_F(ActionManagerTest, RemovingAnEarlierActionDuringAStepSkipsNone) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeAction* zero = ProbeAction::make("zero");
    ProbeAction* one = ProbeAction::make("one");
    // one removes zero, which comes before it in the list; the walk must not shift and skip two in
    // this frame, and zero is gone by the next frame.
    one->onStep = [&] { manager->removeAction(zero); };
    manager->addAction(zero, a, false);
    manager->addAction(one, a, false);
    manager->addAction(ProbeAction::make("two"), a, false);
    EXPECT_EQ(step(), (Log{"zero:step", "one:step", "two:step"}));
    EXPECT_EQ(step(), (Log{"one:step", "two:step"}));
}

// Targets given their first action during a step join the walk of the same frame, after the rest; enough of
// them that the records move while the adding target's turn is still under way.
TEST_F(ActionManagerTest, TargetsAddedDuringAStepRunInTheSameFrameWhileTheStepperCarriesOn) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    // b and each late node are retained by the test, so emptying their records does not destroy
    // them while the test still uses them.
    b->retain();
    std::vector<ProbeNode*> late;
    for (int i = 0; i < 40; ++i) {
        late.push_back(ProbeNode::make("n" + std::to_string(i)));
        late.back()->retain();
    }
    ProbeAction* spawner = ProbeAction::make("spawner");
    // During a's turn, the spawner gives 40 new targets their first action and then empties b.
    spawner->onStep = [&] {
        for (size_t i = 0; i < late.size(); ++i)
            manager->addAction(ProbeAction::make("late" + std::to_string(i)), late[i], false);
        manager->removeAllActionsFromTarget(b);
    };
    manager->addAction(spawner, a, false);
    manager->addAction(ProbeAction::make("a2"), a, false);
    manager->addAction(ProbeAction::make("b1"), b, false);
    drain();
    // Start lines are filtered out because each late action logs its start when it is added; the
    // check covers steps and destructions.
    Log log = step();
    log.erase(
        std::remove_if(log.begin(), log.end(),
                       [](const std::string& line) { return line.find(":start") != std::string::npos; }),
        log.end());
    // b1 is destroyed when b is emptied, a2 still runs after the spawner, and then the 40 late
    // targets step in the order they were added.
    Log expected{"spawner:step", "b1:destroyed", "a2:step"};
    for (size_t i = 0; i < late.size(); ++i)
        expected.push_back("late" + std::to_string(i) + ":step");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 2u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(late.back()), 1u);
    // Everything is removed before the test drops its own references on the nodes.
    manager->removeAllActions();
    for (ProbeNode* node : late)
        node->release();
    b->release();
}

// Records of targets whose actions were all removed leave gaps that are closed later; the order of the rest,
// every lookup and the targets' references survive the closing, and a returning target goes to the end.
TEST_F(ActionManagerTest, RemovedTargetsLeaveTheOrderAndTheLookupsOfTheOthersIntact) {
    std::vector<ProbeNode*> nodes;
    for (int i = 0; i < 40; ++i) {
        nodes.push_back(ProbeNode::make("n" + std::to_string(i)));
        nodes.back()->retain();
        // Each of the forty targets gets one action tagged with its index, so the lookups below
        // can find it by tag.
        ProbeAction* action = ProbeAction::make("a" + std::to_string(i));
        action->setTag(i);
        manager->addAction(action, nodes.back(), false);
    }
    drain();  // the nodes are held by the manager and by the test
    // Kept indices are 1, 5, 9, …, 37, which is 10 targets; the other 30 records are emptied.
    auto kept = [](size_t i) { return i % 4 == 1; };
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!kept(i))
            manager->removeAllActionsFromTarget(nodes[i]);
    // Emptying a record gives back the manager's reference, so node 0 is held by the test alone.
    EXPECT_EQ(nodes[0]->retainCount(), 1u);
    // A newcomer and a returning target, added without a frame in between.
    ProbeNode* newcomer = ProbeNode::make("new");
    manager->addAction(ProbeAction::make("fresh"), newcomer, false);
    // nodes[0] comes back after its record was emptied, so it joins at the end after the newcomer,
    // not in its old place.
    manager->addAction(ProbeAction::make("back"), nodes[0], false);

    Log expected;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!kept(i)) {
            // Of the emptied targets, only node 0 has an action again.
            EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[i]), i == 0 ? 1u : 0u) << i;
            continue;
        }
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[i]), 1u) << i;
        auto* action =
            static_cast<ProbeAction*>(manager->getActionByTag(static_cast<unsigned int>(i), nodes[i]));
        ASSERT_NE(action, nullptr) << i;
        EXPECT_EQ(action->name, "a" + std::to_string(i));
        expected.push_back(action->name + ":step");
    }
    // The kept targets step in index order, followed by fresh and then back.
    expected.insert(expected.end(), {"fresh:step", "back:step"});
    EXPECT_EQ(step(), expected);

    // Removing by tag on node 5 and by pointer on node 9 empties both, and pausing node 13 keeps
    // its action but skips it. What is left steps as 1, 17, 21, …, 37, then fresh and back.
    manager->removeActionByTag(5, nodes[5]);
    manager->removeAction(manager->getActionByTag(9, nodes[9]));
    manager->pauseTarget(nodes[13]);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[5]), 0u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nodes[9]), 0u);
    EXPECT_EQ(step(), (Log{"a1:step", "a17:step", "a21:step", "a25:step", "a29:step", "a33:step", "a37:step",
                           "fresh:step", "back:step"}));
    // After everything is removed, each node's only reference is the test's own.
    manager->removeAllActions();
    for (ProbeNode* node : nodes) {
        EXPECT_EQ(node->retainCount(), 1u) << node->name;
        node->release();
    }
}

TEST_F(ActionManagerTest, RemovalOnRequestNeverStops) {
    ProbeNode* a = ProbeNode::make("a");
    manager->addAction(ProbeAction::make("x"), a, false);
    manager->addAction(ProbeAction::make("y"), a, false);
    sceneLog().clear();
    // Removal on request destroys or releases the actions without calling stop; only an action
    // that finishes is stopped.
    manager->removeAllActionsFromTarget(a);
    manager->removeAllActions();
    for (const std::string& line : sceneLog())
        EXPECT_EQ(line.find(":stop"), std::string::npos) << line;
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 0u);
}

TEST_F(ActionManagerTest, TagsMinusOneFindUntaggedActions) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeAction* tagged = ProbeAction::make("tagged");
    tagged->setTag(3);
    ProbeAction* plain = ProbeAction::make("plain");
    manager->addAction(tagged, a, false);
    manager->addAction(plain, a, false);
    EXPECT_EQ(manager->getActionByTag(3, a), tagged);
    // Tag -1 cast to unsigned matches the untagged action, and removing by it takes out plain and
    // leaves tagged.
    EXPECT_EQ(manager->getActionByTag(static_cast<unsigned int>(-1), a), plain);
    EXPECT_EQ(manager->getActionByTag(4, a), nullptr);
    // A null target finds nothing.
    EXPECT_EQ(manager->getActionByTag(3, nullptr), nullptr);
    manager->removeActionByTag(static_cast<unsigned int>(-1), a);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
    EXPECT_EQ(manager->getActionByTag(static_cast<unsigned int>(-1), a), nullptr);
}

TEST_F(ActionManagerTest, RemoveByTagSkipsAnActionStartedOnAnotherNode) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* other = ProbeNode::make("other");
    ProbeAction* moved = ProbeAction::make("moved");
    moved->setTag(8);
    manager->addAction(moved, a, false);
    // moved is started again on other after it was added under a. getActionByTag still finds it
    // under a, but removeActionByTag with a leaves it in place.
    moved->startWithTarget(other);
    EXPECT_EQ(manager->getActionByTag(8, a), moved);
    manager->removeActionByTag(8, a);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
}

TEST_F(ActionManagerTest, ThePausedFlagLivesInTheRecord) {
    ProbeNode* a = ProbeNode::make("a");
    // With no record for a yet, this pause changes nothing, so the record created next starts
    // unpaused.
    manager->pauseTarget(a);  // no record yet: no effect
    manager->addAction(ProbeAction::make("runs"), a, false);
    EXPECT_EQ(step(), Log{"runs:step"});
    // The paused argument takes effect only when a record is created, so passing true here does
    // not pause a.
    manager->addAction(ProbeAction::make("also"), a, true);  // flag ignored for an existing record
    EXPECT_EQ(step(), (Log{"runs:step", "also:step"}));
    manager->pauseTarget(a);
    // A paused target keeps its actions but steps none of them.
    EXPECT_EQ(step(), Log{});
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 2u);
    manager->resumeTarget(a);
    EXPECT_EQ(step(), (Log{"runs:step", "also:step"}));
}

TEST_F(ActionManagerTest, PauseAllThenResumeRestoresExactlyTheRunningTargets) {
    ProbeNode* running = ProbeNode::make("running");
    ProbeNode* paused = ProbeNode::make("paused");
    manager->addAction(ProbeAction::make("r"), running, false);
    manager->addAction(ProbeAction::make("p"), paused, true);
    // The returned set holds only the targets that were running, so resuming it leaves paused
    // alone, since paused was already paused before the call.
    CCSet* resumed = manager->pauseAllRunningActions();
    EXPECT_EQ(resumed->count(), 1);
    EXPECT_TRUE(resumed->containsObject(running));
    EXPECT_EQ(step(), Log{});
    manager->resumeTargets(resumed);
    EXPECT_EQ(step(), Log{"r:step"});
}

TEST_F(ActionManagerTest, BadInputIsRefusedWithALogLine) {
    ProbeNode* a = ProbeNode::make("a");
    ProbeNode* b = ProbeNode::make("b");
    ProbeAction* action = ProbeAction::make("once");
    ::testing::internal::CaptureStdout();
    // A null action or a null target is refused. An action can be added only once: a second add,
    // under the same target or under another, is refused as already running.
    manager->addAction(nullptr, a, false);
    manager->addAction(action, nullptr, false);
    manager->addAction(action, a, false);
    manager->addAction(action, a, false);  // already running here
    manager->addAction(action, b, false);  // nor under a second target
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Tessera: CCActionManager::addAction: refused an action without an action"),
              std::string::npos);
    EXPECT_NE(out.find("Tessera: CCActionManager::addAction: refused an action without a target"),
              std::string::npos);
    EXPECT_NE(out.find("Tessera: CCActionManager::addAction: refused an action that is already running"),
              std::string::npos);
    // Only the first valid add took effect.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 0u);
    EXPECT_EQ(step(), Log{"once:step"});
    // Null arguments to the removal and pause calls do nothing.
    manager->removeAction(nullptr);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeActionByTag(1, nullptr);
    manager->pauseTarget(nullptr);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(nullptr), 0u);
    // An action never started (no original target) is ignored by removeAction.
    manager->removeAction(ProbeAction::make("never"));
}

// Through the node and the director: actions step first in the frame, paused while the node is not running.
TEST_F(ActionManagerTest, NodesRunActionsThroughTheDirectorsManagerBeforeOtherUpdates) {
    ProbeNode* node = ProbeNode::make("node");
    // Duration 10, so the action does not finish during the test.
    ProbeAction* action = ProbeAction::make("act", 10);
    node->runAction(action);
    node->scheduleUpdateWithPriority(kCCPriorityNonSystemMin);
    // frame() runs the director's scheduler. The node has not entered yet, so both its action and
    // its update are paused.
    EXPECT_EQ(frame(), Log{});  // not running: both paused
    node->onEnter();
    // After onEnter, the action steps before the node's own update in the same frame.
    EXPECT_EQ(frame(0.5f), (Log{"act:step", "node:update"}));
    // Time scale 2 doubles the dt the action receives: 0.5 becomes 1.0.
    director->getScheduler()->setTimeScale(2);
    frame(0.5f);
    EXPECT_FLOAT_EQ(action->lastStepDt, 1.0f);
    director->getScheduler()->setTimeScale(1);
    action->setTag(4);
    EXPECT_EQ(node->getActionByTag(4), action);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopActionByTag(4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->runAction(ProbeAction::make("again"));
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    ProbeAction* last = ProbeAction::make("last");
    node->runAction(last);
    node->stopAction(last);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // runAction with null returns null.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

TEST_F(ActionManagerTest, CleanupStopsTheNodesActionsAndExitPausesThem) {
    ProbeNode* node = ProbeNode::make("node");
    node->onEnter();
    node->runAction(ProbeAction::make("act", 10));
    // onExit pauses the node's actions, onEnter resumes them, and cleanup removes them.
    node->onExit();
    EXPECT_EQ(frame(), Log{});
    node->onEnter();
    EXPECT_EQ(frame(), Log{"act:step"});
    node->cleanup();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
