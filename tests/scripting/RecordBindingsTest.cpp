/*
 * Checks the Lua bindings of the engine's plain value records: colour constructors and
 * conversions, zero-filled records with aliasing nested fields, and the kmMat4 array and
 * matrix-stack functions. Each test runs script text through the fixture's `ok`, `number`, `text`
 * and `errorOf` helpers. The matrix tests hand Lua a pointer to a C++ local, so a script's reads
 * and writes reach that local.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/kmGLMatrix.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

using RecordBindingsTest = LuaEngineTest;

// Keeps only the text before the first newline, so expectations match the fixed message and not
// the argument detail tolua++ may append.
std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }

TEST_F(RecordBindingsTest, ColourConstructorsKeepTheLowByte) {
    // Constructors keep the low byte: 300 gives 300 - 256 = 44, 256 gives 0, -5 wraps to 251, 12.9
    // truncates to 12, and the string '7' is taken as 7.
    ok("c = ccc3(300, 0, 0) d = ccc4(255, 256, 0, 0) e = ccc3(-5, 12.9, '7')");
    EXPECT_EQ(number("c.r"), 44);
    EXPECT_EQ(number("d.r"), 255);
    EXPECT_EQ(number("d.g"), 0);
    EXPECT_EQ(number("e.r"), 251);
    EXPECT_EQ(number("e.g"), 12);
    EXPECT_EQ(number("e.b"), 7);
    // Field assignment also keeps the low byte: 511 - 256 = 255.
    ok("c.g = 511");
    EXPECT_EQ(number("c.g"), 255);
    EXPECT_EQ(firstLine(errorOf("ccc3(1, 2)")), "error in function 'ccc3'.");
}

TEST_F(RecordBindingsTest, ColourConversions) {
    ok("f = ccc4FFromccc3B(ccc3(255, 0, 0))");
    EXPECT_EQ(text("f.r .. ',' .. f.g .. ',' .. f.b .. ',' .. f.a"), "1,0,0,1");
    ok("g = ccc4FFromccc4B(ccc4(0, 0, 255, 51))");
    // Byte to float divides by 255, so an alpha of 51 becomes 51 / 255 = 0.2.
    EXPECT_NEAR(number("g.a"), 0.2, 1e-6);
    EXPECT_EQ(text("ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 4))"), "true");
    EXPECT_EQ(text("ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 5))"), "false");
    EXPECT_EQ(firstLine(errorOf("ccc4FFromccc3B(nil)")), "error in function 'ccc4FFromccc3B'.");
}

TEST_F(RecordBindingsTest, RecordsStartZeroedAndNestedFieldsAlias) {
    const char* records[] = {"ccColor3B",
                             "ccColor4B",
                             "ccColor4F",
                             "ccVertex2F",
                             "ccVertex3F",
                             "ccTex2F",
                             "ccPointSprite",
                             "ccQuad2",
                             "ccQuad3",
                             "ccV2F_C4B_T2F",
                             "ccV2F_C4F_T2F",
                             "ccV3F_C4B_T2F",
                             "ccV2F_C4B_T2F_Quad",
                             "ccV3F_C4B_T2F_Quad",
                             "ccV2F_C4F_T2F_Quad",
                             "ccBlendFunc",
                             "ccT2F_Quad",
                             "ccAnimationFrameData"};
    for (const char* record : records) {
        std::string name(record);
        EXPECT_EQ(text("type(" + name + "())"), "userdata") << name;
        EXPECT_EQ(text("type(" + name + ":new_local())"), "userdata") << name;
        EXPECT_EQ(firstLine(errorOf(name + ":new(1)")), "error in function 'new'.") << name;
    }
    // `tl` is a view into `q`, not a copy, so writing `tl.x` changes `q.tl.x`.
    ok("q = ccQuad2() tl = q.tl tl.x = 5");
    EXPECT_EQ(number("q.tl.x"), 5);
    ok("v = ccV3F_C4B_T2F_Quad() v.br.colors.a = 300");
    EXPECT_EQ(number("v.br.colors.a"), 44);
    ok("a = ccAnimationFrameData() a.size = CCSize(3, 4)");
    // Only the height was set, so 4 + 0 + 0 = 4 also shows that `delay` and the texture
    // coordinates start at zero.
    EXPECT_EQ(number("a.size.height + a.delay + a.texCoords.tr.v"), 4);
    ok("b = ccBlendFunc() b.src = GL_ONE b.dst = -1");
    EXPECT_EQ(number("b.src"), 1);
    EXPECT_EQ(number("b.dst"), 0);  // an unsigned field clamps at 0
    EXPECT_EQ(number("GL_ONE_MINUS_SRC_ALPHA"), 0x0303);
    EXPECT_EQ(number("vertex3(1, 2, 3).z + vertex2(4, 5).x + tex2(6, 7).v"), 3 + 4 + 7);
    EXPECT_EQ(firstLine(errorOf("local c = ccColor3B() c.r = 'red'")),
              "invalid type in variable assignment.");
    // Reading a field through the class table instead of an instance is refused.
    EXPECT_EQ(errorOf("ccColor3B.r = 1"), "invalid 'self' in accessing variable 'r'");
}

TEST_F(RecordBindingsTest, MatrixArrayIndexesAreChecked) {
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmGLTranslatef(1, 2, 3);
    // Sets the global `m` to nil, whatever `kmMat4` holds.
    ok("m = kmMat4 and nil");
    // Scripts cannot make a kmMat4; one comes from the engine.
    kmMat4 matrix{};
    // Lua gets the address of `matrix`, which lives on this stack frame, so the write to
    // `m.mat[15]` below shows up in `matrix.mat[15]`.
    tolua_pushusertype(L, &matrix, "kmMat4");
    lua_setglobal(L, "m");
    ok("kmGLGetMatrix(0x1700, m)");
    // After the translation (1, 2, 3) on an identity, entries 12 to 14 hold 1, 2 and 3 and entry 0
    // stays 1, for a sum of 7.
    EXPECT_EQ(number("m.mat[12] + m.mat[13] + m.mat[14] + m.mat[0]"), 1 + 2 + 3 + 1);
    ok("m.mat[15] = 2.5");
    EXPECT_EQ(matrix.mat[15], 2.5f);
    // The array has 16 entries, 0 to 15, so 16, -1 and 1e300 are all out of range.
    EXPECT_EQ(errorOf("return m.mat[16]"), "array indexing out of range.");
    EXPECT_EQ(errorOf("m.mat[-1] = 1"), "array indexing out of range.");
    EXPECT_EQ(errorOf("return m.mat[1e300]"), "array indexing out of range.");
    EXPECT_EQ(firstLine(errorOf("return m.mat['x']")), "invalid type in array indexing.");
    EXPECT_EQ(text("kmMat4.new"), "nil");
}

TEST_F(RecordBindingsTest, MatrixStackFunctionsReachTheStacks) {
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmMat4 out{};
    tolua_pushusertype(L, &out, "kmMat4");
    lua_setglobal(L, "out");
    // The pushed copy is scaled by 2, 3 and 4, then translated by (1, 1, 1) in that scaled space,
    // so entry 0 is 2 and entry 13 is 1 × 3 = 3.
    ok("kmGLPushMatrix() kmGLScalef(2, 3, 4) kmGLTranslatef(1, 1, 1) kmGLGetMatrix(0x1700, out)");
    EXPECT_EQ(out.mat[0], 2.0f);
    EXPECT_EQ(out.mat[13], 3.0f);
    // Popping brings back the identity loaded before the push, so entry 0 is 1 again.
    ok("kmGLPopMatrix() kmGLGetMatrix(0x1700, out)");
    EXPECT_EQ(out.mat[0], 1.0f);
    ok("kmGLMatrixMode(0x1701) kmGLLoadMatrix(out) kmGLMultMatrix(out) kmGLRotatef(90, 0, 0, 1) "
       "kmGLLoadIdentity() kmGLMatrixMode(0x1700) kmGLFreeAll()");
    // Leaving out the matrix argument is a binding error, not a call with nil.
    EXPECT_EQ(firstLine(errorOf("kmGLGetMatrix(0x1700)")), "error in function 'kmGLGetMatrix'.");
    // A nil matrix reaches the engine as null, which refuses it.
    ok("kmGLLoadMatrix(nil)");
}

}  // namespace
