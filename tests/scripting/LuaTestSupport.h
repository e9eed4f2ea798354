#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCScriptSupport.h"
#include "scripting/CCLuaEngine.h"
#include "tests/scripting/LuaErrorText.h"

TOLUA_API int tolua_BindingSpike_open(lua_State* L);

namespace tessera::test {

// The process's Lua engine, installed as the script engine, with a pool for autoreleased objects, on top of
// another fixture (a GL context, for instance). Checks after every test that the Lua stack is empty again.
template <class Base>
class LuaEngineTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        CCPoolManager::sharedPoolManager()->push();
        engine = CCLuaEngine::defaultEngine();
        CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
        stack = engine->getLuaStack();
        L = stack->getLuaState();
    }
    void TearDown() override {
        EXPECT_EQ(lua_gettop(L), 0) << "the Lua stack was left with values";
        Base::TearDown();
    }

    // Runs a chunk unprotected by the scripts' handler; returns the error text, or "" on success.
    // The stack is as before afterwards.
    std::string run(const std::string& code) {
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
        }
        EXPECT_EQ(lua_gettop(L), top);
        return error;
    }
    // Runs a chunk that must succeed.
    void ok(const std::string& code) { EXPECT_EQ(run(code), "") << code; }

    // Evaluates an expression; its value as a number / string.
    double number(const std::string& expression) {
        EXPECT_EQ(run("__value = " + expression), "") << expression;
        lua_getglobal(L, "__value");
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::string text(const std::string& expression) {
        EXPECT_EQ(run("__value = tostring(" + expression + ")"), "") << expression;
        lua_getglobal(L, "__value");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The error a chunk raises, without the "[string ...]:line:" position Lua puts in front of errors
    // raised from Lua code.
    std::string errorOf(const std::string& code) {
        std::string error = run(code);
        EXPECT_NE(error, "") << "no error from: " << code;
        return withoutLuaPosition(error);
    }

    // Opens the test package of tests/scripting/spike in the engine's state (adds the types SpikeWidget,
    // SpikeRecord and CCObject).
    void openSpike() {
        tolua_BindingSpike_open(L);
        lua_settop(L, 0);
    }

    CCLuaEngine* engine = nullptr;
    CCLuaStack* stack = nullptr;
    lua_State* L = nullptr;
};

using LuaEngineTest = LuaEngineTestOn<::testing::Test>;

}  // namespace tessera::test
