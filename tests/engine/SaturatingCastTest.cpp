/*
 * Tests ccSaturatingCast, which converts a floating value or a wider integer to an integer type.
 * It truncates toward zero when the result fits, clamps to the type's bounds when it does not, and
 * turns NaN into 0. A table checks one double against four target types; two further tests cover
 * float inputs next to the 32-bit bounds and long long inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/ccSaturatingCast.h"

using namespace tessera;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row is one float and what it becomes in each integer type a script's number reaches.
struct Row {
    double value;
    int32_t asInt;
    uint32_t asUnsigned;
    int64_t asInt64;
    uint16_t asUint16;
};

TEST(SaturatingCast, TruncatesInRangeAndSaturatesOutsideIt) {
    // For example, -12.9 truncates to -12 for signed types and clamps to 0 for unsigned ones.
    // 65535.5 truncates to 65535, the uint16_t maximum. 2147483648.0 is one past INT32_MAX and
    // clamps there, yet still fits uint32_t and int64_t. 2^63 as a double clamps to INT64_MAX.
    const Row rows[] = {
        {0.0, 0, 0, 0, 0},
        {-0.0, 0, 0, 0, 0},
        {12.9, 12, 12, 12, 12},
        {-12.9, -12, 0, -12, 0},
        {-0.5, 0, 0, 0, 0},
        {65535.5, 65535, 65535, 65535, 65535},
        {65536.0, 65536, 65536, 65536, 65535},
        {2147483647.0, 2147483647, 2147483647u, 2147483647, 65535},
        {2147483648.0, INT32_MAX, 2147483648u, 2147483648LL, 65535},
        {-2147483648.0, INT32_MIN, 0, -2147483648LL, 0},
        {-2147483649.0, INT32_MIN, 0, -2147483649LL, 0},
        {4294967295.0, INT32_MAX, UINT32_MAX, 4294967295LL, 65535},
        {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296LL, 65535},
        {9007199254740992.0, INT32_MAX, UINT32_MAX, 9007199254740992LL, 65535},
        {9223372036854775808.0, INT32_MAX, UINT32_MAX, INT64_MAX, 65535},
        {-9223372036854775808.0, INT32_MIN, 0, INT64_MIN, 0},
        {1e30, INT32_MAX, UINT32_MAX, INT64_MAX, 65535},
        {-1e30, INT32_MIN, 0, INT64_MIN, 0},
        {kInf, INT32_MAX, UINT32_MAX, INT64_MAX, 65535},
        {-kInf, INT32_MIN, 0, INT64_MIN, 0},
        {kNaN, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ccSaturatingCast<int32_t>(row.value), row.asInt);
        EXPECT_EQ(ccSaturatingCast<uint32_t>(row.value), row.asUnsigned);
        EXPECT_EQ(ccSaturatingCast<int64_t>(row.value), row.asInt64);
        EXPECT_EQ(ccSaturatingCast<uint16_t>(row.value), row.asUint16);
    }
}

// From float the int bounds round to 2^31: the largest float below it still converts exactly.
TEST(SaturatingCast, FloatsNextToTheIntBounds) {
    const float below = std::nextafter(2147483648.0f, 0.0f);
    // Floats near 2^31 are spaced 128 apart, so the largest one below it is 2147483648 - 128 =
    // 2147483520, which fits int.
    EXPECT_EQ(ccSaturatingCast<int>(below), 2147483520);
    EXPECT_EQ(ccSaturatingCast<int>(2147483648.0f), INT32_MAX);
    EXPECT_EQ(ccSaturatingCast<int>(-2147483648.0f), INT32_MIN);
    // Near 2^32 the spacing is 256, giving 4294967296 - 256 = 4294967040 for unsigned.
    EXPECT_EQ(ccSaturatingCast<unsigned>(std::nextafter(4294967296.0f, 0.0f)), 4294967040u);
    EXPECT_EQ(ccSaturatingCast<int>(1e30f), INT32_MAX);
    EXPECT_EQ(ccSaturatingCast<int>(kNaN), 0);
}

// Sums made in long long come back to int held at its bounds.
TEST(SaturatingCast, WiderIntegersAreHeldAtTheBounds) {
    EXPECT_EQ(ccSaturatingCast<int>(static_cast<long long>(INT32_MAX) + 5), INT32_MAX);
    EXPECT_EQ(ccSaturatingCast<int>(static_cast<long long>(INT32_MIN) - 1), INT32_MIN);
    EXPECT_EQ(ccSaturatingCast<int>(-12LL), -12);
    EXPECT_EQ(ccSaturatingCast<int>(INT64_MAX), INT32_MAX);
    EXPECT_EQ(ccSaturatingCast<uint16_t>(-1LL), 0);
    EXPECT_EQ(ccSaturatingCast<uint16_t>(70000LL), 65535);
}

}  // namespace
