/*
 * Drives interval and composite actions step by step and checks the exact order of the calls they
 * make on their parts. Each probe writes lines such as "a.start", "a.update(0.5)" or "x.run" into
 * the fixture's shared trace. start and step clear that trace, make one call and hand back only
 * what the call recorded. The first step of an interval action discards its time, so most tests
 * call step(..., 0) once before stepping with real time. SetUp pushes an autorelease pool and
 * TearDown pops it, so the actions each test autoreleases are released when the test ends.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRepeatForever.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/ExtraAction.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionTrace;
using tessera::test::ProbeInstant;
using tessera::test::ProbeInterval;

namespace {

class CompositeActionTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }

    // Every probe gets a pointer to this fixture's trace, so the trace has to outlive the probes,
    // which is true while the fixture exists.
    ProbeInterval* probe(const char* name, float duration) {
        return ProbeInterval::create(name, duration, &trace);
    }
    ProbeInstant* instant(const char* name) { return ProbeInstant::create(name, &trace); }

    // Starts the action without a target (composites only pass it on) and returns the trace of the start.
    ActionTrace start(CCAction* action) {
        trace.clear();
        action->startWithTarget(nullptr);
        return take();
    }
    ActionTrace step(CCAction* action, float dt) {
        trace.clear();
        action->step(dt);
        return take();
    }
    // The swap returns the recorded calls and leaves the trace empty for the next call.
    ActionTrace take() {
        ActionTrace out;
        out.swap(trace);
        return out;
    }

    ActionTrace trace;
};

// Elapsed time goes 0, 0.5, 1.0 over the three steps because the first 0.5 is dropped. The action
// is done on the step whose elapsed time reaches the duration.
TEST_F(CompositeActionTest, FirstStepDiscardsItsTimeAndTheActionEndsOnTheStepThatReachesItsDuration) {
    ProbeInterval* a = probe("a", 1.0f);
    start(a);
    EXPECT_EQ(step(a, 0.5f), (ActionTrace{"a.update(0)"}));
    EXPECT_FALSE(a->isDone());
    EXPECT_EQ(step(a, 0.5f), (ActionTrace{"a.update(0.5)"}));
    EXPECT_FALSE(a->isDone());
    EXPECT_EQ(step(a, 0.5f), (ActionTrace{"a.update(1)"}));
    EXPECT_TRUE(a->isDone());
    // Overshooting clamps to 1.
    EXPECT_EQ(step(a, 5.0f), (ActionTrace{"a.update(1)"}));
}

// A duration of 0 is stored as FLT_EPSILON. The first step still only yields update(0), so even
// this action needs a second, positive step to reach update(1).
TEST_F(CompositeActionTest, ZeroDurationBecomesEpsilonAndRunsInTwoSteps) {
    ProbeInterval* a = probe("a", 0.0f);
    EXPECT_EQ(a->getDuration(), FLT_EPSILON);
    start(a);
    EXPECT_EQ(step(a, 0.0f), (ActionTrace{"a.update(0)"}));
    EXPECT_FALSE(a->isDone());
    EXPECT_EQ(step(a, 1.0f / 60), (ActionTrace{"a.update(1)"}));
    EXPECT_TRUE(a->isDone());
}

// Starting again sets elapsed back to 0 and re-arms the first-step rule, so the 0.5 s step is
// dropped once more.
TEST_F(CompositeActionTest, RestartResetsElapsedTimeAndFirstTick) {
    ProbeInterval* a = probe("a", 1.0f);
    start(a);
    step(a, 0.0f);
    step(a, 0.75f);
    EXPECT_FLOAT_EQ(a->getElapsed(), 0.75f);
    start(a);
    EXPECT_EQ(a->getElapsed(), 0.0f);
    EXPECT_EQ(step(a, 0.5f), (ActionTrace{"a.update(0)"}));
}

// The split lies at 1/4 of 4 s. The step to 2 s (t = 0.5) first ends a with update(1), then starts
// b at (0.5 - 0.25) / 0.75 = 0.3333. Stopping the finished sequence stops only b, the part that is
// running.
TEST_F(CompositeActionTest, SequenceStartsEachPartWhenTimeEntersItAndEndsTheFirstWithOne) {
    CCSequence* seq = CCSequence::createWithTwoActions(probe("a", 1.0f), probe("b", 3.0f));
    EXPECT_FLOAT_EQ(seq->getDuration(), 4.0f);
    EXPECT_EQ(start(seq), ActionTrace{});  // no part is started with the sequence
    EXPECT_EQ(step(seq, 0.0f), (ActionTrace{"a.start", "a.update(0)"}));
    EXPECT_EQ(step(seq, 0.5f), (ActionTrace{"a.update(0.5)"}));
    EXPECT_EQ(step(seq, 1.5f), (ActionTrace{"a.update(1)", "a.stop", "b.start", "b.update(0.3333)"}));
    EXPECT_EQ(step(seq, 1.0f), (ActionTrace{"b.update(0.6667)"}));
    EXPECT_EQ(step(seq, 1.0f), (ActionTrace{"b.update(1)"}));
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ((trace.clear(), seq->stop(), take()), (ActionTrace{"b.stop"}));
}

TEST_F(CompositeActionTest, SequenceSkippingItsFirstPartStartsCompletesAndStopsItInOneUpdate) {
    // An instant first part has duration 0, so the split is 0 and time starts in the second part.
    CCSequence* seq = CCSequence::createWithTwoActions(instant("x"), probe("b", 1.0f));
    start(seq);
    EXPECT_EQ(step(seq, 0.0f), (ActionTrace{"x.run", "b.start", "b.update(0)"}));

    // A zero-duration interval part lasts FLT_EPSILON: its split lies just past 0, and the next step
    // crosses it, completing the first part on the way.
    CCSequence* tiny = CCSequence::createWithTwoActions(probe("a", 0.0f), probe("c", 1.0f));
    // The split is FLT_EPSILON / (1 + FLT_EPSILON), so t = 0 still falls in a, and 0.5 s later c
    // gets roughly (0.5 - split) / (1 - split), which is 0.5.
    start(tiny);
    EXPECT_EQ(step(tiny, 0.0f), (ActionTrace{"a.start", "a.update(0)"}));
    EXPECT_EQ(step(tiny, 0.5f), (ActionTrace{"a.update(1)", "a.stop", "c.start", "c.update(0.5)"}));
}

TEST_F(CompositeActionTest, SequenceOfTwoInstantsAppliesBothOnItsFirstStepAndEndsOnTheSecond) {
    CCSequence* seq = CCSequence::createWithTwoActions(instant("x"), instant("y"));
    start(seq);
    // Both instants run on the first step; the second step runs neither again and only completes
    // the sequence.
    EXPECT_EQ(step(seq, 1.0f / 60), (ActionTrace{"x.run", "y.run"}));
    EXPECT_FALSE(seq->isDone());
    EXPECT_EQ(step(seq, 1.0f / 60), ActionTrace{});  // the instant is applied once
    EXPECT_TRUE(seq->isDone());
}

// A lone action is paired with an ExtraAction of duration 0. Three actions nest as ((a, b), c), so
// action 0 is an inner sequence and the total is 1 + 2 + 4 = 7.
TEST_F(CompositeActionTest, SequenceBuildersPadALoneActionAndChainLeftToRight) {
    ProbeInterval* a = probe("a", 1.0f);
    CCSequence* lone = CCSequence::create(a, nullptr);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->getAction(0), a);
    EXPECT_NE(dynamic_cast<ExtraAction*>(lone->getAction(1)), nullptr);
    EXPECT_FLOAT_EQ(lone->getDuration(), 1.0f);

    CCSequence* fromArray = CCSequence::create(CCArray::create(a, nullptr));
    ASSERT_NE(fromArray, nullptr);
    EXPECT_NE(dynamic_cast<ExtraAction*>(fromArray->getAction(1)), nullptr);

    ProbeInterval* b = probe("b", 2.0f);
    ProbeInterval* c = probe("c", 4.0f);
    for (CCSequence* chain :
         {CCSequence::create(a, b, c, nullptr), CCSequence::create(CCArray::create(a, b, c, nullptr))}) {
        ASSERT_NE(chain, nullptr);
        EXPECT_FLOAT_EQ(chain->getDuration(), 7.0f);
        EXPECT_EQ(chain->getAction(1), c);
        auto* inner = dynamic_cast<CCSequence*>(chain->getAction(0));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getAction(0), a);
        EXPECT_EQ(inner->getAction(1), b);
    }

    // A null first action, an empty array, or a null second action all make the builders return
    // null.
    EXPECT_EQ(CCSequence::create(static_cast<CCFiniteTimeAction*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CCSequence::create(CCArray::create()), nullptr);
    EXPECT_EQ(CCSequence::createWithTwoActions(a, nullptr), nullptr);
    // Anything but an action in the array is refused rather than used as one.
    EXPECT_EQ(CCSequence::create(CCArray::create(a, CCArray::create(), nullptr)), nullptr);
}

TEST_F(CompositeActionTest, SequenceReverseRunsTheReversedPartsInOppositeOrder) {
    CCSequence* seq = CCSequence::createWithTwoActions(probe("a", 1.0f), probe("b", 3.0f));
    // Reversing flips the order of the parts and reverses each one; a probe's reverse takes its
    // name with a trailing quote mark.
    CCSequence* rev = seq->reverse();
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(static_cast<ProbeInterval*>(rev->getAction(0))->name(), "b'");
    EXPECT_EQ(static_cast<ProbeInterval*>(rev->getAction(1))->name(), "a'");
    EXPECT_FLOAT_EQ(rev->getDuration(), 4.0f);
}

TEST_F(CompositeActionTest, SequenceCopyHasCopiedPartsTheSameTagAndRunsIndependently) {
    ProbeInterval* a = probe("a", 1.0f);
    CCSequence* seq = CCSequence::createWithTwoActions(a, probe("b", 1.0f));
    seq->setTag(7);
    start(seq);
    step(seq, 0.0f);
    step(seq, 1.5f);
    // The copy was made halfway through a run, yet it holds fresh copies of the parts (named with
    // '#'), keeps the tag and starts from elapsed 0.
    auto* copy = static_cast<CCSequence*>(seq->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_NE(copy->getAction(0), a);
    EXPECT_EQ(static_cast<ProbeInterval*>(copy->getAction(0))->name(), "a#");
    EXPECT_EQ(copy->getElapsed(), 0.0f);
    start(copy);
    EXPECT_EQ(step(copy, 0.0f), (ActionTrace{"a#.start", "a#.update(0)"}));
}

TEST_F(CompositeActionTest, ReverseTimeOfASequenceRunsTheSecondPartFirstAndHandsOverBackwards) {
    CCSequence* seq = CCSequence::createWithTwoActions(probe("a", 1.0f), probe("b", 1.0f));
    CCReverseTime* rev = CCReverseTime::create(seq);
    EXPECT_FLOAT_EQ(rev->getDuration(), 2.0f);
    start(rev);
    // Reverse time feeds 1 - t to the sequence. At t = 0 the sequence jumps to its end, passing
    // through a (start, update(1), stop) to reach b.
    EXPECT_EQ(step(rev, 0.0f), (ActionTrace{"a.start", "a.update(1)", "a.stop", "b.start", "b.update(1)"}));
    EXPECT_EQ(step(rev, 0.5f), (ActionTrace{"b.update(0.5)"}));
    // Elapsed 1.5 of 2 gives the sequence 0.25, which is inside a. b is closed with update(0) and
    // stopped, and a restarts at local time 0.5.
    EXPECT_EQ(step(rev, 1.0f), (ActionTrace{"b.update(0)", "b.stop", "a.start", "a.update(0.5)"}));
    EXPECT_EQ(step(rev, 0.5f), (ActionTrace{"a.update(0)"}));
    EXPECT_TRUE(rev->isDone());
    // The reverse of a reverse-time action is a copy of the action it plays.
    auto* back = dynamic_cast<CCSequence*>(rev->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, seq);
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
}

// The shorter part a is wrapped as sequence(a, delay 2), so both parts last 3 s.
TEST_F(CompositeActionTest, SpawnPadsTheShorterPartWithADelayAndUpdatesBoth) {
    ProbeInterval* a = probe("a", 1.0f);
    ProbeInterval* b = probe("b", 3.0f);
    CCSpawn* spawn = CCSpawn::createWithTwoActions(a, b);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    auto* padded = dynamic_cast<CCSequence*>(spawn->getOne());
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->getAction(0), a);
    auto* delay = dynamic_cast<CCDelayTime*>(padded->getAction(1));
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->getDuration(), 2.0f);
    EXPECT_EQ(spawn->getTwo(), b);

    // Only b is started with the spawn; the padded sequence starts a on its first update, as
    // sequences do.
    EXPECT_EQ(start(spawn), (ActionTrace{"b.start"}));
    EXPECT_EQ(step(spawn, 0.0f), (ActionTrace{"a.start", "a.update(0)", "b.update(0)"}));
    // At t = 0.5 the padded sequence's split at 1/3 is passed, so a ends while the silent delay
    // takes over; b gets 0.5.
    EXPECT_EQ(step(spawn, 1.5f), (ActionTrace{"a.update(1)", "a.stop", "b.update(0.5)"}));
    EXPECT_EQ(step(spawn, 1.5f), (ActionTrace{"b.update(1)"}));
    EXPECT_TRUE(spawn->isDone());

    // Longer first part: the second is padded instead.
    CCSpawn* other = CCSpawn::createWithTwoActions(probe("c", 2.0f), probe("d", 0.5f));
    EXPECT_NE(dynamic_cast<CCSequence*>(other->getTwo()), nullptr);
    EXPECT_FLOAT_EQ(other->getDuration(), 2.0f);
}

TEST_F(CompositeActionTest, SpawnBuildersAndCopyDoNotPadTwice) {
    CCSpawn* lone = CCSpawn::create(probe("a", 1.0f), nullptr);
    ASSERT_NE(lone, nullptr);
    // A single part is paired with an ExtraAction, and that ExtraAction is padded up to the part's
    // length.
    EXPECT_NE(dynamic_cast<CCSequence*>(lone->getTwo()), nullptr);  // ExtraAction padded with a 1 s delay
    EXPECT_EQ(CCSpawn::create(CCArray::create()), nullptr);
    CCSpawn* three = CCSpawn::create(probe("a", 1.0f), probe("b", 2.0f), probe("c", 4.0f), nullptr);
    EXPECT_FLOAT_EQ(three->getDuration(), 4.0f);

    CCSpawn* spawn = CCSpawn::createWithTwoActions(probe("a", 1.0f), probe("b", 3.0f));
    auto* copy = static_cast<CCSpawn*>(spawn->copy()->autorelease());
    auto* padded = dynamic_cast<CCSequence*>(copy->getOne());
    ASSERT_NE(padded, nullptr);
    // Copying copies the already padded sequence as it is, so its first part stays the copied
    // probe and is not wrapped a second time.
    EXPECT_EQ(dynamic_cast<CCSequence*>(padded->getAction(0)), nullptr);  // not padded again
    EXPECT_FLOAT_EQ(copy->getDuration(), 3.0f);
}

TEST_F(CompositeActionTest, SpawnReverseRunsThePaddedPartAtTheEnd) {
    CCSpawn* spawn = CCSpawn::createWithTwoActions(probe("a", 1.0f), probe("b", 3.0f));
    // The reverse of sequence(a, delay) is sequence(delay', a'), so a' plays during the last
    // second.
    CCSpawn* rev = spawn->reverse();
    ASSERT_NE(rev, nullptr);
    auto* one = dynamic_cast<CCSequence*>(rev->getOne());
    ASSERT_NE(one, nullptr);
    EXPECT_NE(dynamic_cast<CCDelayTime*>(one->getAction(0)), nullptr);
    EXPECT_EQ(static_cast<ProbeInterval*>(one->getAction(1))->name(), "a'");
}

TEST_F(CompositeActionTest, RepeatRestartsTheInnerActionForEachRepetition) {
    CCRepeat* repeat = CCRepeat::create(probe("a", 1.0f), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 3.0f);
    // Unlike a sequence, a repeat starts its inner action when it starts.
    EXPECT_EQ(start(repeat), (ActionTrace{"a.start"}));
    EXPECT_EQ(step(repeat, 0.0f), (ActionTrace{"a.update(0)"}));
    // t = 0.5: one repetition completed, the second at its middle.
    EXPECT_EQ(step(repeat, 1.5f), (ActionTrace{"a.update(1)", "a.stop", "a.start", "a.update(0.5)"}));
    EXPECT_FALSE(repeat->isDone());
    // t = 1: the second repetition ends and restarts; the third is counted as ended and finished with 1.
    EXPECT_EQ(step(repeat, 1.5f), (ActionTrace{"a.update(1)", "a.stop", "a.start", "a.update(1)", "a.stop"}));
    EXPECT_TRUE(repeat->isDone());
}

TEST_F(CompositeActionTest, RepeatWithinOneRepetitionGivesTheLocalTime) {
    CCRepeat* repeat = CCRepeat::create(probe("a", 1.0f), 4);
    start(repeat);
    step(repeat, 0.0f);
    // Elapsed 0.5 of 4 s gives t = 0.125, times 4 repetitions = 0.5 in the first repetition.
    EXPECT_EQ(step(repeat, 0.5f), (ActionTrace{"a.update(0.5)"}));
}

TEST_F(CompositeActionTest, RepeatOfAnInstantRunsItOnceFewerAllOnTheFinalStep) {
    CCRepeat* repeat = CCRepeat::create(instant("x"), 3);
    start(repeat);
    // The repeat's duration of 0 becomes FLT_EPSILON, and the first step gives update(0), which
    // runs no instant.
    EXPECT_EQ(step(repeat, 0.0f), ActionTrace{});
    EXPECT_EQ(step(repeat, 1.0f / 60), (ActionTrace{"x.run", "x.run"}));
    EXPECT_TRUE(repeat->isDone());

    // A count of 0 stays at 0: the repeat is done at once and runs nothing.
    CCRepeat* none = CCRepeat::create(instant("y"), 0);
    start(none);
    EXPECT_EQ(step(none, 0.0f), ActionTrace{});
    EXPECT_EQ(step(none, 1.0f), ActionTrace{});
    EXPECT_TRUE(none->isDone());
}

// Counts the update(1) and run lines of one long step; an instant inner action shows the count of
// 3 minus one, as above.
TEST_F(CompositeActionTest, RepeatCopyAndReverseRepeatAsOftenAsTheOriginalWasCreatedWith) {
    for (bool instantInner : {false, true}) {
        SCOPED_TRACE(instantInner ? "instant inner action" : "interval inner action");
        CCFiniteTimeAction* inner =
            instantInner ? static_cast<CCFiniteTimeAction*>(instant("x")) : probe("a", 1.0f);
        CCRepeat* repeat = CCRepeat::create(inner, 3);
        auto* copy = static_cast<CCRepeat*>(repeat->copy()->autorelease());
        CCRepeat* rev = repeat->reverse();
        ASSERT_NE(rev, nullptr);
        for (CCRepeat* r : {repeat, copy, rev}) {
            EXPECT_FLOAT_EQ(r->getDuration(), repeat->getDuration());
            start(r);
            step(r, 0.0f);
            ActionTrace run = step(r, 10.0f);
            size_t ends = 0;
            for (const std::string& e : run)
                ends += e.find(".update(1)") != std::string::npos || e.find(".run") != std::string::npos;
            EXPECT_EQ(ends, instantInner ? 2u : 3u);
            EXPECT_TRUE(r->isDone());
        }
    }
}

// A repeat-forever has duration 0 and passes each dt to the inner action's own step instead of
// using update.
TEST_F(CompositeActionTest, RepeatForeverCarriesTheOvershootIntoTheNextCycle) {
    ProbeInterval* a = probe("a", 1.0f);
    CCRepeatForever* forever = CCRepeatForever::create(a);
    EXPECT_EQ(forever->getDuration(), 0.0f);
    EXPECT_EQ(start(forever), (ActionTrace{"a.start"}));
    EXPECT_EQ(step(forever, 0.4f), (ActionTrace{"a.update(0)"}));
    EXPECT_EQ(step(forever, 0.4f), (ActionTrace{"a.update(0.4)"}));
    EXPECT_EQ(step(forever, 0.4f), (ActionTrace{"a.update(0.8)"}));
    // Elapsed 1.2: ends the cycle, restarts, and carries 0.2 seconds.
    EXPECT_EQ(step(forever, 0.4f), (ActionTrace{"a.update(1)", "a.start", "a.update(0)", "a.update(0.2)"}));
    // The carried 0.2 s came through a fresh first step of 0 and then a step of the overshoot, so
    // the restart drops no time.
    EXPECT_NEAR(a->getElapsed(), 0.2f, 1e-6);
    EXPECT_FALSE(forever->isDone());
    // Stopping the repeat-forever leaves the inner action alone.
    EXPECT_EQ((trace.clear(), forever->stop(), take()), ActionTrace{});
}

// Inside a sequence the repeat-forever is started and updated, but its update does nothing, so the
// inner action only ever starts.
TEST_F(CompositeActionTest, RepeatForeverInsideACompositeDoesNothing) {
    CCRepeatForever* forever = CCRepeatForever::create(probe("a", 1.0f));
    CCSequence* seq = CCSequence::create(forever, nullptr);
    start(seq);
    EXPECT_EQ(step(seq, 0.0f), (ActionTrace{"a.start"}));  // started by the sequence, never updated
    EXPECT_EQ(step(seq, 0.5f), ActionTrace{});
}

TEST_F(CompositeActionTest, RepeatForeverReverseAndCopy) {
    CCRepeatForever* forever = CCRepeatForever::create(probe("a", 1.0f));
    forever->setTag(3);
    CCRepeatForever* rev = forever->reverse();
    ASSERT_NE(rev, nullptr);
    // Reverse wraps the reversed inner action; the copy keeps the tag and wraps a copy of the
    // inner action.
    EXPECT_EQ(static_cast<ProbeInterval*>(rev->getInnerAction())->name(), "a'");
    auto* copy = static_cast<CCRepeatForever*>(forever->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getDuration(), 0.0f);
    EXPECT_EQ(static_cast<ProbeInterval*>(copy->getInnerAction())->name(), "a#");
    // Without an inner reverse there is nothing to repeat.
    EXPECT_EQ(CCRepeatForever::create(CCActionInterval::create(1.0f))->reverse(), nullptr);
}

// The delay finishes when its elapsed time reaches 2 s (0 + 1.5 + 0.5). Its reverse and its copy
// are delays of the same length.
TEST_F(CompositeActionTest, DelayWaitsAndReversesIntoADelay) {
    CCDelayTime* delay = CCDelayTime::create(2.0f);
    start(delay);
    delay->step(0.0f);
    delay->step(1.5f);
    EXPECT_FALSE(delay->isDone());
    delay->step(0.5f);
    EXPECT_TRUE(delay->isDone());
    CCDelayTime* rev = delay->reverse();
    EXPECT_FLOAT_EQ(rev->getDuration(), 2.0f);
    EXPECT_FLOAT_EQ(static_cast<CCDelayTime*>(delay->copy()->autorelease())->getDuration(), 2.0f);
}

// An ExtraAction is done before it runs. Its copy gets kCCActionTagInvalid instead of tag 9,
// unlike the sequence and repeat-forever copies.
TEST_F(CompositeActionTest, ExtraActionIsEmptyAndItsCopyDropsTheTag) {
    ExtraAction* extra = ExtraAction::create();
    extra->setTag(9);
    EXPECT_EQ(extra->getDuration(), 0.0f);
    EXPECT_TRUE(extra->isDone());
    auto* copy = static_cast<ExtraAction*>(extra->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), kCCActionTagInvalid);
    EXPECT_NE(extra->reverse(), nullptr);
}

// The base interval action keeps no amplitude rate: setting 5 still reads back 0.
TEST_F(CompositeActionTest, PlainIntervalActionHasNoReverseAndZeroAmplitudeRate) {
    CCActionInterval* plain = CCActionInterval::create(1.0f);
    EXPECT_EQ(plain->reverse(), nullptr);
    plain->setAmplitudeRate(5.0f);
    EXPECT_EQ(plain->getAmplitudeRate(), 0.0f);
}

// Every composite builder returns null for a null action.
TEST_F(CompositeActionTest, CompositesRefuseNullActions) {
    EXPECT_EQ(CCRepeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCRepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(CCReverseTime::create(nullptr), nullptr);
    EXPECT_EQ(CCSpawn::createWithTwoActions(nullptr, probe("a", 1.0f)), nullptr);
    // A part without a reverse makes the composite's reverse null instead of crashing.
    EXPECT_EQ(CCSequence::createWithTwoActions(CCActionInterval::create(1.0f), probe("a", 1.0f))->reverse(),
              nullptr);
    // A repeat of an action without a reverse also gives a null reverse.
    EXPECT_EQ(CCRepeat::create(CCActionInterval::create(1.0f), 2)->reverse(), nullptr);
}

}  // namespace
