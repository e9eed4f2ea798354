#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "scripting/CCLuaEngine.h"
#include "tests/scripting/LuaErrorText.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/GLTestContext.h"

namespace tessera::test {

// A 4 x 2 RGBA image, opaque red on its left half and opaque blue on its right.
inline std::vector<uint8_t> redBlueSheet() {
    std::vector<uint8_t> rgba(4 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &rgba[(y * 4 + x) * 4];
            p[0] = x < 2 ? 255 : 0;
            p[2] = x < 2 ? 0 : 255;
            p[3] = 255;
        }
    return rgba;
}

// A script call and the first line of the error it must raise, or "" when it must be accepted.
struct ScriptCall {
    const char* call;
    const char* error;
};

// A 320 x 480 headless GL view (one pixel per design point, 2D projection) with the Lua engine installed as
// the script engine before any node is made, so nodes take its script type.
class LuaGLTest : public GLViewTest {
protected:
    LuaGLTest() {
        m_frameWidth = 320;
        m_frameHeight = 480;
    }
    void SetUp() override {
        GLViewTest::SetUp();
        m_view->setDesignResolutionSize(320, 480, kResolutionShowAll);
        m_director->setProjection(kCCDirectorProjection2D);
        engine = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
        stack = engine->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override {
        // Globals first: the Lua values of engine objects go before the engine tears down.
        run("for k, v in pairs(_G) do if type(v) == 'userdata' then _G[k] = nil end end collectgarbage()");
        EXPECT_EQ(lua_gettop(L), 0);
        // The Lua engine stays installed for the rest of the process, as the host keeps it.
        GLViewTest::TearDown();
    }

    // Runs a chunk; the error text, or "" on success. The stack is as before.
    std::string run(const std::string& code) {
        std::string error;
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
        }
        return error;
    }
    void ok(const std::string& code) { EXPECT_EQ(run(code), "") << code; }
    std::string text(const std::string& expression) {
        EXPECT_EQ(run("__value = tostring(" + expression + ")"), "") << expression;
        lua_getglobal(L, "__value");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    double number(const std::string& expression) { return std::stod(text(expression)); }
    // The first line of a chunk's error, without Lua's position prefix.
    std::string errorOf(const std::string& code) {
        std::string error = run(code);
        EXPECT_NE(error, "") << "no error from: " << code;
        error = withoutLuaPosition(error);
        return error.substr(0, error.find('\n'));
    }
    // Runs the calls in order, each checked against its expected error. With frameSeconds >= 0 a frame of
    // that length is drawn after each call, so a call that left a node unusable fails where it was made.
    void expectCalls(const std::vector<ScriptCall>& calls, double frameSeconds = -1) {
        for (const ScriptCall& c : calls) {
            SCOPED_TRACE(c.call);
            if (*c.error)
                EXPECT_EQ(errorOf(c.call), c.error);
            else
                ok(c.call);
            if (frameSeconds >= 0)
                frame(frameSeconds);
        }
    }
    // The engine object in the Lua global `name` (null when it holds none).
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        T* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return object;
    }
    void give(const char* name, CCObject* object, const char* type) {
        stack->pushCCObject(object, type);
        lua_setglobal(L, name);
    }
    void setString(const char* name, const std::string& value) {
        lua_pushstring(L, value.c_str());
        lua_setglobal(L, name);
    }
    // Writes into folder an image of 16 x 8 pixels, red and green 8 x 8 halves, stored scrambled as the
    // engine's read expects ("page.png"), and a bitmap font whose 'A' and 'B' are those halves
    // ("blocks.fnt"); the Lua globals IMG and FNT name them.
    template <class Folder>
    void defineImageAndFont(Folder& folder) {
        std::vector<uint8_t> rgba(16 * 8 * 4);
        for (int i = 0; i < 16 * 8; ++i) {
            rgba[i * 4 + ((i % 16) < 8 ? 0 : 1)] = 255;
            rgba[i * 4 + 3] = 255;
        }
        ASSERT_TRUE(writeRGBAPng(folder.at("plain.png"), 16, 8, rgba));
        setString("IMG", folder.writeScrambled("page.png", folder.read("plain.png")));
        setString("FNT", folder.write(
                             "blocks.fnt",
                             "info face=\"Blocks\" size=8\n"
                             "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1\n"
                             "page id=0 file=\"page.png\"\n"
                             "chars count=2\n"
                             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"
                             "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"));
    }

    CCLuaEngine* engine = nullptr;
    CCLuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

}  // namespace tessera::test
