/*
 * Checks that CCTime::gettimeofdayTessera reads the system clock when no other source is installed
 * and reads a SteppedClock while one is in scope. The stepped clock's tests show that microseconds
 * carry into seconds both forward and backward, and that the system clock comes back once the
 * stepped clock is destroyed.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include "engine/base/CCTime.h"
#include "platform/host/headless/SteppedClock.h"

using namespace tessera;

TEST(Time, SystemClockFillsRecordAndIgnoresNull) {
    timeval before{};
    gettimeofday(&before, nullptr);
    // Starting at -1 proves both fields are overwritten.
    cc_timeval t{-1, -1};
    EXPECT_EQ(CCTime::gettimeofdayTessera(&t, nullptr), 0);
    EXPECT_GE(t.tv_sec, static_cast<int32_t>(before.tv_sec));
    EXPECT_GE(t.tv_usec, 0);
    EXPECT_LT(t.tv_usec, 1000000);
    // A null record is accepted and still returns 0.
    EXPECT_EQ(CCTime::gettimeofdayTessera(nullptr, nullptr), 0);
}

TEST(Time, InstalledSourceIsUsedAndRemovable) {
    {
        // The clock takes effect while this object exists and stops when it leaves the block.
        host::SteppedClock clock(50, 999990);
        cc_timeval t{};
        CCTime::gettimeofdayTessera(&t, nullptr);
        EXPECT_EQ(t.tv_sec, 50);
        EXPECT_EQ(t.tv_usec, 999990);
        clock.advanceMicros(20);  // carries into the seconds
        CCTime::gettimeofdayTessera(&t, nullptr);
        EXPECT_EQ(t.tv_sec, 51);
        EXPECT_EQ(t.tv_usec, 10);
        // Going back 1.5 s from 51 s plus 10 us gives 49 s plus 500010 us.
        clock.advanceSeconds(-1.5);
        CCTime::gettimeofdayTessera(&t, nullptr);
        EXPECT_EQ(t.tv_sec, 49);
        EXPECT_EQ(t.tv_usec, 500010);
    }
    cc_timeval t{};
    CCTime::gettimeofdayTessera(&t, nullptr);
    // The system clock's seconds are far above the small values the stepped clock used.
    EXPECT_GT(t.tv_sec, 1000000) << "system clock back after the stepped clock went away";
}
