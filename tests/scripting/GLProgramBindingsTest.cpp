/*
 * Exercises the Lua bindings of shader programs, their uniform setters and the shader cache by
 * drawing a scaled sprite in a running scene and reading pixels back. SetUp opens the script
 * modules and writes a 4 x 2 PNG into a temporary folder. It gives Lua the sheet, the vertex
 * source and the swap shader as globals, and defines build. Each test swaps programs on the
 * sprite, draws a frame through rgbAfterFrame, and checks colours, GL calls seen by a
 * GLCallRecorder, reference counts or the exact errorOf strings. TearDown purges the shader and
 * texture caches after the base teardown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTextureCache.h"
#include "scripting/LuaModules.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLCallRecorder.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// A vertex shader that passes the sprite's texture coordinates on; the built-in uniforms come from the
// engine's preamble.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Swaps red and blue of the texture and multiplies by a tint.
const char* const kSwapShader = R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_tint;
void main() {
    vec4 c = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(c.b, c.g, c.r, c.a) * u_tint;
}
)";

// The shader-program and shader-cache modules from Lua on a 320 x 480 headless view, opened as start-up
// opens them. `sprite` is the 4 x 2 red and blue sheet scaled 40 times in the middle of the running scene:
// its red half covers the pixel (120, 240), its blue half (200, 240). `VS` holds kVertexShader; `build(fs)`
// makes, links and readies a program from it and a fragment shader.
class GLProgramBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // Emptying the stack after opening the modules means later pushes and reads start from
        // index 1.
        registerScriptModules(L);
        lua_settop(L, 0);
        // A fatal failure here stops SetUp, and gtest then skips the test body.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 4, 2, test::redBlueSheet()));
        // The sprite loads whatever writeScrambled returns for the plain PNG's bytes, read back
        // from the folder.
        setString("sheet", folder.writeScrambled("sheet.png", folder.read("plain.png")));
        setString("VS", kVertexShader);
        setString("SWAP", kSwapShader);
        // build adds both attributes before linking, so they are in place when the program links,
        // and calls updateUniforms only after the link is asserted. The scene runs so every
        // frame() draws the sprite, scaled 40 times to 160 x 80 pixels around (160, 240).
        ok(R"(
            function build(fs)
                local p = CCGLProgram:createWithVertexShaderByteArray(VS, fs)
                p:addAttribute('a_position', kCCVertexAttrib_Position)
                p:addAttribute('a_texCoord', kCCVertexAttrib_TexCoords)
                assert(p:link())
                p:updateUniforms()
                return p
            end
            scene = CCScene:create()
            sprite = CCSprite:create(sheet)
            sprite:setScale(40)
            sprite:setPosition(160, 240)
            scene:addChild(sprite)
            CCDirector:sharedDirector():runWithScene(scene)
        )");
    }
    // The shader and texture caches are purged only after the base teardown has run.
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCShaderCache::purgeSharedShaderCache();
        CCTextureCache::purgeSharedTextureCache();
    }

    // RGB of a pixel of the next frame.
    std::vector<int> rgbAfterFrame(int x, int y) {
        // Draws one frame first, so the pixel reflects any program or uniform changed since the
        // last read.
        frame();
        std::vector<uint8_t> p = pixelAt(x, y);
        return {p[0], p[1], p[2]};
    }

    test::TempFolder folder;
};

// The size check is fatal, so the loop never indexes past the shorter vector. A tolerance of 2 per
// channel absorbs rounding, such as 0.5 * 255 = 127.5 read as 127 or 128.
void expectNear(const std::vector<int>& seen, const std::vector<int>& expected, const std::string& label) {
    ASSERT_EQ(seen.size(), expected.size()) << label;
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 2) << label << " channel " << i;
}

// The attribute and uniform constants must keep these exact values, as scripts pass them to
// addAttribute.
TEST_F(GLProgramBindingsTest, TheModulesAreOpenedWithTheirClassesAndConstants) {
    const struct {
        const char* name;
        int value;
    } constants[] = {
        {"kCCVertexAttrib_Position", 0}, {"kCCVertexAttrib_Color", 1}, {"kCCVertexAttrib_TexCoords", 2},
        {"kCCVertexAttrib_MAX", 3},      {"kCCUniformPMatrix", 0},     {"kCCUniformMVMatrix", 1},
        {"kCCUniformMVPMatrix", 2},      {"kCCUniformTime", 3},        {"kCCUniformSinTime", 4},
        {"kCCUniformCosTime", 5},        {"kCCUniformRandom01", 6},    {"kCCUniformSampler", 7},
        {"kCCUniform_MAX", 8},
    };
    for (const auto& c : constants)
        EXPECT_EQ(number(c.name), c.value) << c.name;

    // The shader cache's empty redeclaration keeps the program's class whole, with its base.
    for (const char* name : {"create",
                             "createWithVertexShaderByteArray",
                             "createWithVertexShaderFilename",
                             "new",
                             "new_local",
                             "initWithVertexShaderByteArray",
                             "initWithVertexShaderFilename",
                             "addAttribute",
                             "link",
                             "use",
                             "updateUniforms",
                             "setUniformLocationWith1i",
                             "setUniformLocationWith1f",
                             "setUniformLocationWith2f",
                             "setUniformLocationWith3f",
                             "setUniformLocationWith4f",
                             "setUniformLocationWith2fv",
                             "setUniformLocationWith3fv",
                             "setUniformLocationWith4fv",
                             "setUniformLocationWithMatrix4fv",
                             "setUniformsForBuiltins",
                             "vertexShaderLog",
                             "fragmentShaderLog",
                             "programLog",
                             "reset",
                             "getProgram"})
        EXPECT_EQ(text(std::string("type(CCGLProgram.") + name + ")"), "function") << name;
    // retain is not in CCGLProgram's own list but is reached through the base class, and a created
    // program starts with one reference.
    EXPECT_EQ(text("type(CCGLProgram:create().retain)"), "function")
        << "CCObject's functions through the base";
    EXPECT_EQ(text("CCGLProgram:create():retainCount()"), "1");
    // rawget looks past metatables, so this checks that the program's own table has no delete.
    EXPECT_EQ(text("rawget(CCGLProgram, 'delete')"), "nil");
    EXPECT_EQ(text("type(CCGetUniformLocation)"), "function");
    for (const char* name : {"new", "new_local", "delete", "sharedShaderCache", "purgeSharedShaderCache",
                             "loadDefaultShaders", "reloadDefaultShaders", "programForKey", "addProgram"})
        EXPECT_EQ(text(std::string("type(CCShaderCache.") + name + ")"), "function") << name;
    EXPECT_EQ(text("type(ZipUtils.ExtractTo)"), "function");
    EXPECT_EQ(text("tolua.type(CCGLProgram:create())"), "CCGLProgram");
    // A program that has not been initialised or linked reports program 0.
    EXPECT_EQ(text("CCGLProgram:create():getProgram()"), "0");
    EXPECT_EQ(errorOf("CCGLProgram:new(1)"), "error in function 'new'.");
    // A nil self gives the invalid 'self' message and a self of the wrong class the generic error;
    // new_local's error names 'new'.
    EXPECT_EQ(errorOf("CCGLProgram.link(nil)"), "invalid 'self' in function 'link'");
    EXPECT_EQ(errorOf("CCGLProgram.link(CCNode:create())"), "error in function 'link'.");
    EXPECT_EQ(errorOf("CCGLProgram:create():link(1)"), "error in function 'link'.");
    EXPECT_EQ(errorOf("CCShaderCache:new_local(1)"), "error in function 'new'.");
    EXPECT_EQ(errorOf("CCShaderCache:sharedShaderCache():delete(1)"), "error in function 'delete'.");
}

// The sprite's own shader draws red at (120, 240) and blue at (200, 240). With the swap and a tint
// of (1, 1, 0.5, 1), red (255, 0, 0) becomes (0, 0, 255) and then (0, 0, 128), while blue becomes
// (255, 0, 0), untouched by the tint. use comes before the setter because glUniform calls act on
// the program in use.
TEST_F(GLProgramBindingsTest, AScriptShaderDrawsASpriteWithItsEffect) {
    expectNear(rgbAfterFrame(120, 240), {255, 0, 0}, "red half with the sprite's own shader");
    expectNear(rgbAfterFrame(200, 240), {0, 0, 255}, "blue half with the sprite's own shader");
    ok(R"(
        p = build(SWAP)
        p:use()
        p:setUniformLocationWith4f(CCGetUniformLocation(p, 'u_tint'), 1, 1, 0.5, 1)
        sprite:setShaderProgram(p)
        assert(rawequal(sprite:getShaderProgram(), p))
    )");
    expectNear(rgbAfterFrame(120, 240), {0, 0, 128}, "red through the swap, blue halved by the tint");
    expectNear(rgbAfterFrame(200, 240), {255, 0, 0}, "blue through the swap");
    saveFrame("script-shader-swap");

    // The shader-cache keeps it for later scripts; the node draws with what it is given from there.
    ok("CCShaderCache:sharedShaderCache():addProgram(p, 'swap') p = nil collectgarbage()");
    ok("sprite:setShaderProgram(CCShaderCache:sharedShaderCache():programForKey('ShaderPositionTextureColor')"
       ")");
    expectNear(rgbAfterFrame(120, 240), {255, 0, 0}, "the built-in program again");
    ok("sprite:setShaderProgram(CCShaderCache:sharedShaderCache():programForKey('swap'))");
    expectNear(rgbAfterFrame(200, 240), {255, 0, 0}, "the cached script program");
}

// Each case declares u, turns it into a colour, sets it through one setter form and reads the red
// half. 1i with 2.9 sends 2, so red is 2 / 4 * 255, about 128. The vector forms take one number
// and a count, fill every component with it and return it, so 2fv(loc, 0.25, 1) gives (64, 64, 0).
// 3fv with count 2 sets u[1] as well.
TEST_F(GLProgramBindingsTest, EverySetterFormReachesTheShader) {
    const struct {
        const char* form;
        const char* declaration;
        const char* colour;
        const char* call;
        std::vector<int> rgb;
    } cases[] = {
        {"1i",
         "uniform int u;",
         "vec4(float(u) / 4.0, 0.0, 0.0, 1.0)",
         "p:setUniformLocationWith1i(loc, 2.9)",
         {128, 0, 0}},
        {"1f",
         "uniform float u;",
         "vec4(0.0, u, 0.0, 1.0)",
         "p:setUniformLocationWith1f(loc, 0.25)",
         {0, 64, 0}},
        {"2f",
         "uniform vec2 u;",
         "vec4(u, 0.0, 1.0)",
         "p:setUniformLocationWith2f(loc, 0.25, 0.75)",
         {64, 191, 0}},
        {"3f",
         "uniform vec3 u;",
         "vec4(u, 1.0)",
         "p:setUniformLocationWith3f(loc, 1, 0.5, 0.25)",
         {255, 128, 64}},
        {"4f",
         "uniform vec4 u;",
         "vec4(u.rgb * u.a, 1.0)",
         "p:setUniformLocationWith4f(loc, 1, 0.5, 0.25, 0.5)",
         {128, 64, 32}},
        {"2fv",
         "uniform vec2 u;",
         "vec4(u, 0.0, 1.0)",
         "assert(p:setUniformLocationWith2fv(loc, 0.25, 1) == 0.25)",
         {64, 64, 0}},
        {"3fv over two elements",
         "uniform vec3 u[2];",
         "vec4(u[1], 1.0)",
         "assert(p:setUniformLocationWith3fv(loc, 0.5, 2) == 0.5)",
         {128, 128, 128}},
        {"4fv",
         "uniform vec4 u;",
         "vec4(u.rgb, 1.0)",
         "assert(p:setUniformLocationWith4fv(loc, 0.75, 1) == 0.75)",
         {191, 191, 191}},
        {"Matrix4fv",
         "uniform mat4 u;",
         "vec4(u[0][0], u[2][1], u[3][3], 1.0)",
         "assert(p:setUniformLocationWithMatrix4fv(loc, 0.5, 1) == 0.5)",
         {128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        setString("FS", std::string(c.declaration) + "\nvoid main() { gl_FragColor = " + c.colour + "; }\n");
        // A location of at least 0 means the shader kept u as an active uniform.
        ok(std::string("p = build(FS) loc = CCGetUniformLocation(p, 'u') assert(loc >= 0) p:use() ") +
           c.call + " sprite:setShaderProgram(p)");
        expectNear(rgbAfterFrame(120, 240), c.rgb, c.form);
    }
}

// CCGetUniformLocation must agree with glGetUniformLocation and with the program's built-in
// location table, and gives -1 for names GL does not know.
TEST_F(GLProgramBindingsTest, UniformLocationsAndTheSettersCache) {
    ok("p = build(SWAP)");
    lua_getglobal(L, "p");
    auto* program = static_cast<CCGLProgram*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(number("CCGetUniformLocation(p, 'u_tint')"),
              glGetUniformLocation(program->getProgram(), "u_tint"));
    EXPECT_EQ(number("CCGetUniformLocation(p, 'CC_MVPMatrix')"),
              program->getBuiltinUniformLocation(kCCUniformMVPMatrix));
    EXPECT_EQ(number("CCGetUniformLocation(p, 'u_none')"), -1);
    // Declared in the preamble but not used by the shader: no active uniform.
    EXPECT_EQ(number("CCGetUniformLocation(p, 'CC_Random01')"), -1);
    EXPECT_EQ(number("p:getProgram()"), program->getProgram());

    // The setters skip GL when a location already holds the values sent, even when they arrive
    // through a different form. The final 2 is the one glUniform4f plus the one glUniform4fv
    // counted above, so the two calls at location -1 reach no glUniform call.
    test::GLCallRecorder gl;
    ok("p:use() loc = CCGetUniformLocation(p, 'u_tint')");
    ok("p:setUniformLocationWith4f(loc, 1, 1, 1, 1) p:setUniformLocationWith4f(loc, 1, 1, 1, 1)");
    EXPECT_EQ(gl.count("glUniform4f"), 1);
    ok("p:setUniformLocationWith4fv(loc, 1, 1)");
    EXPECT_EQ(gl.count("glUniform4fv"), 0) << "the same four values through the vector form";
    ok("p:setUniformLocationWith4fv(loc, 0.5, 1)");
    EXPECT_EQ(gl.count("glUniform4fv"), 1);
    ok("p:setUniformLocationWith4fv(loc, 0.5, 1) p:setUniformLocationWith4fv(loc, 0.25, 0)");
    EXPECT_EQ(gl.count("glUniform4fv"), 1) << "the same value again, and no elements, send nothing";
    ok("p:setUniformLocationWith1f(-1, 3) p:setUniformLocationWith2fv(-1, 3, 4)");
    EXPECT_EQ(gl.count("glUniform"), 2);
}

// A fragment shader that fails to compile still yields a program whose link returns true. The
// failure shows only in the fragment log and in nothing drawn at either half of the sprite.
// initWithVertexShaderByteArray likewise returns true for a broken source.
TEST_F(GLProgramBindingsTest, AShaderThatDoesNotCompileGivesItsLogAndDrawsNothing) {
    ok(R"(
        bad = CCGLProgram:createWithVertexShaderByteArray(VS, 'void main() { this is not a shader; }')
        fragmentLog = bad:fragmentShaderLog()
        vertexLog = bad:vertexShaderLog()
        bad:addAttribute('a_position', kCCVertexAttrib_Position)
        linked = bad:link()
        bad:updateUniforms()
        programLog = bad:programLog()
        fragmentLogAfterLink = bad:fragmentShaderLog()
        sprite:setShaderProgram(bad)
    )");
    EXPECT_EQ(text("type(fragmentLog)"), "string");
    EXPECT_NE(text("fragmentLog").find("error"), std::string::npos) << text("fragmentLog");
    EXPECT_EQ(text("vertexLog"), "nil") << "the vertex shader compiled without a message";
    EXPECT_EQ(text("linked"), "true");
    EXPECT_EQ(text("type(programLog)"), "string");
    EXPECT_EQ(text("fragmentLogAfterLink"), "nil") << "link deletes the shaders";
    EXPECT_EQ(text("CCGLProgram:new():initWithVertexShaderByteArray(VS, '}')"), "true");
    expectNear(rgbAfterFrame(120, 240), {0, 0, 0}, "nothing drawn");
    expectNear(rgbAfterFrame(200, 240), {0, 0, 0}, "nothing drawn");
}

TEST_F(GLProgramBindingsTest, BadArgumentsAreLuaErrorsOrCleanFailures) {
    // Entries with an error string must fail with exactly that message; entries with an empty one
    // must run without error.
    test::ScriptCall calls[] = {
        {"CCGetUniformLocation(nil, 'u_tint')", "error in function 'CCGetUniformLocation'."},
        {"CCGetUniformLocation(build(SWAP), nil)", "error in function 'CCGetUniformLocation'."},
        {"CCGetUniformLocation(CCNode:create(), 'u_tint')", "error in function 'CCGetUniformLocation'."},
        {"build(SWAP):addAttribute(nil, 0)", "error in function 'addAttribute'."},
        {"build(SWAP):setUniformLocationWith2fv(0, 1)", "error in function 'setUniformLocationWith2fv'."},
        {"build(SWAP):setUniformLocationWith4f(0, 1, 2, 3)", "error in function 'setUniformLocationWith4f'."},
        {"build(SWAP):setUniformLocationWithMatrix4fv(0, 1, 2 ^ 31)",
         "count beyond the most a script may ask for in function 'setUniformLocationWithMatrix4fv'"},
        {"CCGLProgram.use(CCNode:create())", "error in function 'use'."},
        // Locations the program does not have: GL refuses them, nothing else happens.
        {"local p = build(SWAP) p:use() p:setUniformLocationWith4f(4242, 1, 2, 3, 4) "
         "p:setUniformLocationWithMatrix4fv(777, 1, 3) p:setUniformLocationWith1i(-5, 1)",
         ""},
        // A nil source or file leaves that stage out; a program without stages links to nothing.
        {"local p = CCGLProgram:createWithVertexShaderByteArray(nil, nil) assert(p:link()) "
         "p:updateUniforms()",
         ""},
        {"assert(CCGLProgram:createWithVertexShaderFilename(nil, nil))", ""},
        {"local p = CCGLProgram:create() assert(p:initWithVertexShaderFilename('missing.vsh', nil)) "
         "p:reset()",
         ""},
        {"local p = CCGLProgram:new_local() p:use() p:setUniformsForBuiltins() assert(p:programLog() == nil)",
         ""},
    };
    for (const test::ScriptCall& c : calls) {
        SCOPED_TRACE(c.call);
        if (*c.error)
            EXPECT_EQ(errorOf(c.call), c.error);
        else
            ok(c.call);
    }
    // A frame is drawn after the calls. A missing shader file is reported on standard output,
    // which is captured around this one call.
    frame();
    testing::internal::CaptureStdout();
    ok("CCGLProgram:createWithVertexShaderFilename('missing.vsh', 'missing.fsh')");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot read vertex shader file missing.vsh"),
              std::string::npos);
}

// Each program is retained once here so it outlives its Lua value. After two collections, the one
// from new still has the script's reference besides this test's (2). The ones from new_local and
// from calling the class lost theirs (1). The releases that follow give back exactly the
// references left.
TEST_F(GLProgramBindingsTest, ProgramsMadeByNewLocalGoWithTheirLuaValue) {
    ok("kept = CCGLProgram:new() collected = CCGLProgram:new_local() called = CCGLProgram()");
    CCGLProgram* kept = global<CCGLProgram>("kept");
    CCGLProgram* collected = global<CCGLProgram>("collected");
    CCGLProgram* called = global<CCGLProgram>("called");
    ASSERT_TRUE(kept && collected && called);
    for (CCGLProgram* p : {kept, collected, called}) {
        EXPECT_EQ(p->retainCount(), 1u);
        p->retain();
    }
    ok("kept = nil collected = nil called = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(kept->retainCount(), 2u) << "new leaves the program to the script";
    EXPECT_EQ(collected->retainCount(), 1u) << "the collector gave up the script's reference";
    EXPECT_EQ(called->retainCount(), 1u);
    kept->release();
    kept->release();
    collected->release();
    called->release();
}

// All eight built-in keys resolve to linked programs. addProgram with a nil program or a nil key
// stores nothing, and a second program under the same key replaces the first.
TEST_F(GLProgramBindingsTest, TheShaderCacheKeysAddReloadAndPurge) {
    const char* const keys[] = {"ShaderPositionTextureColor",   "ShaderPositionTextureColorAlphaTest",
                                "ShaderPositionColor",          "ShaderPositionTexture",
                                "ShaderPositionTexture_uColor", "ShaderPositionTextureA8Color",
                                "ShaderPosition_uColor",        "ShaderPositionLengthTextureColor"};
    ok("cache = CCShaderCache:sharedShaderCache()");
    for (const char* key : keys) {
        EXPECT_EQ(text(std::string("tolua.type(cache:programForKey('") + key + "'))"), "CCGLProgram") << key;
        EXPECT_NE(number(std::string("cache:programForKey('") + key + "'):getProgram()"), 0) << key;
    }
    EXPECT_EQ(text("cache:programForKey('none')"), "nil");
    EXPECT_EQ(text("cache:programForKey(nil)"), "nil");
    ok("mine = build(SWAP) cache:addProgram(mine, 'mine') cache:addProgram(nil, 'x') cache:addProgram(mine, "
       "nil)");
    EXPECT_EQ(text("rawequal(cache:programForKey('mine'), mine)"), "true");
    ok("other = build(SWAP) cache:addProgram(other, 'mine')");
    EXPECT_EQ(text("rawequal(cache:programForKey('mine'), other)"), "true");
    EXPECT_EQ(text("cache:programForKey('x')"), "nil");

    // After a context loss the built-in programs are rebuilt in the same objects and draw again.
    ok("builtin = cache:programForKey('ShaderPositionTextureColor') before = builtin:getProgram()");
    // reloadDefaultShaders rebuilds into the same object with a new GL program name, which still
    // draws the red half.
    ok("cache:reloadDefaultShaders()");
    EXPECT_EQ(text("rawequal(cache:programForKey('ShaderPositionTextureColor'), builtin)"), "true");
    EXPECT_NE(number("builtin:getProgram()"), 0);
    EXPECT_NE(number("builtin:getProgram()"), number("before"));
    ok("sprite:setShaderProgram(builtin)");
    expectNear(rgbAfterFrame(120, 240), {255, 0, 0}, "drawn with the reloaded program");

    // A purge leaves the old cache to the script's box; the next shared cache is new, with the eight again.
    ok("CCShaderCache:purgeSharedShaderCache() fresh = CCShaderCache:sharedShaderCache()");
    // Using the old cache through its Lua value now fails with invalid 'self'.
    EXPECT_EQ(text("rawequal(fresh, cache)"), "false");
    EXPECT_EQ(errorOf("cache:programForKey('mine')"), "invalid 'self' in function 'programForKey'");
    EXPECT_EQ(text("fresh:programForKey('mine')"), "nil");
    // The programs only the old cache held went with it, and so did their Lua values.
    EXPECT_EQ(errorOf("mine:getProgram()"), "invalid 'self' in function 'getProgram'");
    for (const char* key : keys)
        EXPECT_EQ(text(std::string("tolua.type(fresh:programForKey('") + key + "'))"), "CCGLProgram") << key;
    EXPECT_EQ(text("rawequal(fresh:programForKey('ShaderPositionTextureColor'), builtin)"), "false");
    // The sprite keeps the program it was given.
    expectNear(rgbAfterFrame(120, 240), {255, 0, 0}, "drawn after the purge");

    // A cache of the script's own starts empty and takes programs.
    ok("own = CCShaderCache:new() assert(own:programForKey('ShaderPositionColor') == nil) "
       "own:reloadDefaultShaders()");
    ok("local q = build(SWAP) own:addProgram(q, 'mine') assert(rawequal(own:programForKey('mine'), q)) "
       "own:delete()");
    // A new_local cache fills itself through loadDefaultShaders.
    ok("local c = CCShaderCache:new_local() c:loadDefaultShaders() "
       "assert(c:programForKey('ShaderPositionColor'))");
    // The shared cache's value cannot be deleted from script; the error names the references the
    // script holds.
    EXPECT_EQ(errorOf("fresh:delete()"),
              "delete beyond the references the script holds (its own retain and new)");
}

}  // namespace
