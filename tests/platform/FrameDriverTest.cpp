/*
 * Tests cover the director caller singleton, which drives frames through a display link attached
 * to the headless stepped refresh source. Both fixtures destroy the singleton in TearDown, so
 * every test begins with a fresh driver and no attached link. The cases check how an animation
 * interval becomes the link's frame interval, that starting twice replaces the link, and that
 * destroying detaches it.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/CCDirectorCaller.h"
#include "platform/host/headless/SteppedRefreshSource.h"
#include "tests/support/HeadlessHost.h"

using namespace tessera;

namespace {

// An animation interval in seconds paired with the frame interval it should become.
struct IntervalCase {
    double seconds;
    int interval;
};

std::ostream& operator<<(std::ostream& os, const IntervalCase& c) { return os << c.seconds << " s"; }

class FrameDriverIntervalTest : public test::HeadlessHostTest,
                                public ::testing::WithParamInterface<IntervalCase> {
protected:
    void TearDown() override {
        CCDirectorCaller::destroy();
        test::HeadlessHostTest::TearDown();
    }
};

class FrameDriverTest : public test::HeadlessHostTest {
protected:
    void TearDown() override {
        CCDirectorCaller::destroy();
        test::HeadlessHostTest::TearDown();
    }
};

}  // namespace

TEST_P(FrameDriverIntervalTest, SecondsTimesSixtyTruncatedBecomeTheLinksFrameInterval) {
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(GetParam().seconds);
    EXPECT_EQ(caller->interval(), GetParam().interval);
    ASSERT_TRUE(caller->displayLink());
    EXPECT_EQ(caller->displayLink()->frameInterval(), GetParam().interval);
    EXPECT_TRUE(caller->displayLink()->isAttached());
}

INSTANTIATE_TEST_SUITE_P(Intervals, FrameDriverIntervalTest,
                         ::testing::Values(IntervalCase{1.0 / 60, 1}, IntervalCase{0.25, 15},
                                           IntervalCase{0.02, 1}, IntervalCase{1.0 / 30, 2},
                                           IntervalCase{0.01, 0}));

// The singleton returns the same pointer on every call. Until a loop is started or an interval is
// set, it holds interval 1 and no link.
TEST_F(FrameDriverTest, ANewDriverHoldsIntervalOneAndNoLinkUntilStarted) {
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller, CCDirectorCaller::sharedDirectorCaller());
    EXPECT_EQ(caller->interval(), 1);
    EXPECT_FALSE(caller->displayLink());
}

// A second start detaches the first link and attaches a new one, so the refresh source never holds
// two.
TEST_F(FrameDriverTest, StartingTwiceLeavesExactlyOneAttachedLinkAndInvalidatesTheFirst) {
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->startMainLoop();
    auto first = caller->displayLink();
    caller->startMainLoop();
    EXPECT_FALSE(first->isAttached());
    EXPECT_TRUE(caller->displayLink()->isAttached());
    EXPECT_NE(first, caller->displayLink());
    EXPECT_EQ(hostPlatform().refresh().attachedLinkCount(), 1u);
}

// Destroy detaches the link. The next `sharedDirectorCaller` builds a driver with default state,
// so the 2 set from 1/30 s is not kept.
TEST_F(FrameDriverTest, DestroyStopsTheLinkAndALaterCallMakesAFreshDriver) {
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(1.0 / 30);
    auto link = caller->displayLink();
    CCDirectorCaller::destroy();
    EXPECT_FALSE(link->isAttached());
    EXPECT_EQ(hostPlatform().refresh().attachedLinkCount(), 0u);
    CCDirectorCaller* fresh = CCDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(fresh->interval(), 1);
    EXPECT_FALSE(fresh->displayLink());
}
