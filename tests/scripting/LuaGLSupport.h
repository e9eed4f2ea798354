#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/CCDirector.h"
#include "scripting/CCLuaEngine.h"
#include "tests/support/GLViewTestContext.h"

namespace tessera::test {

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
        static const std::regex position(R"(^(\[string ".*?"\]|[^:\s]+):\d+: )");
        error = std::regex_replace(error, position, "", std::regex_constants::format_first_only);
        return error.substr(0, error.find('\n'));
    }
    void give(const char* name, CCObject* object, const char* type) {
        stack->pushCCObject(object, type);
        lua_setglobal(L, name);
    }
    void setString(const char* name, const std::string& value) {
        lua_pushstring(L, value.c_str());
        lua_setglobal(L, name);
    }

    CCLuaEngine* engine = nullptr;
    CCLuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

}  // namespace tessera::test
