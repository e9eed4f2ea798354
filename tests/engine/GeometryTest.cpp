/*
 * Checks the point, size and rect value types and the ccp-prefixed helper functions against
 * hand-worked numbers. Table-driven tests run the member method and, where one exists, the
 * matching free function on the same row, so the two paths must agree, and SCOPED_TRACE names the
 * row that fails. Float results are compared within kTol, while the equality tests probe where the
 * types' own tolerance starts. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCPointExtension.h"

using namespace tessera;

namespace {

// The angles in the tables are built from this float constant, and results are checked within
// kTol, so its last digits do not matter.
const float kPi = 3.14159265f;
const float kTol = 1e-5f;

// Each coordinate is checked separately, so a failure reports whether x or y is off.
void expectPointNear(const CCPoint& actual, const CCPoint& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace

// Constant initialisation: usable from any other static initialiser, whatever the order.
static_assert(CCPointZero.x == 0.0f && CCPointZero.y == 0.0f, "");
static_assert(CCSizeZero.width == 0.0f && CCSizeZero.height == 0.0f, "");
static_assert(CCRectZero.origin.x == 0.0f && CCRectZero.size.height == 0.0f, "");

TEST(GeometryTest, DefaultsAreZeroAndConstructorsKeepTheirValues) {
    CCPoint p;
    CCSize s;
    CCRect r;
    EXPECT_TRUE(p.equals(CCPointZero));
    EXPECT_TRUE(s.equals(CCSizeZero));
    EXPECT_TRUE(r.equals(CCRectZero));

    // A point built from a size takes the width as x and the height as y.
    CCPoint fromSize(CCSize(3.0f, 4.0f));
    EXPECT_EQ(fromSize.x, 3.0f);
    EXPECT_EQ(fromSize.y, 4.0f);
    CCRect rect(1, 2, 3, 4);
    EXPECT_EQ(rect.origin.x, 1.0f);
    EXPECT_EQ(rect.origin.y, 2.0f);
    EXPECT_EQ(rect.size.width, 3.0f);
    EXPECT_EQ(rect.size.height, 4.0f);
    rect.setRect(5, 6, -7, -8);  // kept as given, not normalised
    EXPECT_EQ(rect.origin.x, 5.0f);
    EXPECT_EQ(rect.size.width, -7.0f);
    EXPECT_EQ(rect.size.height, -8.0f);
    s.setSize(9, 10);
    EXPECT_EQ(s.width, 9.0f);
    EXPECT_EQ(s.height, 10.0f);
}

TEST(GeometryTest, PointOperators) {
    CCPoint a(3, 4), b(1, -2);
    expectPointNear(a + b, CCPoint(4, 2));
    expectPointNear(a - b, CCPoint(2, 6));
    expectPointNear(-a, CCPoint(-3, -4));
    expectPointNear(a * 2.5f, CCPoint(7.5f, 10));
    expectPointNear(a / 2.0f, CCPoint(1.5f, 2));
}

// Each row is tried on all three types. The rect rows put the difference first in origin.x and
// size.height, then in origin.y and size.width, so every rect field is compared. A difference of
// 1e-8 still counts as equal while 1e-6 does not, which places the tolerance between the two.
TEST(GeometryTest, EqualityUsesEpsilonOnlyForPointsSizesAndRects) {
    struct Case {
        float ax, ay, bx, by;
        bool equal;
    };
    const Case cases[] = {
        {0, 0, 1e-8f, 0, true},  {0, 0, 0, -1e-8f, true}, {0, 0, 1e-6f, 0, false},
        {0, 0, 0, 1e-6f, false}, {5, 5, 5, 5, true},      {1, 2, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by);
        EXPECT_EQ(CCPoint(c.ax, c.ay).equals(CCPoint(c.bx, c.by)), c.equal);
        EXPECT_EQ(CCSize(c.ax, c.ay).equals(CCSize(c.bx, c.by)), c.equal);
        EXPECT_EQ(CCRect(c.ax, 0, 0, c.ay).equals(CCRect(c.bx, 0, 0, c.by)), c.equal);
        EXPECT_EQ(CCRect(0, c.ax, c.ay, 0).equals(CCRect(0, c.bx, c.by, 0)), c.equal);
    }
}

TEST(GeometryTest, FuzzyEqualsIncludesItsBounds) {
    struct Case {
        CCPoint target;
        float variance;
        bool equal;
    };
    const CCPoint centre(10, 20);
    // The variance includes its bounds on each axis. Against x = 10 with variance 0.5, 10.5 is
    // equal and 10.75 is not. With variance 0, only the exact point matches.
    const Case cases[] = {
        {CCPoint(10.5f, 20), 0.5f, true},   {CCPoint(9.5f, 20), 0.5f, true},
        {CCPoint(10, 20.5f), 0.5f, true},   {CCPoint(10, 19.5f), 0.5f, true},
        {CCPoint(10.75f, 20), 0.5f, false}, {CCPoint(10, 19.25f), 0.5f, false},
        {CCPoint(10, 20), 0.0f, true},      {CCPoint(10.25f, 20), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << " variance " << c.variance);
        EXPECT_EQ(centre.fuzzyEquals(c.target, c.variance), c.equal);
        EXPECT_EQ(ccpFuzzyEqual(centre, c.target, c.variance), c.equal);
    }
}

TEST(GeometryTest, SignedAngleBetweenVectors) {
    struct Case {
        CCPoint from, to;
        float angle;
    };
    // Angles are signed and counter-clockwise positive: (1, 0) to (0, 1) is +pi/2, and the reverse
    // is -pi/2. Only directions matter, not lengths, so (2, 0) to (5, 5) gives pi/4.
    const Case cases[] = {
        {CCPoint(1, 0), CCPoint(0, 1), kPi / 2}, {CCPoint(0, 1), CCPoint(1, 0), -kPi / 2},
        {CCPoint(2, 0), CCPoint(5, 5), kPi / 4}, {CCPoint(1, 0), CCPoint(-1, 0), kPi},
        {CCPoint(3, 3), CCPoint(6, 6), 0},       {CCPoint(0, 0), CCPoint(0, 3), kPi / 2},  // zero is (1, 0)
        {CCPoint(0, 0), CCPoint(0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_NEAR(c.from.getAngle(c.to), c.angle, kTol);
        EXPECT_NEAR(ccpAngleSigned(c.from, c.to), c.angle, kTol);
    }
    // Tiny angles are returned as exactly 0.
    EXPECT_EQ(CCPoint(1, 0).getAngle(CCPoint(1, 1e-9f)), 0.0f);
}

TEST(GeometryTest, RotateByAngleAboutAPivot) {
    struct Case {
        CCPoint point, pivot;
        float angle;
        CCPoint expected;
    };
    // Rotation is counter-clockwise about the pivot. For (2, 1) around (1, 1), the offset (1, 0)
    // turned by pi/2 becomes (0, 1), which lands at (1, 2). A point equal to its pivot stays put
    // for any angle.
    const Case cases[] = {
        {CCPoint(1, 0), CCPoint(0, 0), kPi / 2, CCPoint(0, 1)},
        {CCPoint(2, 1), CCPoint(1, 1), kPi / 2, CCPoint(1, 2)},
        {CCPoint(2, 1), CCPoint(1, 1), kPi, CCPoint(0, 1)},
        {CCPoint(3, 4), CCPoint(3, 4), 1.0f, CCPoint(3, 4)},
        {CCPoint(0, 5), CCPoint(0, 0), -kPi / 2, CCPoint(5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " by " << c.angle);
        expectPointNear(c.point.rotateByAngle(c.pivot, c.angle), c.expected);
        expectPointNear(ccpRotateByAngle(c.point, c.pivot, c.angle), c.expected);
    }
}

TEST(GeometryTest, RectExtents) {
    // Mid and max are the origin plus half and all of the size. Here x runs from -2 to -2 + 10 = 8
    // with mid 3, and y runs from 3 to 8 with mid 5.5.
    CCRect r(-2, 3, 10, 5);
    EXPECT_FLOAT_EQ(r.getMinX(), -2);
    EXPECT_FLOAT_EQ(r.getMidX(), 3);
    EXPECT_FLOAT_EQ(r.getMaxX(), 8);
    EXPECT_FLOAT_EQ(r.getMinY(), 3);
    EXPECT_FLOAT_EQ(r.getMidY(), 5.5f);
    EXPECT_FLOAT_EQ(r.getMaxY(), 8);
    // Negative sizes are used as they stand, not swapped: max x is 10 + (-4) = 6, and mid y is 10
    // + (-6) / 2 = 7.
    CCRect negative(10, 10, -4, -6);
    EXPECT_FLOAT_EQ(negative.getMaxX(), 6);
    EXPECT_FLOAT_EQ(negative.getMidY(), 7);
}

TEST(GeometryTest, ContainsPointIncludesEdges) {
    const CCRect r(0, 0, 10, 20);
    struct Case {
        CCPoint p;
        bool inside;
    };
    // Points on any edge or corner count as inside, such as (10, 20). Moving 0.01 past an edge
    // puts a point outside.
    const Case cases[] = {
        {CCPoint(5, 5), true},       {CCPoint(0, 0), true},       {CCPoint(10, 20), true},
        {CCPoint(10, 7), true},      {CCPoint(3, 20), true},      {CCPoint(10.01f, 7), false},
        {CCPoint(-0.01f, 7), false}, {CCPoint(3, 20.01f), false}, {CCPoint(3, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(r.containsPoint(c.p), c.inside);
    }
}

TEST(GeometryTest, IntersectsRectCountsTouchingEdges) {
    const CCRect r(0, 0, 10, 10);
    struct Case {
        CCRect other;
        bool intersects;
    };
    // Rects that share only an edge or a corner intersect. (-5, 0, 5, 5) ends at x = 0, and (10,
    // 10, 1, 1) touches the far corner. (0, -6, 5, 5) stops at y = -1 and misses.
    const Case cases[] = {
        {CCRect(10, 0, 5, 5), true},     {CCRect(10.5f, 0, 5, 5), false}, {CCRect(-5, 0, 5, 5), true},
        {CCRect(-5.5f, 0, 5, 5), false}, {CCRect(0, 10, 5, 5), true},     {CCRect(0, 10.5f, 5, 5), false},
        {CCRect(0, -6, 5, 5), false},    {CCRect(2, 2, 2, 2), true},      {CCRect(-5, -5, 20, 20), true},
        {CCRect(10, 10, 1, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.origin.x << "," << c.other.origin.y);
        EXPECT_EQ(r.intersectsRect(c.other), c.intersects);
        // Checking both ways means the result must not depend on which rect is the receiver.
        EXPECT_EQ(c.other.intersectsRect(r), c.intersects);
    }
}
