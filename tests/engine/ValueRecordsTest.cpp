/*
 * Checks the plain value records from ccTypes.h. Compile-time asserts pin the byte size and field
 * offsets of each vertex and colour record, since GL reads them as raw arrays. The tests check
 * that the constructor helpers fill fields in declaration order, that value-initialisation zeroes
 * every byte, that byte colours become float colours by dividing by 255, and that float colour
 * equality compares components exactly.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/base/ccTypes.h"

using namespace tessera;

// The vertex records are handed to GL as interleaved arrays: sizes and offsets are part of the contract.
static_assert(sizeof(ccColor3B) == 3 && sizeof(ccColor4B) == 4 && sizeof(ccColor4F) == 16, "");
// Two position floats put the colours at 8 and the two texture floats at 12, giving 8 + 4 + 8 = 20
// bytes with no padding.
static_assert(sizeof(ccV2F_C4B_T2F) == 20 && offsetof(ccV2F_C4B_T2F, colors) == 8 &&
                  offsetof(ccV2F_C4B_T2F, texCoords) == 12,
              "");
static_assert(sizeof(ccV3F_C4B_T2F) == 24 && offsetof(ccV3F_C4B_T2F, colors) == 12 &&
                  offsetof(ccV3F_C4B_T2F, texCoords) == 16,
              "");
// Four 24-byte corners sit back to back: one corner at offset 0, then bl, tr and br at 24, 48 and
// 72.
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96 && offsetof(ccV3F_C4B_T2F_Quad, bl) == 24 &&
                  offsetof(ccV3F_C4B_T2F_Quad, tr) == 48 && offsetof(ccV3F_C4B_T2F_Quad, br) == 72,
              "");
static_assert(sizeof(ccV2F_C4F_T2F) == 32 && sizeof(ccBlendFunc) == 8, "");

TEST(ValueRecordsTest, ConstructorsFillFieldsInOrder) {
    ccColor3B c3 = ccc3(1, 2, 3);
    EXPECT_EQ(c3.r, 1);
    EXPECT_EQ(c3.g, 2);
    EXPECT_EQ(c3.b, 3);
    ccColor4B c4 = ccc4(4, 5, 6, 7);
    EXPECT_EQ(c4.r, 4);
    EXPECT_EQ(c4.a, 7);
    ccColor4F f = ccc4f(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(f.g, 0.2f);
    EXPECT_EQ(f.a, 0.4f);
    ccVertex2F v2 = vertex2(1, 2);
    ccVertex3F v3 = vertex3(3, 4, 5);
    ccTex2F t = tex2(0.25f, 0.75f);
    EXPECT_EQ(v2.y, 2.0f);
    EXPECT_EQ(v3.z, 5.0f);
    EXPECT_EQ(t.u, 0.25f);
    EXPECT_EQ(t.v, 0.75f);
}

TEST(ValueRecordsTest, ValueInitialisationZeroFills) {
    // The static asserts leave this quad without padding, so all 96 of its bytes must read zero.
    ccV3F_C4B_T2F_Quad quad{};
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&quad);
    for (size_t i = 0; i < sizeof(quad); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    ccAnimationFrameData frame{};
    EXPECT_EQ(frame.delay, 0.0f);
    EXPECT_TRUE(frame.size.equals(CCSizeZero));
    EXPECT_EQ(frame.texCoords.tr.v, 0.0f);
}

TEST(ValueRecordsTest, FloatColoursFromByteColours) {
    struct Case {
        ccColor4B bytes;
        ccColor4F fromThree, fromFour;
    };
    // Each byte maps to byte / 255, e.g. 51 → 0.2 and 153 → 0.6. From three bytes the alpha is
    // always 1; from four bytes it keeps 127 / 255.
    const Case cases[] = {
        {ccc4(255, 0, 0, 0), ccc4f(1, 0, 0, 1), ccc4f(1, 0, 0, 0)},
        {ccc4(0, 255, 51, 255), ccc4f(0, 1, 0.2f, 1), ccc4f(0, 1, 0.2f, 1)},
        {ccc4(102, 153, 204, 127), ccc4f(0.4f, 0.6f, 0.8f, 1), ccc4f(0.4f, 0.6f, 0.8f, 127 / 255.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.bytes.r) << "," << int(c.bytes.g) << "," << int(c.bytes.b));
        ccColor4F three = ccc4FFromccc3B(ccc3(c.bytes.r, c.bytes.g, c.bytes.b));
        ccColor4F four = ccc4FFromccc4B(c.bytes);
        EXPECT_FLOAT_EQ(three.r, c.fromThree.r);
        EXPECT_FLOAT_EQ(three.g, c.fromThree.g);
        EXPECT_FLOAT_EQ(three.b, c.fromThree.b);
        EXPECT_FLOAT_EQ(three.a, c.fromThree.a);
        EXPECT_FLOAT_EQ(four.r, c.fromFour.r);
        EXPECT_FLOAT_EQ(four.g, c.fromFour.g);
        EXPECT_FLOAT_EQ(four.b, c.fromFour.b);
        EXPECT_FLOAT_EQ(four.a, c.fromFour.a);
    }
}

TEST(ValueRecordsTest, FloatColourEqualityComparesEveryComponent) {
    const ccColor4F base = ccc4f(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(ccc4FEqual(base, ccc4f(0.1f, 0.2f, 0.3f, 0.4f)));
    float ccColor4F::*fields[] = {&ccColor4F::r, &ccColor4F::g, &ccColor4F::b, &ccColor4F::a};
    for (auto field : fields) {
        ccColor4F other = base;
        // 1e-7 is several float steps at these magnitudes (about 3e-8 near 0.4), so each sum
        // really changes the field and only an exact comparison catches it.
        other.*field += 1e-7f;
        EXPECT_FALSE(ccc4FEqual(base, other));
    }
}
