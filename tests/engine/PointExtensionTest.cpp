/*
 * Checks the free point helpers from CCPointExtension against values worked out by hand.
 * Point-valued and scalar helpers are driven from tables of named lambdas, each run under
 * SCOPED_TRACE and compared within kTol. Separate tests pin edge behaviour: the zero vector, the
 * angle of a vector with itself, clampf with swapped bounds, and line and segment intersection,
 * including collinear and degenerate inputs. No state is shared between tests, and every input is
 * built inside its own test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/base/CCPointExtension.h"

using namespace tessera;

namespace {

// Float-rounded pi. Angle expectations built from it are compared within kTol, so a last-bit
// difference in the helpers' own constant does not fail a case.
const float kPi = 3.14159265f;
const float kTol = 1e-5f;

// Each coordinate is checked on its own, so a failure reports which one is off.
void expectPointNear(const CCPoint& actual, const CCPoint& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace

TEST(PointExtensionTest, PointValuedHelpers) {
    // The computation is held as a lambda, so each helper call runs inside the loop after
    // SCOPED_TRACE has named its case.
    struct Case {
        const char* name;
        std::function<CCPoint()> compute;
        CCPoint expected;
    };
    // Worked values for the pair a = (3, 4), b = (1, -2): the midpoint is ((3+1)/2, (4-2)/2) = (2,
    // 1), and ccpLerp at 0.25 gives 3 + 0.25*(1-3) = 2.5 and 4 + 0.25*(-2-4) = 2.5.
    const CCPoint a(3, 4), b(1, -2);
    // The oblique projection of (2, 0) onto (1, 1) scales (1, 1) by dot 2 over squared length 2,
    // giving (1, 1). Normalising the zero vector must give (1, 0), not NaN. ccpClamp must accept
    // its bounds in either order. ccpCompMult gives (3*1, 4*-2).
    const Case cases[] = {
        {"ccp", [] { return ccp(1.5f, -2); }, CCPoint(1.5f, -2)},
        {"CCPointMake", [] { return CCPointMake(7, 8); }, CCPoint(7, 8)},
        {"ccpNeg", [&] { return ccpNeg(a); }, CCPoint(-3, -4)},
        {"ccpAdd", [&] { return ccpAdd(a, b); }, CCPoint(4, 2)},
        {"ccpSub", [&] { return ccpSub(a, b); }, CCPoint(2, 6)},
        {"ccpMult", [&] { return ccpMult(a, -2); }, CCPoint(-6, -8)},
        {"ccpMidpoint", [&] { return ccpMidpoint(a, b); }, CCPoint(2, 1)},
        {"ccpPerp", [] { return ccpPerp(CCPoint(1, 2)); }, CCPoint(-2, 1)},
        {"ccpRPerp", [] { return ccpRPerp(CCPoint(1, 2)); }, CCPoint(2, -1)},
        {"ccpProject", [] { return ccpProject(CCPoint(1, 1), CCPoint(2, 0)); }, CCPoint(1, 0)},
        {"ccpProject oblique", [] { return ccpProject(CCPoint(2, 0), CCPoint(1, 1)); }, CCPoint(1, 1)},
        // (3 + 4i)(1 - 2i) = 11 - 2i; (3 + 4i) times the conjugate of (1 - 2i) = -5 + 10i
        {"ccpRotate", [&] { return ccpRotate(a, b); }, CCPoint(11, -2)},
        {"ccpUnrotate", [&] { return ccpUnrotate(a, b); }, CCPoint(-5, 10)},
        {"ccpNormalize", [&] { return ccpNormalize(a); }, CCPoint(0.6f, 0.8f)},
        {"ccpNormalize zero", [] { return ccpNormalize(CCPointZero); }, CCPoint(1, 0)},
        {"ccpForAngle", [] { return ccpForAngle(kPi / 2); }, CCPoint(0, 1)},
        {"ccpForAngle 0", [] { return ccpForAngle(0); }, CCPoint(1, 0)},
        {"ccpLerp 0", [&] { return ccpLerp(a, b, 0); }, a},
        {"ccpLerp 1", [&] { return ccpLerp(a, b, 1); }, b},
        {"ccpLerp 0.25", [&] { return ccpLerp(a, b, 0.25f); }, CCPoint(2.5f, 2.5f)},
        {"ccpClamp", [] { return ccpClamp(CCPoint(-5, 50), CCPoint(0, 0), CCPoint(10, 10)); },
         CCPoint(0, 10)},
        {"ccpClamp swapped", [] { return ccpClamp(CCPoint(5, 5), CCPoint(10, 10), CCPoint(0, 0)); },
         CCPoint(5, 5)},
        {"ccpFromSize", [] { return ccpFromSize(CCSize(6, 7)); }, CCPoint(6, 7)},
        {"ccpCompMult", [&] { return ccpCompMult(a, b); }, CCPoint(3, -8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPointNear(c.compute(), c.expected);
    }
}

TEST(PointExtensionTest, ScalarHelpers) {
    struct Case {
        const char* name;
        std::function<float()> compute;
        float expected;
    };
    // Worked scalars: the dot product is 3*1 + 4*(-2) = -5, the cross product is 3*(-2) - 4*1 =
    // -10, and the squared distance is 2^2 + 6^2 = 40. (-1, -1) must give the negative angle
    // -3pi/4, and a zero operand must make ccpAngle return 0. Turning from (0, 1) to (1, 0) is
    // clockwise, hence -pi/2.
    const CCPoint a(3, 4), b(1, -2);
    const Case cases[] = {
        {"ccpDot", [&] { return ccpDot(a, b); }, -5},
        {"ccpCross", [&] { return ccpCross(a, b); }, -10},
        {"ccpLengthSQ", [&] { return ccpLengthSQ(a); }, 25},
        {"ccpLength", [&] { return ccpLength(a); }, 5},
        {"ccpDistanceSQ", [&] { return ccpDistanceSQ(a, b); }, 40},
        {"ccpDistance", [] { return ccpDistance(CCPoint(1, 1), CCPoint(4, 5)); }, 5},
        {"ccpToAngle", [] { return ccpToAngle(CCPoint(0, 2)); }, kPi / 2},
        {"ccpToAngle negative", [] { return ccpToAngle(CCPoint(-1, -1)); }, -3 * kPi / 4},
        {"ccpAngle", [] { return ccpAngle(CCPoint(1, 0), CCPoint(0, 5)); }, kPi / 2},
        {"ccpAngle with zero", [] { return ccpAngle(CCPoint(1, 0), CCPoint(0, 0)); }, 0},
        {"ccpAngleSigned", [] { return ccpAngleSigned(CCPoint(0, 1), CCPoint(1, 0)); }, -kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.compute(), c.expected, kTol);
    }
}

// (1, 4) normalised has a dot product with itself one rounding step above 1, where acos is undefined.
TEST(PointExtensionTest, AngleOfAVectorWithItselfIsZeroNotNaN) {
    // Exact equality with 0 is required, so a NaN or a tiny nonzero angle from a rounded cosine
    // fails.
    const CCPoint vectors[] = {CCPoint(1, 4), CCPoint(1, 11), CCPoint(1, 13), CCPoint(7, 3), CCPoint(0, 2)};
    for (const CCPoint& v : vectors) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y);
        EXPECT_EQ(ccpAngle(v, v), 0.0f);
        // v*3 differs from v in length, so the angle must come out as 0 after scaling as well, not
        // only for identical arguments.
        EXPECT_EQ(ccpAngle(v, v * 3.0f), 0.0f);
        // acos is steep near -1: one rounding step of the cosine moves the angle by about 3.5e-4.
        EXPECT_NEAR(ccpAngle(v, -v), kPi, 1e-3f);
    }
}

TEST(PointExtensionTest, ClampfSwapsBoundsAndTreatsMaxAsReached) {
    struct Case {
        float value, lo, hi, expected;
    };
    // When lo > hi the bounds are swapped before clamping, so (-3, 10, 0) gives 0 and (30, 10, 0)
    // gives 10. A value equal to a bound, including the equal-bounds case (2, 2, 2), comes back
    // unchanged.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {10, 0, 10, 10}, {0, 0, 10, 0},
        {5, 10, 0, 5}, {-3, 10, 0, 0}, {30, 10, 0, 10}, {2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clampf(" << c.value << ", " << c.lo << ", " << c.hi << ")");
        // The comparison is exact because every expected value is either the input value or one of
        // its bounds.
        EXPECT_EQ(clampf(c.value, c.lo, c.hi), c.expected);
    }
}

TEST(PointExtensionTest, ProjectOntoZeroVectorGivesNaNWithoutFault) {
    // The test requires NaN in both components, rather than a zero point or a fault.
    CCPoint p = ccpProject(CCPoint(1, 1), CCPointZero);
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_TRUE(std::isnan(p.y));
}

TEST(PointExtensionTest, LineAndSegmentIntersection) {
    // For each case, lines and segments give the expected return values and point gives the
    // expected ccpIntersectPoint result. That result is CCPointZero where the lines do not meet.
    struct Case {
        const char* name;
        CCPoint A, B, C, D;
        bool lines;     // ccpLineIntersect
        bool segments;  // ccpSegmentIntersect
        CCPoint point;  // ccpIntersectPoint
    };
    // In the collinear cases the expected point is the point of CD nearest A. That is A itself
    // when CD covers it, e.g. (1, 1). Otherwise it is the nearer end of CD: C (2, 0) when CD lies
    // after B, and D (-2, -2) when it lies before A.
    const Case cases[] = {
        {"crossing", CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0), true, true, CCPoint(1, 1)},
        {"meeting at an end", CCPoint(0, 0), CCPoint(2, 0), CCPoint(2, -1), CCPoint(2, 1), true, true,
         CCPoint(2, 0)},
        {"lines cross beyond the segments", CCPoint(0, 0), CCPoint(1, 0), CCPoint(3, -1), CCPoint(3, 1), true,
         false, CCPoint(3, 0)},
        {"parallel and apart", CCPoint(0, 0), CCPoint(4, 0), CCPoint(0, 1), CCPoint(4, 1), false, false,
         CCPointZero},
        {"collinear, overlapping", CCPoint(0, 0), CCPoint(4, 0), CCPoint(2, 0), CCPoint(6, 0), true, true,
         CCPoint(2, 0)},
        {"collinear, other contains A", CCPoint(1, 1), CCPoint(3, 3), CCPoint(0, 0), CCPoint(5, 5), true,
         true, CCPoint(1, 1)},
        {"collinear, reversed, overlapping", CCPoint(0, 0), CCPoint(4, 0), CCPoint(3, 0), CCPoint(1, 0), true,
         true, CCPoint(1, 0)},
        {"collinear, touching at one end", CCPoint(0, 0), CCPoint(2, 0), CCPoint(2, 0), CCPoint(5, 0), true,
         true, CCPoint(2, 0)},
        {"collinear, apart after B", CCPoint(0, 0), CCPoint(1, 0), CCPoint(2, 0), CCPoint(3, 0), true, false,
         CCPoint(2, 0)},
        {"collinear, apart before A", CCPoint(0, 0), CCPoint(1, 1), CCPoint(-3, -3), CCPoint(-2, -2), true,
         false, CCPoint(-2, -2)},
        {"degenerate AB", CCPoint(1, 1), CCPoint(1, 1), CCPoint(0, 0), CCPoint(2, 2), false, false,
         CCPointZero},
        {"degenerate CD", CCPoint(0, 0), CCPoint(2, 2), CCPoint(1, 0), CCPoint(1, 0), false, false,
         CCPointZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sentinels 42 and 43 make a true return that never wrote s and t fail the same-point
        // check.
        float s = 42, t = 43;
        EXPECT_EQ(ccpLineIntersect(c.A, c.B, c.C, c.D, &s, &t), c.lines);
        if (c.lines) {
            // S and T name the same point on both lines.
            expectPointNear(c.A + (c.B - c.A) * s, c.C + (c.D - c.C) * t);
        }
        EXPECT_EQ(ccpSegmentIntersect(c.A, c.B, c.C, c.D), c.segments);
        // ccpIntersectPoint is checked even when the lines do not meet, in which case it must give
        // CCPointZero.
        expectPointNear(ccpIntersectPoint(c.A, c.B, c.C, c.D), c.point);
    }
}

TEST(PointExtensionTest, LineIntersectParametersAndUntouchedOutputs) {
    float s = 0, t = 0;
    // AB runs along y = 0 from x 0 to 4, and CD runs along x = 1 from y -1 to 3. They meet at (1,
    // 0), which is 1/4 of the way along each line, so s = t = 0.25.
    ASSERT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(4, 0), CCPoint(1, -1), CCPoint(1, 3), &s, &t));
    EXPECT_NEAR(s, 0.25f, kTol);
    EXPECT_NEAR(t, 0.25f, kTol);

    // A degenerate line returns early and leaves the caller's values as they were.
    s = 7;
    t = 9;
    EXPECT_FALSE(ccpLineIntersect(CCPoint(1, 1), CCPoint(1, 1), CCPoint(0, 0), CCPoint(1, 0), &s, &t));
    // An exact comparison proves the outputs were not written at all.
    EXPECT_EQ(s, 7.0f);
    EXPECT_EQ(t, 9.0f);
    // Parallel lines too.
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 0), CCPoint(0, 1), CCPoint(1, 1), &s, &t));
    EXPECT_EQ(s, 7.0f);
    EXPECT_EQ(t, 9.0f);

    // Null outputs are allowed.
    EXPECT_TRUE(
        ccpLineIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0), nullptr, nullptr));
}
