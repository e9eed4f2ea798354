/*
 * Exercises the shader program class and the shared shader cache against a live GL context,
 * checking results both through GL queries and through a recorder that captures the GL calls the
 * engine makes. Most tests build a program with build(), make it current, then drive a setter and
 * count the recorded uploads, which is how the uniform caches are shown to skip unchanged values.
 * The fixture invalidates the GL state cache before each test and purges the shader cache and
 * autorelease pools after it. That way every test gets a freshly created shared cache, and lazy
 * building and reloading can be observed from a known start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;

namespace {

const char* const kVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
)";

class ShaderProgramTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        // Cached GL bindings from an earlier test must not stand in for this context's state, or a
        // use() could skip a real glUseProgram.
        ccGLInvalidateStateCache();
    }
    void TearDown() override {
        // Purging happens before the base teardown, so releasing the cached programs still has the
        // context to act on.
        CCShaderCache::purgeSharedShaderCache();
        CCPoolManager::purgePoolManager();
        test::GLContextTest::TearDown();
    }
    // A program built the way scripts build theirs: create, attribute, link, uniforms.
    CCGLProgram* build(const char* fragment, const char* vertex = kVertex) {
        CCGLProgram* p = CCGLProgram::createWithVertexShaderByteArray(vertex, fragment);
        // The position attribute must be bound before link because GL applies attribute locations
        // only at link time; updateUniforms comes after, once uniform locations exist.
        p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        p->link();
        p->updateUniforms();
        return p;
    }
    static GLint linkStatus(CCGLProgram* p) {
        // Starting at -1 means a query that writes nothing (GL leaves the output untouched on
        // error) reads as neither GL_TRUE nor GL_FALSE.
        GLint ok = -1;
        glGetProgramiv(p->getProgram(), GL_LINK_STATUS, &ok);
        return ok;
    }
};

// One expected built-in: its cache key, which of the three standard attributes it declares, and
// the uniforms beyond the MVP that must be active.
struct BuiltIn {
    const char* key;
    std::set<std::string> attributes;
    std::set<std::string> extraUniforms;
};

}  // namespace

TEST_F(ShaderProgramTest, AllEightBuiltInProgramsCompileAndLinkOnMesa) {
    const BuiltIn builtIns[] = {
        {kCCShader_PositionTextureColor, {"a_position", "a_color", "a_texCoord"}, {"CC_Texture0"}},
        {kCCShader_PositionTextureColorAlphaTest,
         {"a_position", "a_color", "a_texCoord"},
         {"CC_Texture0", "CC_alpha_value"}},
        {kCCShader_PositionColor, {"a_position", "a_color"}, {}},
        {kCCShader_PositionTexture, {"a_position", "a_texCoord"}, {"CC_Texture0"}},
        {kCCShader_PositionTexture_uColor, {"a_position", "a_texCoord"}, {"CC_Texture0", "u_color"}},
        {kCCShader_PositionTextureA8Color, {"a_position", "a_color", "a_texCoord"}, {"CC_Texture0"}},
        {kCCShader_Position_uColor, {"a_position"}, {"u_color", "u_pointSize"}},
        {kCCShader_PositionLengthTexureColor, {"a_position", "a_color", "a_texCoord"}, {}},
    };
    // The location each attribute is expected to have when a built-in declares it; an undeclared
    // name queries as -1.
    const std::pair<const char*, GLint> indexOf[] = {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}};
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    for (const BuiltIn& b : builtIns) {
        CCGLProgram* p = cache->programForKey(b.key);
        ASSERT_NE(p, nullptr) << b.key;
        EXPECT_EQ(linkStatus(p), GL_TRUE) << b.key << ": " << (p->programLog() ? p->programLog() : "");
        for (auto [name, index] : indexOf) {
            GLint at = glGetAttribLocation(p->getProgram(), name);
            // For example, PositionColor lists no a_texCoord, so that name must query as -1 there.
            EXPECT_EQ(at, b.attributes.count(name) ? index : -1) << b.key << " " << name;
        }
        EXPECT_NE(p->getBuiltinUniformLocation(kCCUniformMVPMatrix), -1) << b.key;
        EXPECT_EQ(p->getShaderParamLocation(), -1) << b.key << " declares no u_param";
        for (const std::string& u : b.extraUniforms)
            EXPECT_NE(p->getUniformLocation(u.c_str()), -1) << b.key << " " << u;
        // The sampler built-in is active exactly when the table lists CC_Texture0; Position_uColor
        // and PositionLengthTexureColor list none, so theirs must be -1.
        EXPECT_EQ(p->getBuiltinUniformLocation(kCCUniformSampler) != -1,
                  b.extraUniforms.count("CC_Texture0") == 1)
            << b.key;
    }
    // Unknown keys and a null key both yield null rather than a program.
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

// With defaults on first use (the tessera program's start-up), the shared cache compiles a built-in program
// when it is first asked for, not at start, and doing so leaves the program a caller had made current in
// place.
TEST_F(ShaderProgramTest, BuiltInProgramsAreBuiltOnFirstUseKeepingTheCurrentProgram) {
    CCGLProgram* mine = build("void main() { gl_FragColor = vec4(1.0); }");
    // Counts the GL program names from 1 to 63 that are live, which is enough for the few programs
    // these tests create.
    auto programCount = [] {
        GLint current = 0;
        int count = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        for (GLuint name = 1; name < 64; ++name)
            count += glIsProgram(name) ? 1 : 0;
        return count;
    };
    const int before = programCount();
    // The mode is fixed when the shared cache is created, so the flag is set only around that
    // call; lookups below still build lazily after it is cleared.
    CCShaderCache::setDefaultsOnFirstUse(true);
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    CCShaderCache::setDefaultsOnFirstUse(false);
    EXPECT_EQ(programCount(), before) << "no program compiled at start";

    // Making another program current first lets the test show that a lazy build restores the
    // caller's current program.
    mine->use();
    CCGLProgram* colour = cache->programForKey(kCCShader_PositionColor);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(linkStatus(colour), GL_TRUE);
    EXPECT_EQ(programCount(), before + 1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), mine->getProgram());
    // A second lookup returns the same object and compiles nothing new.
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), colour) << "built once";
    EXPECT_EQ(programCount(), before + 1);

    // A reload before first use leaves the others to their first use, in the new context.
    cache->reloadDefaultShaders();
    // The rebuilt PositionColor gets a new name while the old one is abandoned rather than
    // deleted, so the count rises by exactly one.
    EXPECT_EQ(programCount(), before + 2) << "only the one in use is rebuilt";
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), colour);
}

TEST_F(ShaderProgramTest, UniformCacheUploadsOnlyChanges) {
    CCGLProgram* p = build("uniform vec4 u_tint; uniform vec4 u_pair[2];\n"
                           "void main() { gl_FragColor = u_tint + u_pair[0] + u_pair[1]; }");
    ASSERT_EQ(linkStatus(p), GL_TRUE);
    GLint tint = p->getUniformLocation("u_tint");
    GLint pair = p->getUniformLocation("u_pair");
    ASSERT_NE(tint, -1);
    ASSERT_NE(pair, -1);
    p->use();
    // Created after use(), so the recorder sees only the setters' calls.
    test::GLCallRecorder gl;
    p->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    p->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    // The second identical call is filtered by the program's uniform cache.
    EXPECT_EQ(gl.count("glUniform4f("), 1);
    p->setUniformLocationWith4f(tint, 0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_EQ(gl.count("glUniform4f("), 2);
    p->setUniformLocationWith4f(-1, 1, 2, 3, 4);
    // The recorder holds only the two glUniform4f calls so far, so the -1 call produced no GL call
    // at all.
    EXPECT_EQ(gl.calls.size(), 2u) << "a location of -1 never reaches GL";
    GLfloat got[4] = {};
    glGetUniformfv(p->getProgram(), tint, got);
    EXPECT_FLOAT_EQ(got[3], 0.5f);

    // The same location with a longer value: the cache compares like with like and uploads.
    GLfloat values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // One element, then two: the stored value differs in length, so the second call uploads; the
    // third matches it and is skipped, giving two uploads.
    p->setUniformLocationWith4fv(pair, values, 1);
    p->setUniformLocationWith4fv(pair, values, 2);
    p->setUniformLocationWith4fv(pair, values, 2);
    EXPECT_EQ(gl.count("glUniform4fv("), 2);
    GLint second = p->getUniformLocation("u_pair[1]");
    glGetUniformfv(p->getProgram(), second, got);
    // The second array element was uploaded from values[4..7], so its first component is 5.
    EXPECT_FLOAT_EQ(got[0], 5.0f);
}

TEST_F(ShaderProgramTest, BuiltinMatricesComeFromTheStacksAndTimeOnlyWhenUsed) {
    CCDirector* director = CCDirector::sharedDirector();
    CCGLProgram* timed = build("void main() { gl_FragColor = CC_Time + CC_CosTime; }");
    CCGLProgram* plain = build("void main() { gl_FragColor = vec4(1.0); }");
    ASSERT_EQ(linkStatus(timed), GL_TRUE);
    ASSERT_EQ(linkStatus(plain), GL_TRUE);
    // CC_SinTime is declared by the engine but unused in this shader, so the linker dropped it and
    // its location is -1.
    EXPECT_EQ(timed->getBuiltinUniformLocation(kCCUniformSinTime), -1)
        << "the compiler dropped the unused one";

    // Projection scales by (2, 3) and modelview translates by (10, 20), so the MVP is the scale
    // applied after the translation.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLScalef(2, 3, 1);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    kmGLTranslatef(10, 20, 0);

    test::GLCallRecorder gl;
    plain->use();
    plain->setUniformsForBuiltins();
    EXPECT_EQ(gl.count("glUniform4f("), 0) << "no time, no random values for a program without them";
    // This program uses only CC_MVPMatrix, so the separate projection and modelview matrices send
    // nothing.
    EXPECT_EQ(gl.count("glUniformMatrix4fv("), 1) << "only the MVP survives in this program";
    GLfloat mvp[16];
    glGetUniformfv(plain->getProgram(), plain->getBuiltinUniformLocation(kCCUniformMVPMatrix), mvp);
    EXPECT_FLOAT_EQ(mvp[0], 2.0f);
    EXPECT_FLOAT_EQ(mvp[5], 3.0f);
    // In column-major order the translation column is the scaled offset: 2 * 10 = 20 and 3 * 20 =
    // 60.
    EXPECT_FLOAT_EQ(mvp[12], 20.0f);
    EXPECT_FLOAT_EQ(mvp[13], 60.0f);
    plain->setUniformsForBuiltins();
    // Still one upload, because the matrices did not change between the two calls.
    EXPECT_EQ(gl.count("glUniformMatrix4fv("), 1) << "unchanged matrices are not sent again";

    gl.clear();
    timed->use();
    timed->setUniformsForBuiltins();
    // The recorded text carries the location, so this checks that CC_Time itself went up once.
    EXPECT_EQ(gl.count("glUniform4f(" + std::to_string(timed->getBuiltinUniformLocation(kCCUniformTime))), 1);
    EXPECT_EQ(gl.count("glUniform4f("), 2) << "CC_Time and CC_CosTime";
    // The engine's time is frames times the animation interval; CC_CosTime's last component is
    // expected to be cos of it.
    float t = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
    GLfloat cosTime[4];
    glGetUniformfv(timed->getProgram(), timed->getBuiltinUniformLocation(kCCUniformCosTime), cosTime);
    EXPECT_FLOAT_EQ(cosTime[3], std::cos(t));
    director->release();
}

TEST_F(ShaderProgramTest, RandomValuesAreDrawnInOrder) {
    CCGLProgram* p = build("void main() { gl_FragColor = CC_Random01; }");
    p->use();
    // Four rand() draws scaled by 2^-31 give the values expected in component order; reseeding at
    // the next srand replays the same sequence for setUniformsForBuiltins.
    std::srand(7);
    float expected[4];
    for (float& e : expected)
        e = static_cast<float>(std::rand()) * 0x1p-31f;
    std::srand(7);
    p->setUniformsForBuiltins();
    GLfloat got[4];
    glGetUniformfv(p->getProgram(), p->getBuiltinUniformLocation(kCCUniformRandom01), got);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
}

TEST_F(ShaderProgramTest, ShaderParamReachesOnlyProgramsThatDeclareIt) {
    CCGLProgram* withParam = build("uniform vec4 u_param; void main() { gl_FragColor = u_param; }");
    // The built-in PositionColor declares no u_param, so setting a node's parameter on it must
    // upload nothing.
    CCGLProgram* builtIn = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor);
    ASSERT_NE(withParam->getShaderParamLocation(), -1);
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    a->setShaderParam(0.25f, 0.5f, 0.75f, 1.0f);
    b->setShaderParam(1.0f, 0.0f, 0.0f, 1.0f);
    test::GLCallRecorder gl;
    builtIn->use();
    builtIn->setUniformForShaderParam(a);
    EXPECT_EQ(gl.count("glUniform4f("), 0);
    withParam->use();
    withParam->setUniformForShaderParam(nullptr);
    // A null node uploads nothing.
    EXPECT_EQ(gl.count("glUniform4f("), 0);
    withParam->setUniformForShaderParam(a);
    withParam->setUniformForShaderParam(a);
    EXPECT_EQ(gl.count("glUniform4f("), 1) << "same values again are skipped";
    withParam->setUniformForShaderParam(b);
    withParam->setUniformForShaderParam(a);
    // Three uploads: a, then b (different values), then a again, which differs from b's last
    // upload.
    EXPECT_EQ(gl.count("glUniform4f("), 3) << "another node's values, then the first node's again";
    GLfloat got[4];
    glGetUniformfv(withParam->getProgram(), withParam->getShaderParamLocation(), got);
    // The last upload was a's, so the stored values are (0.25, 0.5, 0.75, 1.0).
    EXPECT_FLOAT_EQ(got[0], 0.25f);
    EXPECT_FLOAT_EQ(got[2], 0.75f);
}

TEST_F(ShaderProgramTest, UnlinkedProgramAndCompileFailureAreVisible) {
    CCGLProgram* unlinked =
        CCGLProgram::createWithVertexShaderByteArray(kVertex, "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_NE(unlinked->getProgram(), 0u);
    // Creating a program gives it a GL name but does not link it; linking is left to the caller.
    EXPECT_EQ(linkStatus(unlinked), GL_FALSE) << "created programs are not linked";

    testing::internal::CaptureStdout();
    CCGLProgram* broken =
        CCGLProgram::createWithVertexShaderByteArray(kVertex, "void main() { gl_FragColor = nope; }");
    std::string out = testing::internal::GetCapturedStdout();
    // Compile failures go to stdout with the compiler's own log appended.
    EXPECT_NE(out.find("Tessera: CCGLProgram: fragment shader did not compile: "), std::string::npos) << out;
    EXPECT_NE(out.find("nope"), std::string::npos) << "the compiler's log names the fault: " << out;
    broken->link();
    EXPECT_EQ(linkStatus(broken), GL_FALSE);
    // A failed link still leaves a readable log.
    ASSERT_NE(broken->programLog(), nullptr);

    // Null sources create a program that simply fails to link.
    CCGLProgram* noSources = CCGLProgram::createWithVertexShaderByteArray(nullptr, nullptr);
    noSources->link();
    EXPECT_EQ(linkStatus(noSources), GL_FALSE);
}

TEST_F(ShaderProgramTest, ReloadKeepsTheSameProgramObjectsAndRebuildsThem) {
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    CCGLProgram* before = cache->programForKey(kCCShader_Position_uColor);
    GLuint oldName = before->getProgram();
    // A lost context takes its programs with it; here the old names are simply abandoned.
    cache->reloadDefaultShaders();
    CCGLProgram* after = cache->programForKey(kCCShader_Position_uColor);
    // Reload keeps the same CCGLProgram object, so pointers callers hold stay valid, but gives it
    // a fresh GL name that is linked.
    EXPECT_EQ(before, after);
    EXPECT_NE(after->getProgram(), 0u);
    EXPECT_NE(after->getProgram(), oldName);
    EXPECT_EQ(linkStatus(after), GL_TRUE);
    // The abandoned name is deleted here so it does not linger in the context.
    glDeleteProgram(oldName);

    CCGLProgram* custom = build("void main() { gl_FragColor = vec4(1.0); }");
    cache->addProgram(custom, "Mine");
    EXPECT_EQ(cache->programForKey("Mine"), custom);
    cache->addProgram(custom, kCCShader_PositionColor);
    // Adding under an existing key replaces the entry.
    EXPECT_EQ(cache->programForKey(kCCShader_PositionColor), custom) << "an existing key is replaced";
    // One reference from creation, still pending in the autorelease pool, plus one for each of the
    // two cache keys: 1 + 1 + 1 = 3.
    EXPECT_EQ(custom->retainCount(), 3u);
}

TEST_F(ShaderProgramTest, SourcesFromFilesAndAnUnreadableFileLeavesTheStageOut) {
    std::string dir = test::testOutputDir();
    std::string vert = dir + "/param.vsh", frag = dir + "/param.fsh";
    FILE* f = std::fopen(vert.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(kVertex, f);
    std::fclose(f);
    f = std::fopen(frag.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("uniform vec4 u_param; void main() { gl_FragColor = u_param; }", f);
    std::fclose(f);
    // The same steps build() takes, but with sources read from the two files written above.
    CCGLProgram* p = CCGLProgram::createWithVertexShaderFilename(vert.c_str(), frag.c_str());
    p->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    p->link();
    p->updateUniforms();
    EXPECT_EQ(linkStatus(p), GL_TRUE);
    EXPECT_NE(p->getShaderParamLocation(), -1);

    testing::internal::CaptureStdout();
    CCGLProgram* missing =
        CCGLProgram::createWithVertexShaderFilename(vert.c_str(), (dir + "/absent.fsh").c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cannot read fragment shader file"), std::string::npos) << out;
    GLint attached = -1;
    glGetProgramiv(missing->getProgram(), GL_ATTACHED_SHADERS, &attached);
    // The unreadable fragment file is skipped, so only the vertex shader is attached.
    EXPECT_EQ(attached, 1) << "only the vertex stage";
}
