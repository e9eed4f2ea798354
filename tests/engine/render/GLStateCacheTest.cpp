/*
 * Tests for the GL state cache wrappers: blend function, per-unit texture binding, program use and
 * deletion, the vertex attribute mask and VAO binding. A GLCallRecorder lists the GL calls made
 * while it exists. Each test checks both that a repeated request reaches GL only once and, through
 * glGetIntegerv, what state GL ends in. SetUp invalidates the cache so every test starts with
 * nothing remembered. Expected call strings show enums in hex and blend factors in decimal.
 */
#include <gtest/gtest.h>

#include "engine/base/kmGLMatrix.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;
using Calls = std::vector<std::string>;

namespace {

class GLStateCacheTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        // The cache is global, so without invalidation it would carry values remembered during an
        // earlier test.
        ccGLInvalidateStateCache();
    }
    GLint glInt(GLenum name) {
        // Starts at -1 so an unanswered query cannot be mistaken for a zero result.
        GLint v = -1;
        glGetIntegerv(name, &v);
        return v;
    }
    GLuint makeProgram() { return glCreateProgram(); }
};

}  // namespace

TEST_F(GLStateCacheTest, BlendOffWithoutBlendFuncThenOnWithFactors) {
    test::GLCallRecorder gl;
    // GL_ONE with GL_ZERO is treated as no blending: the cache only disables GL_BLEND and issues
    // no glBlendFunc.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(gl.calls, Calls{"glDisable(0x0BE2)"});
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(gl.calls.size(), 1u) << "same pair again reaches no GL";
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Switching to real factors enables blending first and then sets the factors.
    EXPECT_EQ(gl.calls, (Calls{"glDisable(0x0BE2)", "glEnable(0x0BE2)", "glBlendFunc(770, 771)"}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, TextureBindsReachGLOnlyOnChangePerUnit) {
    GLuint tex[2];
    glGenTextures(2, tex);
    test::GLCallRecorder gl;
    ccGLBindTexture2D(tex[0]);
    ccGLBindTexture2D(tex[0]);
    // 0x84C0 is GL_TEXTURE0; the first bind selects unit 0 once and binds once.
    EXPECT_EQ(gl.count("glActiveTexture(0x84C0)"), 1);
    EXPECT_EQ(gl.count("glBindTexture"), 1);
    ccGLBindTexture2DN(3, tex[0]);
    EXPECT_EQ(gl.calls.back(), "glBindTexture(0x0DE1, " + std::to_string(tex[0]) + ")");
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE3) << "active unit stays on the unit bound";
    ccGLBindTexture2DN(3, tex[0]);
    ccGLBindTexture2DN(3, tex[1]);
    EXPECT_EQ(gl.count("glBindTexture"), 3);
    EXPECT_EQ(glInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(tex[1]));
    gl.clear();
    ccGLBindTexture2DN(20, tex[0]);
    ccGLBindTexture2DN(20, tex[0]);
    // Unit 20 is outside the cached range, so both binds reach GL.
    EXPECT_EQ(gl.count("glBindTexture"), 2) << "units past the cache's 16 are bound uncached";
    EXPECT_EQ(glInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 20);
    glDeleteTextures(2, tex);
}

TEST_F(GLStateCacheTest, DeletingUnitZerosTextureForgetsItOnlyThere) {
    GLuint tex[2];
    glGenTextures(2, tex);
    ccGLBindTexture2DN(1, tex[1]);
    ccGLBindTexture2D(tex[0]);
    test::GLCallRecorder gl;
    ccGLDeleteTexture(tex[1]);  // cached on unit 1 only: unit 1 keeps its (now stale) value
    ccGLBindTexture2DN(1, tex[1]);
    // Rebinding tex[1] on unit 1 reaches no GL because unit 1 still remembers it.
    EXPECT_EQ(gl.calls, Calls{"glDeleteTextures(1, " + std::to_string(tex[1]) + ")"});
    // tex[0] is cached on unit 0, so deleting it clears that entry and a reused name is bound
    // again below.
    ccGLDeleteTexture(tex[0]);
    GLuint reused;
    glGenTextures(1, &reused);  // GL may hand out the same name again
    ccGLBindTexture2D(reused);
    EXPECT_EQ(gl.count("glBindTexture(0x0DE1, " + std::to_string(reused) + ")"), 1);
    glDeleteTextures(1, &reused);
}

TEST_F(GLStateCacheTest, ProgramUseDeleteAndInvalidate) {
    GLuint a = makeProgram(), b = makeProgram();
    test::GLCallRecorder gl;
    ccGLUseProgram(a);
    ccGLUseProgram(a);
    ccGLUseProgram(b);
    EXPECT_EQ(gl.count("glUseProgram"), 2);
    ccGLInvalidateStateCache();
    EXPECT_EQ(gl.calls.size(), 2u) << "invalidation issues no GL call";
    ccGLUseProgram(b);
    // The invalidation forgot b, so the same program is sent again.
    EXPECT_EQ(gl.count("glUseProgram"), 3) << "after invalidation the current program is set again";
    ccGLDeleteProgram(b);  // current: forgotten
    ccGLDeleteProgram(a);  // not current: still deleted
    EXPECT_EQ(gl.count("glDeleteProgram"), 2);
    ccGLUseProgram(b);
    // b was forgotten when deleted as the current program, so using it reaches GL again.
    EXPECT_EQ(gl.count("glUseProgram"), 4);
}

TEST_F(GLStateCacheTest, VertexAttribsFollowTheMaskAndUnbindTheVAO) {
    ASSERT_NE(ccGLFunctions().bindVertexArrayOES, nullptr) << "Mesa offers GL_OES_vertex_array_object";
    GLuint vao = 0;
    ccGLFunctions().genVertexArraysOES(1, &vao);
    test::GLCallRecorder gl;
    // This enables attributes 0, 1 and 2, and the extra bit 8 yields no call.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex | 8);  // bit 8 is not an attribute
    EXPECT_EQ(gl.calls, (Calls{"glEnableVertexAttribArray(0)", "glEnableVertexAttribArray(1)",
                               "glEnableVertexAttribArray(2)"}));
    gl.clear();
    ccGLBindVAO(vao);
    ccGLBindVAO(vao);
    EXPECT_EQ(gl.calls, Calls{"glBindVertexArrayOES(" + std::to_string(vao) + ")"});
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vao));
    gl.clear();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    EXPECT_EQ(gl.calls, Calls{"glBindVertexArrayOES(0)"}) << "VAO unbound although no attribute changed";
    EXPECT_EQ(glInt(GL_VERTEX_ARRAY_BINDING_OES), 0);
    gl.clear();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Color);
    // Tracing the masks: Color keeps attribute 1 and disables 0 and 2; then mask 0 disables 1.
    ccGLEnableVertexAttribs(0);
    EXPECT_EQ(gl.calls, (Calls{"glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(2)",
                               "glDisableVertexAttribArray(1)"}));
    GLint enabled = 1;
    glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    ccGLFunctions().deleteVertexArraysOES(1, &vao);
}

TEST_F(GLStateCacheTest, InvalidationMakesEveryKindReachGLAgain) {
    GLuint tex;
    glGenTextures(1, &tex);
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBindTexture2D(tex);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLTranslatef(5, 6, 7);
    ccGLInvalidateStateCache();
    kmMat4 top;
    kmGLGetMatrix(KM_GL_MODELVIEW, &top);
    EXPECT_EQ(top.mat[12], 0.0f) << "the matrix stacks were freed and start again from the identity";
    EXPECT_EQ(top.mat[0], 1.0f);
    test::GLCallRecorder gl;
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ccGLBindTexture2D(tex);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // After invalidation every kind of state is sent again: blending is enabled before the
    // factors, and unit 0 is selected before the bind.
    EXPECT_EQ(gl.calls,
              (Calls{"glEnable(0x0BE2)", "glBlendFunc(1, 771)", "glActiveTexture(0x84C0)",
                     "glBindTexture(0x0DE1, " + std::to_string(tex) + ")", "glEnableVertexAttribArray(0)"}));
    glDeleteTextures(1, &tex);
}
