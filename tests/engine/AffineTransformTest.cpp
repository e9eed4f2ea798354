/*
 * Tests the affine transform helpers: zero and identity values, making a transform, exact
 * equality, applying a transform to points, sizes and rectangles, prepending translate, scale and
 * rotate to a transform, concatenation order, inversion, and writing the transform into a 4x4 GL
 * matrix. Transforms are compared field by field within kTol, except where a test checks exact
 * equality itself. The rotation cases use the float kPi, so sines and cosines of quarter turns are
 * only close to 0 and 1, and the tolerance absorbs that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCPointExtension.h"

using namespace tessera;

namespace {

const float kPi = 3.14159265f;
// Large enough to absorb float rounding from kPi-based rotations, where cos(kPi / 2) is a few
// times 1e-8 rather than 0.
const float kTol = 1e-5f;

void expectTransformNear(const CCAffineTransform& t, const CCAffineTransform& e) {
    EXPECT_NEAR(t.a, e.a, kTol);
    EXPECT_NEAR(t.b, e.b, kTol);
    EXPECT_NEAR(t.c, e.c, kTol);
    EXPECT_NEAR(t.d, e.d, kTol);
    EXPECT_NEAR(t.tx, e.tx, kTol);
    EXPECT_NEAR(t.ty, e.ty, kTol);
}

void expectPointNear(const CCPoint& actual, const CCPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTol);
    EXPECT_NEAR(actual.y, expected.y, kTol);
}

}  // namespace

// Evaluated at compile time, so it only builds while the identity can be read in a constant
// expression.
static_assert(CCAffineTransformIdentity.a == 1.0f && CCAffineTransformIdentity.d == 1.0f &&
                  CCAffineTransformIdentity.b == 0.0f && CCAffineTransformIdentity.tx == 0.0f,
              "identity is constant-initialised");

TEST(AffineTransformTest, DefaultIsZeroAndMakersFillInOrder) {
    CCAffineTransform zero;
    EXPECT_TRUE(CCAffineTransformEqualToTransform(zero, CCAffineTransformMake(0, 0, 0, 0, 0, 0)));
    CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(t.a, 1.0f);
    EXPECT_EQ(t.b, 2.0f);
    EXPECT_EQ(t.c, 3.0f);
    EXPECT_EQ(t.d, 4.0f);
    EXPECT_EQ(t.tx, 5.0f);
    EXPECT_EQ(t.ty, 6.0f);
    EXPECT_TRUE(
        CCAffineTransformEqualToTransform(CCAffineTransformMakeIdentity(), CCAffineTransformIdentity));
}

TEST(AffineTransformTest, EqualityIsExact) {
    CCAffineTransform t = CCAffineTransformMake(1, 0, 0, 1, 0, 0);
    CCAffineTransform u = t;
    EXPECT_TRUE(CCAffineTransformEqualToTransform(t, u));
    // Pointers to members let one loop nudge each of the six fields in turn; 1 + 1e-6 is still a
    // distinct float, so any tolerance in the equality check would show up here.
    float CCAffineTransform::*fields[] = {&CCAffineTransform::a,  &CCAffineTransform::b,
                                          &CCAffineTransform::c,  &CCAffineTransform::d,
                                          &CCAffineTransform::tx, &CCAffineTransform::ty};
    for (auto field : fields) {
        CCAffineTransform v = t;
        v.*field += 1e-6f;
        EXPECT_FALSE(CCAffineTransformEqualToTransform(t, v));
    }
    CCAffineTransform w = t;
    w.tx = 1e-8f;  // a point would treat this as equal, a transform does not
    EXPECT_FALSE(CCAffineTransformEqualToTransform(t, w));
}

TEST(AffineTransformTest, ApplyToPointsAndSizes) {
    struct Case {
        CCAffineTransform t;
        CCPoint p, expectedPoint;
        CCSize s, expectedSize;
    };
    // Sizes ignore tx and ty. In the fourth case the size (1, 1) becomes (1 + 3, 2 + 4) = (4, 6).
    // In the last case, a quarter turn, the size (2, 1) becomes (-1, 2): sizes can come out
    // negative.
    const Case cases[] = {
        {CCAffineTransformIdentity, CCPoint(3, 4), CCPoint(3, 4), CCSize(3, 4), CCSize(3, 4)},
        {CCAffineTransformMake(1, 0, 0, 1, 10, 20), CCPoint(3, 4), CCPoint(13, 24), CCSize(3, 4),
         CCSize(3, 4)},
        {CCAffineTransformMake(2, 0, 0, 3, 0, 0), CCPoint(3, 4), CCPoint(6, 12), CCSize(3, 4), CCSize(6, 12)},
        // a*x + c*y + tx, b*x + d*y + ty
        {CCAffineTransformMake(1, 2, 3, 4, 5, 6), CCPoint(1, 1), CCPoint(9, 12), CCSize(1, 1), CCSize(4, 6)},
        {CCAffineTransformMake(0, 1, -1, 0, 0, 0), CCPoint(1, 0), CCPoint(0, 1), CCSize(2, 1), CCSize(-1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.a << " " << c.t.b << " " << c.t.c << " " << c.t.d);
        expectPointNear(CCPointApplyAffineTransform(c.p, c.t), c.expectedPoint);
        CCSize s = CCSizeApplyAffineTransform(c.s, c.t);
        EXPECT_NEAR(s.width, c.expectedSize.width, kTol);
        EXPECT_NEAR(s.height, c.expectedSize.height, kTol);
    }
}

TEST(AffineTransformTest, RectBecomesBoundingBoxOfItsCorners) {
    struct Case {
        const char* name;
        CCRect rect;
        CCAffineTransform t;
        CCRect expected;
    };
    // The 90 degree case: the corners (0,0), (2,0), (0,1) and (2,1) turn into (0,0), (0,2), (-1,0)
    // and (-1,2), whose bounding box has origin (-1, 0) and size 1x2. The mirror maps x = 1..3 to
    // 9..7, so the origin is 7.
    const Case cases[] = {
        {"rotation by 90 degrees", CCRect(0, 0, 2, 1),
         CCAffineTransformRotate(CCAffineTransformIdentity, kPi / 2), CCRect(-1, 0, 1, 2)},
        {"rotation by 45 degrees", CCRect(0, 0, 1, 1),
         CCAffineTransformRotate(CCAffineTransformIdentity, kPi / 4),
         CCRect(-std::sqrt(0.5f), 0, 2 * std::sqrt(0.5f), 2 * std::sqrt(0.5f))},
        {"mirror and move", CCRect(1, 1, 2, 3), CCAffineTransformMake(-1, 0, 0, 1, 10, 0),
         CCRect(7, 1, 2, 3)},
        {"scale", CCRect(1, 2, 3, 4), CCAffineTransformMake(2, 0, 0, 0.5f, 0, 0), CCRect(2, 1, 6, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCRect r = CCRectApplyAffineTransform(c.rect, c.t);
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, kTol);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, kTol);
        EXPECT_NEAR(r.size.width, c.expected.size.width, kTol);
        EXPECT_NEAR(r.size.height, c.expected.size.height, kTol);
    }
}

TEST(AffineTransformTest, TranslateScaleRotateActBeforeTheGivenTransform) {
    const CCAffineTransform base = CCAffineTransformMake(2, 0, 0, 3, 10, 20);
    // Translate in the base's own frame: the offset is scaled by the base.
    expectTransformNear(CCAffineTransformTranslate(base, 1, 1), CCAffineTransformMake(2, 0, 0, 3, 12, 23));
    // Scaling multiplies a by 4 and d by 5 and leaves the translation alone.
    expectTransformNear(CCAffineTransformScale(base, 4, 5), CCAffineTransformMake(8, 0, 0, 15, 10, 20));
    // The rotation is applied first: a' = a*cos + c*sin = 0, b' = b*cos + d*sin = 3, c' = c*cos -
    // a*sin = -2, d' = d*cos - b*sin = 0. A half turn only negates the linear part.
    expectTransformNear(CCAffineTransformRotate(base, kPi / 2), CCAffineTransformMake(0, 3, -2, 0, 10, 20));
    expectTransformNear(CCAffineTransformRotate(CCAffineTransformMake(1, 2, 3, 4, 5, 6), kPi),
                        CCAffineTransformMake(-1, -2, -3, -4, 5, 6));

    // A point goes through the rotation first and the base afterwards.
    CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 0), CCAffineTransformRotate(base, kPi / 2));
    // The rotation takes (1, 0) to (0, 1); the base then gives (2*0 + 10, 3*1 + 20) = (10, 23).
    expectPointNear(p, CCPoint(10, 23));
}

TEST(AffineTransformTest, ConcatAppliesTheFirstThenTheSecond) {
    const CCAffineTransform move = CCAffineTransformMake(1, 0, 0, 1, 5, 0);
    const CCAffineTransform scale = CCAffineTransformMake(2, 0, 0, 2, 0, 0);
    const CCPoint p(1, 1);
    // Move first: (1,1) becomes (6,1) and then (12,2). Scale first: (1,1) becomes (2,2) and then
    // (7,2).
    expectPointNear(CCPointApplyAffineTransform(p, CCAffineTransformConcat(move, scale)), CCPoint(12, 2));
    expectPointNear(CCPointApplyAffineTransform(p, CCAffineTransformConcat(scale, move)), CCPoint(7, 2));

    const CCAffineTransform t1 = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    const CCAffineTransform t2 = CCAffineTransformMake(-1, 0.5f, 2, 1, -3, 7);
    const CCPoint q(0.5f, -2);
    // A general pair checks the same order on all six fields at once.
    expectPointNear(CCPointApplyAffineTransform(q, CCAffineTransformConcat(t1, t2)),
                    CCPointApplyAffineTransform(CCPointApplyAffineTransform(q, t1), t2));
}

TEST(AffineTransformTest, InvertUndoesTheTransform) {
    // Each of these has a nonzero determinant; for (1, 2, 3, 4) it is 1*4 - 2*3 = -2.
    const CCAffineTransform transforms[] = {
        CCAffineTransformIdentity,
        CCAffineTransformMake(1, 0, 0, 1, 5, -7),
        CCAffineTransformMake(2, 0, 0, 4, 1, 1),
        CCAffineTransformRotate(CCAffineTransformMake(1, 0, 0, 1, 3, 4), 0.7f),
        CCAffineTransformMake(1, 2, 3, 4, 5, 6),
    };
    for (const CCAffineTransform& t : transforms) {
        SCOPED_TRACE(testing::Message() << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx);
        CCAffineTransform inv = CCAffineTransformInvert(t);
        expectTransformNear(CCAffineTransformConcat(t, inv), CCAffineTransformIdentity);
        // Both orders must give the identity, so the inverse works on either side.
        expectTransformNear(CCAffineTransformConcat(inv, t), CCAffineTransformIdentity);
    }
}

TEST(AffineTransformTest, ToGLFillsAColumnMajorMatrix) {
    float m[16];
    // A filler that no expected entry uses, so any entry the conversion leaves unwritten fails the
    // check.
    for (float& v : m)
        v = 99;
    const CCAffineTransform t = CCAffineTransformMake(1, 2, 3, 4, 5, 6);
    CGAffineToGL(&t, m);
    // Column-major: the first column is (a, b, 0, 0), the second is (c, d, 0, 0), the third is the
    // z axis, and the fourth is (tx, ty, 0, 1).
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << "index " << i;

    // Null arguments are reported on stdout, and the checks below require the matrix from the
    // first conversion to be left untouched.
    testing::internal::CaptureStdout();
    CGAffineToGL(nullptr, m);
    CGAffineToGL(&t, nullptr);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Tessera: CGAffineToGL: null transform"), std::string::npos) << log;
    EXPECT_NE(log.find("Tessera: CGAffineToGL: null matrix"), std::string::npos) << log;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << "index " << i;
}
