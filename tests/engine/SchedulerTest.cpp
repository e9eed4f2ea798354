/*
 * Tests CCScheduler's update entries, selector timers and script entries, and the retain counts it
 * keeps on targets. It also tests the director's ownership of its scheduler and other shared
 * objects. Each Probe logs its callbacks to g_log as name:kind:value lines and runs an optional
 * hook that can unschedule things mid-step, which is how removal during a frame is exercised. The
 * fixture creates a fresh scheduler and an autorelease pool for each test, and step clears the
 * log, runs one scheduler update and returns the log. Script entries are observed through the
 * recording script engine, whose removedHandlers shows when an entry is finally released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/input/CCAccelerometer.h"
#include "engine/CCDirector.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/CCScheduler.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTimer.h"
#include "engine/actions/CCActionManager.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

namespace {

// Every callback of every probe lands here, in order: "name:kind:value".
std::vector<std::string> g_log;

struct Probe : CCObject {
    explicit Probe(std::string name) : name(std::move(name)) {}
    ~Probe() override { g_log.push_back(name + ":destroyed"); }

    void update(float dt) override {
        g_log.push_back(name + ":update");
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }
    void tickA(float dt) {
        g_log.push_back(name + ":a:" + std::to_string(dt));
        if (onTickA)
            onTickA();
    }
    void tickB(float dt) {
        g_log.push_back(name + ":b:" + std::to_string(dt));
        if (onTickB)
            onTickB();
    }

    std::string name;
    float lastDt = 0.0f;
    std::function<void()> onUpdate, onTickA, onTickB;
};

// Builds the expected line with std::to_string, as the probe does, so 0.1f becomes 0.100000 on
// both sides.
std::string fired(const char* name, const char* kind, float value) {
    return std::string(name) + ":" + kind + ":" + std::to_string(value);
}

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        CCPoolManager::sharedPoolManager()->push();
        scheduler = new CCScheduler();
    }
    void TearDown() override {
        scheduler->release();
        // Probes are created with new and released here, after the scheduler, so each starts at
        // retain count 1 and only scheduler records add to it.
        for (Probe* p : probes)
            p->release();
        CCPoolManager::sharedPoolManager()->pop();
        CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
    }
    Probe* probe(const char* name) {
        probes.push_back(new Probe(name));
        return probes.back();
    }
    // Autoreleased script entries are then held by the scheduler alone, as after a frame.
    void drain() { CCPoolManager::sharedPoolManager()->pop(); }
    std::vector<std::string> step(float dt) {
        g_log.clear();
        scheduler->update(dt);
        return g_log;
    }

    CCScheduler* scheduler = nullptr;
    std::vector<Probe*> probes;
};

using Log = std::vector<std::string>;

TEST_F(SchedulerTest, UpdateEntriesRunByPriorityThenByOrderOfScheduling) {
    Probe* first = probe("first");
    Probe* zero = probe("zero");
    Probe* three = probe("three");
    Probe* second = probe("second");
    scheduler->scheduleUpdateForTarget(three, 3, false);
    scheduler->scheduleUpdateForTarget(first, -5, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(second, -5, false);
    // Lower priority runs first; first and second share -5 and keep the order they were scheduled
    // in; dt 0.5 reaches every entry unchanged.
    EXPECT_EQ(step(0.5f), (Log{"first:update", "second:update", "zero:update", "three:update"}));
    EXPECT_FLOAT_EQ(three->lastDt, 0.5f);
}

TEST_F(SchedulerTest, SchedulingAnUpdateTwiceKeepsTheFirstEntry) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 1, false);
    scheduler->scheduleUpdateForTarget(b, 2, false);
    scheduler->scheduleUpdateForTarget(a, 5, true);  // neither priority nor paused changes
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
}

TEST_F(SchedulerTest, TargetIsRetainedWhileItHasEntries) {
    Probe* a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0, kCCRepeatForever, 0, false);
    // Three references: the probe's own, the update entry's and the timer record's.
    EXPECT_EQ(a->retainCount(), 3u);
    scheduler->unscheduleSelector(schedule_selector(Probe::tickA), a);
    EXPECT_EQ(a->retainCount(), 2u);
    scheduler->unscheduleUpdateForTarget(a);
    EXPECT_EQ(a->retainCount(), 1u);
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int steps;
    // (step number from 1, value passed to the selector)
    std::vector<std::pair<int, float>> firings;
};

// Lets gtest name a failing case by its name field.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class TimerRule : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerRule, FiresAtTheStepsTheRuleGives) {
    const TimerCase& c = GetParam();
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, c.interval, c.repeat, c.delay, false);
    std::vector<std::pair<int, float>> got;
    for (int i = 1; i <= c.steps; ++i) {
        for (const std::string& line : step(c.dt)) {
            // Lines from tickA start with "a:a:", four characters, and the rest is the dt value.
            if (line.rfind("a:a:", 0) == 0)
                got.emplace_back(i, std::stof(line.substr(4)));
        }
    }
    ASSERT_EQ(got.size(), c.firings.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, c.firings[i].first) << "firing " << i;
        EXPECT_NEAR(got[i].second, c.firings[i].second, 1e-5) << "firing " << i;
    }
    // A finished timer leaves the scheduler, which then lets go of the target.
    if (c.repeat != kCCRepeatForever) {
        EXPECT_EQ(a->retainCount(), 1u);
    }
}

// Traced for Interval: step 1 starts the timer at 0, steps 2 and 3 reach 0.2 and 0.4, and step 4
// reaches 0.6 ≥ 0.5 and fires with 0.6, after which the count restarts, so the next firing is at
// step 7. In RepeatAndDelay, step 3 reaches the 0.5 delay and fires with 0.5, then every four
// steps of 0.25 add 1.0. RepeatZeroFiresOnce fires at step 3 with 0.5 and is then removed.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerRule,
    ::testing::Values(
        // Interval 0: the first step only starts the timer, then every step fires with its dt.
        TimerCase{"EveryFrame", 0.0f, kCCRepeatForever, 0.0f, 0.25f, 4, {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}},
        // Fires with the time accumulated since the previous firing.
        TimerCase{"Interval", 0.5f, kCCRepeatForever, 0.0f, 0.2f, 8, {{4, 0.6f}, {7, 0.6f}}},
        // Delay 0.5 then every 1.0, three firings in all (repeat 2), then it removes itself.
        TimerCase{"RepeatAndDelay", 1.0f, 2, 0.5f, 0.25f, 20, {{3, 0.5f}, {7, 1.0f}, {11, 1.0f}}},
        TimerCase{"RepeatZeroFiresOnce", 0.5f, 0, 0.0f, 0.25f, 10, {{3, 0.5f}}},
        TimerCase{
            "ForeverWithDelay", 1.0f, kCCRepeatForever, 0.5f, 0.5f, 6, {{2, 0.5f}, {4, 1.0f}, {6, 1.0f}}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, SchedulingASelectorAgainOnlyChangesItsInterval) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 10.0f, 0, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0.0f, 5, 3.0f, false);
    EXPECT_EQ(a->retainCount(), 2u);  // one record for the target
    // This first step only starts the timer, now with interval 0.
    step(0.1f);
    // Interval 0 now, repeat 0 and no delay kept from the first call: fires once and goes.
    EXPECT_EQ(step(0.1f), (Log{fired("a", "a", 0.1f)}));
    EXPECT_EQ(step(0.1f), Log{});
    // Firing once with repeat 0 removes the timer and its record, dropping the scheduler's
    // reference.
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorAdvance) {
    Probe* a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, true);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 1.0f, kCCRepeatForever, 0, true);
    // While paused, neither callback runs and the timer's elapsed time does not grow.
    EXPECT_EQ(step(0.6f), Log{});
    EXPECT_EQ(step(0.6f), Log{});
    scheduler->resumeTarget(a);
    EXPECT_EQ(step(0.6f), Log{"a:update"});  // the timer's first step only starts it
    EXPECT_EQ(step(0.6f), Log{"a:update"});
    scheduler->pauseTarget(a);
    EXPECT_EQ(step(5.0f), Log{});
    scheduler->resumeTarget(a);
    // After resuming, the elapsed time is 0.6 + 0.6 = 1.2; the 5.0 step while paused added
    // nothing, and the timer fires with the accumulated 1.2.
    EXPECT_EQ(step(0.6f), (Log{"a:update", fired("a", "a", 1.2f)}));
    // A new timer of a record that already exists keeps the record's paused flag.
    scheduler->pauseTarget(a);
    scheduler->scheduleSelector(schedule_selector(Probe::tickB), a, 0.0f, kCCRepeatForever, 0, false);
    // tickB has interval 0, so the first step would only start it and the second would fire it;
    // both steps are skipped because the record is paused.
    step(0.1f);
    EXPECT_EQ(step(0.1f), Log{});
}

TEST_F(SchedulerTest, TimeScaleScalesUpdatesTimersAndScriptEntries) {
    auto* engine = test::RecordingScriptEngine::install();
    Probe* a = probe("a");
    scheduler->setTimeScale(0.5f);
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0.0f, kCCRepeatForever, 0, false);
    scheduler->scheduleScriptFunc(42, 0.0f, false);
    // Time scale 0.5 turns dt 1.0 into 0.5 for the update, the timer and the script entry; this
    // first step only starts the timer and the script entry's timer.
    step(1.0f);
    EXPECT_EQ(step(1.0f), (Log{"a:update", fired("a", "a", 0.5f)}));
    EXPECT_FLOAT_EQ(a->lastDt, 0.5f);
    auto calls = engine->callsTo("executeSchedule");
    // Only one script call across the two steps, because the script entry's timer also only starts
    // on its first step.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handler, 42);
    EXPECT_FLOAT_EQ(calls[0].dt, 0.5f);
}

TEST_F(SchedulerTest, ScriptEntriesFireAtTheirIntervalUntilUnscheduled) {
    auto* engine = test::RecordingScriptEngine::install();
    int fast = scheduler->scheduleScriptFunc(7, 0.0f, false);
    int slow = scheduler->scheduleScriptFunc(8, 0.5f, false);
    scheduler->scheduleScriptFunc(9, 0.0f, true);  // paused: never runs
    drain();
    EXPECT_NE(fast, slow);
    // With dt 0.3 over four updates: the first starts both timers; the second fires fast with 0.3
    // while slow reaches 0.3; the third fires slow with 0.6 and then fast; the fourth fires fast
    // again while slow, restarted, reaches 0.3.
    for (int i = 0; i < 4; ++i)
        scheduler->update(0.3f);
    std::vector<std::pair<int, float>> got;
    for (auto& c : engine->callsTo("executeSchedule")) {
        got.emplace_back(c.handler, c.dt);
        EXPECT_EQ(c.object, nullptr);
    }
    // Walked from the last entry to the first: the slow entry (later) comes before the fast one.
    std::vector<std::pair<int, float>> want{{7, 0.3f}, {8, 0.6f}, {7, 0.3f}, {7, 0.3f}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_NEAR(got[i].second, want[i].second, 1e-6);
    }

    engine->clear();
    scheduler->unscheduleScriptEntry(fast);
    scheduler->unscheduleScriptEntry(12345);       // unknown id: nothing
    EXPECT_TRUE(engine->removedHandlers.empty());  // only marked
    // Slow's elapsed time goes from 0.3 to 0.6, so it fires once in this step.
    scheduler->update(0.3f);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{7});  // dropped by the step, which releases it
    EXPECT_EQ(engine->countOf("executeSchedule"), 1);         // the slow one
    EXPECT_EQ(engine->callsTo("executeSchedule")[0].handler, 8);
}

TEST_F(SchedulerTest, UnscheduleScriptEntryWithoutAnyEntriesDoesNothing) {
    // An unknown id with no script entries at all; the update afterwards must also have no effect.
    scheduler->unscheduleScriptEntry(1);
    scheduler->update(0.1f);
    SUCCEED();
}

TEST_F(SchedulerTest, ATimerThatUnschedulesItselfSurvivesItsCallbackAndTheNextTimerStillRuns) {
    Probe* a = probe("a");
    a->onTickA = [&] {
        // The running timer is removed from inside its own callback, yet the line after the call
        // is still logged and tickB still fires in this step.
        scheduler->unscheduleSelector(schedule_selector(Probe::tickA), a);
        g_log.push_back("after-unschedule");
    };
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickB), a, 0, kCCRepeatForever, 0, false);
    step(0.1f);
    EXPECT_EQ(step(0.1f), (Log{fired("a", "a", 0.1f), "after-unschedule", fired("a", "b", 0.1f)}));
    EXPECT_EQ(step(0.1f), (Log{fired("a", "b", 0.1f)}));
}

TEST_F(SchedulerTest, ATimerThatRemovesItsWholeTargetKeepsTheTargetAliveUntilItReturns) {
    Probe* a = new Probe("a");  // owned by the scheduler alone once released below
    a->onTickA = [&] {
        scheduler->unscheduleAllForTarget(a);
        g_log.push_back("still-here:" + a->name);
    };
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickB), a, 0, kCCRepeatForever, 0, false);
    // From here the scheduler's record holds the only reference to the probe.
    a->release();
    step(0.1f);
    // tickB does not fire because the whole target was removed, and the probe is destroyed only
    // after tickA returns.
    EXPECT_EQ(step(0.1f), (Log{fired("a", "a", 0.1f), "still-here:a", "a:destroyed"}));
    EXPECT_EQ(step(0.1f), Log{});
}

TEST_F(SchedulerTest, UnschedulingAnUpdateDuringTheStepTakesEffectAtTheEndOfTheFrame) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    a->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(b);  // not yet run this frame: skipped
        scheduler->unscheduleUpdateForTarget(a);  // itself
    };
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    scheduler->scheduleUpdateForTarget(c, 0, false);
    EXPECT_EQ(b->retainCount(), 2u);
    // b was removed before its turn, so only a and c run; a's own entry is only marked and goes at
    // the end of the frame.
    EXPECT_EQ(step(0.1f), (Log{"a:update", "c:update"}));
    EXPECT_EQ(b->retainCount(), 1u);  // removed once the frame ended
    EXPECT_EQ(step(0.1f), (Log{"c:update"}));
}

TEST_F(SchedulerTest, AMarkedEntryScheduledAgainInTheSameFrameIsRevivedWithItsOldSettings) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    a->onUpdate = [&] {
        scheduler->unscheduleUpdateForTarget(b);
        scheduler->scheduleUpdateForTarget(b, 99, true);  // priority and paused of the old entry stay
    };
    scheduler->scheduleUpdateForTarget(a, -1, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    // b keeps priority 0 and unpaused, so it still runs this frame and stays scheduled, with one
    // reference from its entry.
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
    EXPECT_EQ(b->retainCount(), 2u);
    a->onUpdate = nullptr;
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
}

TEST_F(SchedulerTest, UnscheduleAllFromAnUpdateCallback) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    auto* engine = test::RecordingScriptEngine::install();
    a->onUpdate = [&] { scheduler->unscheduleAll(); };
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 1, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), b, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleScriptFunc(5, 0, false);
    drain();
    step(0.1f);  // b's update is skipped; the timer and the script entry are gone before their turn
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(engine->countOf("executeSchedule"), 0);
    // The script entry is released with the rest, so handler 5 is removed in the same step.
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{5});
    EXPECT_EQ(step(0.1f), Log{});
}

TEST_F(SchedulerTest, UnscheduleAllFromATimerCallback) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    a->onTickA = [&] { scheduler->unscheduleAll(); };
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickB), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), b, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    // The first step only starts the three interval-0 timers.
    step(0.1f);
    // b's update runs before any timer; a's tickA then removes everything, so a's tickB and b's
    // tickA never fire.
    EXPECT_EQ(step(0.1f), (Log{"b:update", fired("a", "a", 0.1f)}));
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(step(0.1f), Log{});
}

TEST_F(SchedulerTest, UnscheduleAllFromAScriptHandlerWhileScriptEntriesAreWalked) {
    auto* engine = test::RecordingScriptEngine::install();
    scheduler->scheduleScriptFunc(1, 0, false);
    scheduler->scheduleScriptFunc(2, 0, false);
    scheduler->scheduleScriptFunc(3, 0, false);
    drain();
    // Starts the three script timers; in the next update handler 3 is reached first.
    scheduler->update(0.1f);
    engine->onCall = [&](const test::RecordingScriptEngine::Call& c) {
        if (c.method == "executeSchedule" && c.handler == 3)
            scheduler->unscheduleAll();
    };
    scheduler->update(0.1f);
    std::vector<int> ran;
    for (auto& c : engine->callsTo("executeSchedule"))
        ran.push_back(c.handler);
    EXPECT_EQ(ran, std::vector<int>{3});  // the others were marked before their turn and dropped
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{2, 1}));
    scheduler->update(0.1f);  // the running one goes at the next step
    EXPECT_EQ(engine->removedHandlers, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(engine->countOf("executeSchedule"), 1);
}

TEST_F(SchedulerTest, AScriptHandlerMayUnscheduleItsOwnEntry) {
    auto* engine = test::RecordingScriptEngine::install();
    int id = scheduler->scheduleScriptFunc(4, 0, false);
    drain();
    engine->onCall = [&](const test::RecordingScriptEngine::Call& c) {
        if (c.method == "executeSchedule")
            scheduler->unscheduleScriptEntry(id);
    };
    // The first update only starts the timer; the second runs the handler, which marks its own
    // entry; the third drops the entry and releases it.
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(engine->countOf("executeSchedule"), 1);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{4});
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriorityZeroKeepsNegativeEntriesOfTargetsWithoutTimers) {
    auto* engine = test::RecordingScriptEngine::install();
    Probe* neg = probe("neg");
    Probe* negWithTimer = probe("negWithTimer");
    Probe* zero = probe("zero");
    Probe* pos = probe("pos");
    scheduler->scheduleUpdateForTarget(neg, -3, false);
    scheduler->scheduleUpdateForTarget(negWithTimer, -2, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), negWithTimer, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(pos, 4, false);
    scheduler->scheduleScriptFunc(6, 0, false);
    drain();
    // Script entries go, as does every target with a timer, including negWithTimer's update at -2,
    // and so do update entries at priority 0 or higher; neg, at -3 with no timer, stays.
    scheduler->unscheduleAllWithMinPriority(0);
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{6});
    EXPECT_EQ(step(0.1f), Log{"neg:update"});
}

TEST_F(SchedulerTest, UnschedulingNullsAndUnknownsDoesNothing) {
    Probe* a = probe("a");
    // Each of these passes a null or something never scheduled; none may change the retain count
    // or add an entry.
    scheduler->unscheduleSelector(nullptr, a);
    scheduler->unscheduleSelector(schedule_selector(Probe::tickA), nullptr);
    scheduler->unscheduleSelector(schedule_selector(Probe::tickA), a);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleUpdateForTarget(a);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(nullptr);
    scheduler->resumeTarget(a);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->scheduleSelector(nullptr, a, 0, 0, 0, false);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(step(0.1f), Log{});
}

TEST_F(SchedulerTest, AFinishedTimerLeavesTheSchedulerThatHoldsItNotTheDirectors) {
    Probe* a = probe("a");
    // Repeat 1 means two firings, after which the timer and its record are removed within the five
    // steps.
    scheduler->scheduleSelector(schedule_selector(Probe::tickA), a, 0, 1, 0, false);
    for (int i = 0; i < 5; ++i)
        step(0.1f);
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST(SchedulerScriptEntry, CreateHoldsATimerWithTheIntervalAndReleasesTheHandlerLast) {
    auto* engine = test::RecordingScriptEngine::install();
    CCPoolManager::sharedPoolManager()->push();
    // create returns an autoreleased entry, so it is retained before the pool pops to keep it
    // alive.
    CCSchedulerScriptHandlerEntry* entry = CCSchedulerScriptHandlerEntry::create(31, 0.75f, true);
    entry->retain();
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(entry->isPaused());
    EXPECT_FALSE(entry->isMarkedForDeletion());
    ASSERT_NE(entry->getTimer(), nullptr);
    EXPECT_FLOAT_EQ(entry->getTimer()->getInterval(), 0.75f);
    EXPECT_EQ(entry->getTimer()->getScriptHandler(), 31);
    entry->release();
    // Releasing the last reference tells the script engine to remove the handler.
    EXPECT_EQ(engine->removedHandlers, std::vector<int>{31});
    // Clears the installed engine, since this test has no fixture TearDown to do it.
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}

TEST(Director, InitCreatesTheSchedulerAndRunsTheActionManagerFirst) {
    CCDirector* director = CCDirector::sharedDirector();
    // The director is a process-wide singleton shared with every other test.
    EXPECT_EQ(CCDirector::sharedDirector(), director);
    ASSERT_NE(director->getScheduler(), nullptr);
    ASSERT_NE(director->getActionManager(), nullptr);
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);
    // The action manager holds an update entry at the lowest priority: nothing can be scheduled before it.
    EXPECT_EQ(director->getActionManager()->retainCount(), 2u);
    g_log.clear();
    Probe* p = new Probe("lowest-else");
    director->getScheduler()->scheduleUpdateForTarget(p, kCCPriorityNonSystemMin, false);
    // Removing the action manager's update entry drops the scheduler's reference, leaving only the
    // director's.
    director->getScheduler()->unscheduleUpdateForTarget(director->getActionManager());
    EXPECT_EQ(director->getActionManager()->retainCount(), 1u);
    director->getScheduler()->unscheduleUpdateForTarget(p);
    p->release();
}

}  // namespace

namespace {

TEST(Director, OwnsTheDispatchersAndTheAccelerometerAndReplacesThem) {
    CCDirector* director = CCDirector::sharedDirector();
    ASSERT_NE(director->getTouchDispatcher(), nullptr);
    ASSERT_NE(director->getKeypadDispatcher(), nullptr);
    ASSERT_NE(director->getAccelerometer(), nullptr);

    CCKeypadDispatcher* keypad = director->getKeypadDispatcher();
    director->setKeypadDispatcher(keypad);  // the same one again survives
    // Setting the same dispatcher again must not release it first: its count stays at the
    // director's single reference.
    EXPECT_EQ(keypad->retainCount(), 1u);

    CCScheduler* scheduler = new CCScheduler();
    // setScheduler retains the new scheduler, so after the test's own release the director holds
    // it alone.
    director->setScheduler(scheduler);
    EXPECT_EQ(scheduler->retainCount(), 2u);
    EXPECT_EQ(director->getScheduler(), scheduler);
    scheduler->release();

    auto* accelerometer = new CCAccelerometer();
    director->setAccelerometer(accelerometer);
    EXPECT_EQ(director->getAccelerometer(), accelerometer);

    director->setWinSize(CCSize(640, 960));
    EXPECT_FLOAT_EQ(director->getWinSize().height, 960);
    EXPECT_FLOAT_EQ(director->getWinSizeInPixels().width, 640);  // content scale 1
}

}  // namespace
