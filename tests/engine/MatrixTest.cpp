/*
 * Checks the kmMat4 and vector math against hand-worked numbers and a plain reference product.
 * Matrices are 16 floats in column order, with entry (row, col) at col*4+row and the translation
 * in entries 12 to 14. Multiply is also tested with its output aliasing an operand, and
 * kmNeonMat4Multiply is checked to produce the reversed product. Inverse and perspective return
 * the output pointer on success, or null with the output left untouched on singular or degenerate
 * input. Rotation, orthographic projection and look-at are checked by where known points land.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/base/kmMat4.h"

using namespace tessera;

namespace {

const float kTol = 1e-5f;

// Values go in array order, column by column, so the 13th to 15th values form the translation.
// Every call passes 16 values; fewer would leave the rest uninitialised.
kmMat4 make(std::initializer_list<float> values) {
    kmMat4 m;
    int i = 0;
    for (float v : values)
        m.mat[i++] = v;
    return m;
}

kmMat4 identity() {
    kmMat4 m;
    return *kmMat4Identity(&m);
}

// Straightforward row-by-column product, as the definition reads, for comparison.
kmMat4 reference(const kmMat4& a, const kmMat4& b) {
    kmMat4 r;
    // With entry (row, col) at col*4+row, a's row is read with stride 4 and b's column as four
    // consecutive floats.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.mat[k * 4 + row] * b.mat[col * 4 + k];
            r.mat[col * 4 + row] = sum;
        }
    return r;
}

void expectMatNear(const kmMat4& actual, const kmMat4& expected, float tol = kTol) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.mat[i], expected.mat[i], tol) << "index " << i;
}

// Goes through kmVec3TransformCoord, which divides by the resulting w, so the projection tests
// below read normalised coordinates.
kmVec3 transform(const kmMat4& m, float x, float y, float z) {
    kmVec3 in = {x, y, z}, out;
    kmVec3TransformCoord(&out, &in, &m);
    return out;
}

void expectVecNear(const kmVec3& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Fixed invertible, non-symmetric matrices: kGeneral's bottom row is 0 0 0 1, while kOther's is 4
// 0 2 1, so products also exercise a non-affine bottom row.
const kmMat4 kGeneral = make({2, -1, 0.5f, 0, 3, 1, -2, 0, 0, 4, 1, 0, 7, -3, 2, 1});
const kmMat4 kOther = make({1, 2, 3, 4, -1, 0.5f, 2, 0, 3, 1, -1, 2, 0.25f, -2, 5, 1});

}  // namespace

TEST(MatrixTest, VectorHelpers) {
    kmVec3 a, b, out;
    kmVec3Fill(&a, 3, 4, 12);
    EXPECT_FLOAT_EQ(kmVec3Length(&a), 13);
    kmVec3Normalize(&out, &a);
    expectVecNear(out, 3.f / 13, 4.f / 13, 12.f / 13);
    kmVec3Fill(&b, 1, 0, 0);
    kmVec3Fill(&a, 0, 1, 0);
    kmVec3Cross(&out, &b, &a);
    expectVecNear(out, 0, 0, 1);
    kmVec3Cross(&out, &a, &b);
    expectVecNear(out, 0, 0, -1);
    kmVec3Fill(&a, 1, 2, 3);
    kmVec3Fill(&b, 4, 6, 8);
    kmVec3Cross(&a, &a, &b);  // out may be an operand
    // (1,2,3) x (4,6,8) = (-2,4,-2); getting this proves a was read in full before it was
    // overwritten.
    expectVecNear(a, 2 * 8 - 3 * 6, 3 * 4 - 1 * 8, 1 * 6 - 2 * 4);
    kmVec3Fill(&a, 1, 2, 3);
    kmVec3Subtract(&out, &b, &a);
    expectVecNear(out, 3, 4, 5);
    kmVec3Assign(&out, &a);
    expectVecNear(out, 1, 2, 3);
    EXPECT_FLOAT_EQ(kmSQR(-3), 9);
    EXPECT_FLOAT_EQ(kmDegreesToRadians(180), 3.14159265f);

    kmVec4 v, r;
    kmVec4Fill(&v, 1, 2, 3, 1);
    kmVec4Transform(&r, &v, &kGeneral);
    // Column-order matrix times a column vector.
    EXPECT_FLOAT_EQ(r.x, 2 * 1 + 3 * 2 + 0 * 3 + 7);
    EXPECT_FLOAT_EQ(r.y, -1 * 1 + 1 * 2 + 4 * 3 - 3);
    EXPECT_FLOAT_EQ(r.z, 0.5f * 1 - 2 * 2 + 1 * 3 + 2);
    EXPECT_FLOAT_EQ(r.w, 1);
}

TEST(MatrixTest, TransformCoordDividesByW) {
    kmMat4 m = identity();
    // x gains 4 and w becomes 2, so (2,6,8) goes to (6,6,8) with w = 2, and the divide gives
    // (3,3,4).
    m.mat[15] = 2;
    m.mat[12] = 4;
    expectVecNear(transform(m, 2, 6, 8), 3, 3, 4);
}

TEST(MatrixTest, MultiplyMatchesTheDefinition) {
    const kmMat4 translation = make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    struct Case {
        const char* name;
        kmMat4 a, b;
    };
    const Case cases[] = {
        {"general", kGeneral, kOther},           {"general reversed", kOther, kGeneral},
        {"identity left", identity(), kGeneral}, {"identity right", kGeneral, identity()},
        {"translation", translation, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 out;
        kmMat4Multiply(&out, &c.a, &c.b);
        expectMatNear(out, reference(c.a, c.b));
        // The column form computes b x a.
        kmMat4 neon;
        // Arguments are taken as (a, b, out), unlike kmMat4Multiply's (out, a, b).
        kmNeonMat4Multiply(c.a.mat, c.b.mat, neon.mat);
        expectMatNear(neon, reference(c.b, c.a));
    }
    // One product worked by hand: a translation after a scaling keeps the scale and moves the origin.
    kmMat4 scale, out;
    kmMat4Scaling(&scale, 2, 3, 4);
    kmMat4Multiply(&out, &translation, &scale);
    // The scale contributes the diagonal 2, 3, 4; the translation column 5, 6, 7 passes through
    // unchanged because the scale's last column is 0 0 0 1.
    expectMatNear(out, make({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}));
}

TEST(MatrixTest, MultiplyIntoAnOperand) {
    const kmMat4 expected = reference(kGeneral, kOther);
    kmMat4 m = kGeneral, n = kOther;
    // The output aliases the left operand, then the right, then both; each result must match the
    // product computed into separate storage.
    kmMat4Multiply(&m, &m, &n);
    expectMatNear(m, expected);
    m = kGeneral;
    kmMat4Multiply(&n, &m, &n);
    expectMatNear(n, expected);
    m = kGeneral;
    kmMat4Multiply(&m, &m, &m);
    expectMatNear(m, reference(kGeneral, kGeneral));
}

TEST(MatrixTest, InverseTimesMatrixIsIdentity) {
    kmMat4 rotation;
    kmVec3 axis = {1, 2, 3};
    kmMat4RotationAxisAngle(&rotation, &axis, 0.8f);
    // Entries all below 1 in magnitude: 0.5 times a permutation.
    const kmMat4 halfPermutation = make({0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f});
    kmMat4 translation;
    kmMat4Translation(&translation, 3, -4, 5);
    // The determinant is about 0.0025, so the inverse has entries well above 1; this case checks
    // that a small but nonzero determinant is still inverted.
    const kmMat4 small = make({0.1f, 0.02f, 0, 0, -0.03f, 0.2f, 0.01f, 0, 0, 0.04f, 0.3f, 0, 0, 0, 0, 0.4f});
    struct Case {
        const char* name;
        kmMat4 m;
    };
    const Case cases[] = {
        {"identity", identity()},
        {"general", kGeneral},
        {"other", kOther},
        {"rotation", rotation},
        {"half permutation", halfPermutation},
        {"translation", translation},
        {"small entries", small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 inv;
        // Success returns out itself. Both orders of the product must give the identity, within
        // 1e-4 for the larger inverse entries.
        ASSERT_EQ(kmMat4Inverse(&inv, &c.m), &inv);
        kmMat4 product;
        expectMatNear(*kmMat4Multiply(&product, &c.m, &inv), identity(), 1e-4f);
        expectMatNear(*kmMat4Multiply(&product, &inv, &c.m), identity(), 1e-4f);
    }
    kmMat4 inv;
    kmMat4Inverse(&inv, &halfPermutation);
    // Each 0.5 becomes 2 at the transposed place: a scaled permutation's inverse is its transpose
    // divided by the scale.
    expectMatNear(inv, make({0, 0, 2, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2}));
    kmMat4Inverse(&inv, &translation);
    // The inverse of a pure translation keeps the identity part and negates the offset.
    expectMatNear(inv, make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 4, -5, 1}));
}

TEST(MatrixTest, SingularInverseIsNullAndLeavesOutUnchanged) {
    // Entry 1 of every column is zero, so row 1 of the matrix is all zero; equalColumns repeats
    // one column; zero is all zeros.
    const kmMat4 zeroRow = make({1, 0, 2, 3, 4, 0, 5, 6, 7, 0, 8, 9, 1, 0, 2, 1});
    const kmMat4 equalColumns = make({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 0});
    kmMat4 zero;
    std::memset(&zero, 0, sizeof(zero));
    for (const kmMat4& m : {zeroRow, equalColumns, zero}) {
        // out starts as kOther, so any write before the failure is detected.
        kmMat4 out = kOther;
        EXPECT_EQ(kmMat4Inverse(&out, &m), nullptr);
        EXPECT_EQ(std::memcmp(&out, &kOther, sizeof(out)), 0);
    }
}

TEST(MatrixTest, TranslationAndScalingLayout) {
    kmMat4 m;
    EXPECT_EQ(kmMat4Translation(&m, 1, 2, 3), &m);
    // Translation fills entries 12 to 14 and scaling fills the diagonal, confirming the column
    // layout.
    expectMatNear(m, make({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    kmMat4Scaling(&m, 4, 5, 6);
    expectMatNear(m, make({4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 6, 0, 0, 0, 0, 1}));
    kmMat4 copy;
    EXPECT_EQ(kmMat4Assign(&copy, &kGeneral), &copy);
    EXPECT_EQ(std::memcmp(&copy, &kGeneral, sizeof(copy)), 0);
}

TEST(MatrixTest, RotationAboutAnAxisIsCounterClockwise) {
    const float half = 1.5707964f;
    struct Case {
        const char* name;
        kmVec3 axis;
        float radians;
        kmVec3 in, out;
    };
    const Case cases[] = {
        {"z turns x into y", {0, 0, 1}, half, {1, 0, 0}, {0, 1, 0}},
        {"x turns y into z", {1, 0, 0}, half, {0, 1, 0}, {0, 0, 1}},
        {"y turns z into x", {0, 1, 0}, half, {0, 0, 1}, {1, 0, 0}},
        {"unnormalised axis", {0, 0, 5}, half, {1, 0, 0}, {0, 1, 0}},
        {"negative angle", {0, 0, 1}, -half, {1, 0, 0}, {0, -1, 0}},
        {"diagonal axis cycles the axes", {1, 1, 1}, 2.0943951f, {1, 0, 0}, {0, 1, 0}},
        {"point on the axis stays", {1, 1, 0}, 1.0f, {2, 2, 0}, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 m;
        kmMat4RotationAxisAngle(&m, &c.axis, c.radians);
        expectVecNear(transform(m, c.in.x, c.in.y, c.in.z), c.out.x, c.out.y, c.out.z);
        // Exact zeros at entries 3 and 12 and a one at 15 mean the rotation adds neither
        // projection nor translation.
        EXPECT_EQ(m.mat[3], 0.0f);
        EXPECT_EQ(m.mat[12], 0.0f);
        EXPECT_EQ(m.mat[15], 1.0f);
    }
}

TEST(MatrixTest, PerspectiveProjection) {
    kmMat4 m;
    // A 90 degree fovY gives cot(45) = 1 in entry 5, and entry 0 is that over the aspect 2. With
    // near 1 and far 101, entry 10 is -(101+1)/100 and entry 14 is -2*101*1/100. Entry 11 = -1
    // copies -z into w, and entry 15 is 0.
    ASSERT_EQ(kmMat4PerspectiveProjection(&m, 90, 2, 1, 101), &m);
    EXPECT_NEAR(m.mat[0], 0.5f, kTol);
    EXPECT_NEAR(m.mat[5], 1.0f, kTol);
    EXPECT_NEAR(m.mat[10], -102.f / 100, kTol);
    EXPECT_EQ(m.mat[11], -1.0f);
    EXPECT_NEAR(m.mat[14], -2.f * 101 / 100, kTol);
    EXPECT_EQ(m.mat[15], 0.0f);
    // The near and far planes land on -1 and +1, the frustum's corner on the unit square.
    expectVecNear(transform(m, 0, 0, -1), 0, 0, -1);
    expectVecNear(transform(m, 0, 0, -101), 0, 0, 1, 1e-4f);
    // The point (2,1,-1) has w = 1, so x = 2*0.5 = 1 and y = 1*1 = 1: the corner of the near
    // plane.
    expectVecNear(transform(m, 2, 1, -1), 1, 1, -1);

    struct Bad {
        const char* name;
        float fovY, aspect, zNear, zFar;
    };
    // Each case would divide by zero: by far minus near, by the aspect, or by the tangent of a
    // zero half-angle. Each must return null and leave out as it was.
    const Bad bad[] = {
        {"near equals far", 60, 1.5f, 10, 10},
        {"zero aspect", 60, 0, 1, 100},
        {"zero field of view", 0, 1, 1, 100},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        kmMat4 out = kGeneral;
        EXPECT_EQ(kmMat4PerspectiveProjection(&out, b.fovY, b.aspect, b.zNear, b.zFar), nullptr);
        EXPECT_EQ(std::memcmp(&out, &kGeneral, sizeof(out)), 0);
    }
}

TEST(MatrixTest, OrthographicProjectionMapsTheBoxToTheUnitCube) {
    kmMat4 m;
    EXPECT_EQ(kmMat4OrthographicProjection(&m, 0, 640, 0, 960, -1024, 1024), &m);
    // Eye-space z is negated, so z = 1024 maps to -1 and z = -1024 to +1, while x and y map 0 and
    // 640 or 960 onto -1 and +1.
    expectVecNear(transform(m, 0, 0, 1024), -1, -1, -1);
    expectVecNear(transform(m, 640, 960, -1024), 1, 1, 1);
    expectVecNear(transform(m, 320, 480, 0), 0, 0, 0);
    EXPECT_EQ(m.mat[3], 0.0f);
    EXPECT_EQ(m.mat[15], 1.0f);
}

TEST(MatrixTest, LookAtMovesTheEyeToTheOriginLookingDownMinusZ) {
    struct Case {
        const char* name;
        kmVec3 eye, center, up;
    };
    const Case cases[] = {
        {"from +z", {0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {"from the side", {10, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"oblique with a long up", {320, 480, 831}, {320, 480, 0}, {0, 7, 0}},
        {"off-axis", {1, 2, 3}, {-4, 6, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kmMat4 m;
        EXPECT_EQ(kmMat4LookAt(&m, &c.eye, &c.center, &c.up), &m);
        // The eye always lands on the origin; the 1e-3 tolerance allows for coordinates in the
        // hundreds.
        expectVecNear(transform(m, c.eye.x, c.eye.y, c.eye.z), 0, 0, 0, 1e-3f);
        kmVec3 toCenter;
        kmVec3Subtract(&toCenter, &c.center, &c.eye);
        const float distance = kmVec3Length(&toCenter);
        // The center lands straight ahead on -z, at its distance from the eye.
        expectVecNear(transform(m, c.center.x, c.center.y, c.center.z), 0, 0, -distance, 1e-3f);
    }
    // The up direction stays up.
    kmMat4 m;
    kmVec3 eye = {0, 0, 5}, center = {0, 0, 0}, up = {0, 1, 0};
    kmMat4LookAt(&m, &eye, &center, &up);
    // With the eye at (0,0,5) looking at the origin, the view is just a shift of -5 along z:
    // (0,1,0) goes to (0,1,-5) and (1,0,0) to (1,0,-5).
    expectVecNear(transform(m, 0, 1, 0), 0, 1, -5);
    expectVecNear(transform(m, 1, 0, 0), 1, 0, -5);
}
