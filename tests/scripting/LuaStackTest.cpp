/*
 * Exercises the engine's Lua stack object: calling functions through handler ids from
 * toluafix_ref_function, converting their results to int, sending errors to __G__TRACKBACK__,
 * handleAssert and the silenced print. It also covers module search paths and loaders, handler
 * reallocation and pushing tagged CCLuaValue trees. Most tests end by checking that the stack
 * height is zero, since each call must remove its arguments and results whether it succeeds or
 * fails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/base/CCFileUtils.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

class LuaStackTest : public LuaEngineTest {
protected:
    // Registers the global function `name` as a handler and returns its id.
    int handlerFor(const std::string& name) {
        lua_getglobal(L, name.c_str());
        // The function stays referenced after the pop, so the returned id can be called later.
        int handler = toluafix_ref_function(L, -1, 0);
        lua_pop(L, 1);
        return handler;
    }
};

TEST_F(LuaStackTest, HandlerResultsConvertToInt) {
    // Booleans give 1 or 0, numbers truncate toward zero (2.9 to 2, -2.9 to -2), a numeric string
    // converts, 1e300 clamps to 2147483647, and NaN, nil, tables, other strings and no result give
    // 0.
    struct Case {
        const char* body;
        int expected;
    } cases[] = {
        {"return true", 1},
        {"return false", 0},
        {"return 2.9", 2},
        {"return -2.9", -2},
        {"return '7'", 7},
        {"return nil", 0},
        {"return {}", 0},
        {"return 'x'", 0},
        {"", 0},
        {"return 1e300", 2147483647},
        {"return 0/0", 0},
    };
    for (const Case& c : cases) {
        ok(std::string("function h() ") + c.body + " end");
        int handler = handlerFor("h");
        EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), c.expected) << c.body;
        EXPECT_EQ(lua_gettop(L), 0) << c.body;
    }
}

TEST_F(LuaStackTest, ArgumentsReachTheHandlerInOrder) {
    ok("function h(a, b, c, d) seen = table.concat({tostring(a), tostring(b), tostring(c), tostring(d)}, "
       "',') "
       "return 5 end");
    int handler = handlerFor("h");
    // The four values pushed here become a, b, c and d in this order, nil included.
    stack->pushInt(3);
    stack->pushString("two");
    stack->pushBoolean(true);
    stack->pushNil();
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 4), 5);
    EXPECT_EQ(text("seen"), "3,two,true,nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ErrorsGoToTheScriptsTracebackOnlyAndYieldZero) {
    ok("function bad() error('boom', 0) end");
    int handler = handlerFor("bad");
    // Without a traceback handler the error is silent.
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), 0);
    EXPECT_EQ(lua_gettop(L), 0);

    // The handler's own return value of 99 is ignored: the failed call still yields 0, and the
    // pushed argument is removed too.
    ok("function __G__TRACKBACK__(message) reported = message return 99 end");
    stack->pushInt(1);
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 1), 0);
    EXPECT_EQ(text("reported"), "boom");
    EXPECT_EQ(lua_gettop(L), 0);

    // A non-function value under the name is no handler.
    ok("__G__TRACKBACK__ = 5 reported = nil");
    EXPECT_EQ(stack->executeString("error('again', 0)"), 0);
    EXPECT_EQ(text("reported"), "nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ExecuteStringRunsAndReturnsItsConvertedResult) {
    EXPECT_EQ(stack->executeString("x = 40 return x + 2"), 42);
    EXPECT_EQ(lua_gettop(L), 0);
    ok("function __G__TRACKBACK__(message) reported = message end");
    // A chunk that does not compile is no function: nothing is called, not even the traceback.
    EXPECT_EQ(stack->executeString("this is not lua"), 0);
    EXPECT_EQ(text("reported"), "nil");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, GlobalFunctionsRunOnlyWhenTheyAreFunctions) {
    ok("calls = 0 function f() calls = calls + 1 return 3 end g = 17");
    EXPECT_EQ(stack->executeGlobalFunction("f"), 3);
    // A non-function global and a missing one both give 0 without raising, so f runs only once.
    EXPECT_EQ(stack->executeGlobalFunction("g"), 0);
    EXPECT_EQ(stack->executeGlobalFunction("missing"), 0);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, AssertRaisesOnlyInsideAHostCall) {
    EXPECT_FALSE(stack->handleAssert("outside"));
    ok("function __G__TRACKBACK__(message) reported = message end");
    lua_pushcfunction(L, [](lua_State*) -> int {
        CCLuaEngine::defaultEngine()->getLuaStack()->handleAssert("inside");
        return 0;
    });
    lua_setglobal(L, "assertFromHost");
    ok("function h() assertFromHost() reached = true end");
    // The assert raises inside the host function, so h stops before setting reached, the traceback
    // receives the prefixed message, and the call yields 0.
    EXPECT_EQ(stack->executeFunctionByHandler(handlerFor("h"), 0), 0);
    EXPECT_EQ(text("reported"), "ASSERT FAILED ON LUA EXECUTE: inside");
    EXPECT_EQ(text("reached"), "nil");
    EXPECT_EQ(stack->getCallFromLua(), 0);
}

TEST_F(LuaStackTest, PrintShowsNothingAndReturnsNothing) {
    testing::internal::CaptureStdout();
    // select('#', ...) counts what print returned, which is zero values, and nothing reaches
    // stdout.
    ok("count = select('#', print('hello', 1, nil, {}))");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(number("count"), 0);
}

TEST_F(LuaStackTest, SearchPathsAndLoadersAreAddedInTheirPlaces) {
    ok("before = package.path");
    stack->addSearchPath("/p/");
    // The path is appended as given, followed by /?.lua, so "/p/" produces a double slash.
    EXPECT_EQ(text("package.path"), text("before") + ";/p//?.lua");

    ok("preload = package.loaders[1] count = #package.loaders");
    lua_CFunction first = [](lua_State*) -> int { return 0; };
    lua_CFunction second = [](lua_State*) -> int { return 0; };
    stack->addLuaLoader(nullptr);
    EXPECT_EQ(number("#package.loaders"), number("count"));
    stack->addLuaLoader(first);
    stack->addLuaLoader(second);
    // Each new loader is inserted at index 2, right after the preload searcher, so the last one
    // added comes first: second at 2, first at 3, and lua_scriptLoader pushed from 2 to 4.
    EXPECT_EQ(text("package.loaders[1] == preload"), "true");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(lua_tocfunction(L, -1), second);
    lua_rawgeti(L, -2, 3);
    EXPECT_EQ(lua_tocfunction(L, -1), first);
    lua_rawgeti(L, -3, 4);
    EXPECT_EQ(lua_tocfunction(L, -1), lua_scriptLoader);
    lua_settop(L, 0);
    EXPECT_EQ(number("#package.loaders"), number("count") + 2);
}

TEST(LuaStackPaths, SystemFoldersAndEnvironmentDoNotLeakIntoTheModulePaths) {
    // The environment variables are overwritten before the engine's state is read; package.path
    // still stays ./?.lua and package.cpath empty.
    setenv("LUA_PATH", "/from/env/?.lua", 1);
    setenv("LUA_CPATH", "/from/env/?.so", 1);
    CCPoolManager::sharedPoolManager()->push();
    lua_State* L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    lua_getfield(L, -2, "cpath");
    EXPECT_STREQ(lua_tostring(L, -2), "./?.lua");
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_settop(L, 0);
}

TEST_F(LuaStackTest, HandlersAreReallocatedToTheSameFunction) {
    ok("function h() return 8 end");
    int handler = handlerFor("h");
    // The copy is a new positive id for the same function. After the original is removed, the copy
    // still returns 8, while the removed id calls nothing and can no longer be reallocated, giving
    // -1.
    int copy = engine->reallocateScriptHandler(handler);
    EXPECT_NE(copy, handler);
    EXPECT_GT(copy, 0);
    EXPECT_EQ(lua_gettop(L), 0);
    engine->removeScriptHandler(handler);
    EXPECT_EQ(stack->executeFunctionByHandler(handler, 0), 0);
    EXPECT_EQ(stack->executeFunctionByHandler(copy, 0), 8);
    EXPECT_EQ(engine->reallocateScriptHandler(handler), -1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, MissingHandlerCallsNothingAndEmptiesTheStack) {
    stack->pushInt(1);
    stack->pushInt(2);
    // 12345 names no handler: nothing is called, the result is 0, and the two pushed arguments are
    // still popped.
    EXPECT_EQ(stack->executeFunctionByHandler(12345, 2), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, TaggedValuesBecomeLuaValues) {
    openSpike();
    CCObject* object = new CCObject();
    CCLuaValueDict inner{{"b", CCLuaValue::booleanValue(true)}, {"a", CCLuaValue::floatValue(0.5f)}};
    CCLuaValueArray list{CCLuaValue::intValue(1), CCLuaValue::stringValue("two"),
                         CCLuaValue::dictValue(inner), CCLuaValue::ccobjectValue(object, "CCObject")};
    // One retain comes from new and one is held by the ccobjectValue entry in list.
    EXPECT_EQ(object->retainCount(), 2u);
    stack->pushCCLuaValue(CCLuaValue::arrayValue(list));
    lua_setglobal(L, "v");
    EXPECT_EQ(number("#v"), 4);
    EXPECT_EQ(number("v[1]"), 1);
    EXPECT_EQ(text("v[2]"), "two");
    EXPECT_EQ(number("v[3].a"), 0.5);
    EXPECT_EQ(text("v[3].b"), "true");
    EXPECT_EQ(text("type(v[4])"), "userdata");
    // Pushing the object gives it a Lua id equal to its m_uID.
    EXPECT_EQ(object->m_nLuaID, static_cast<int>(object->m_uID));
    // Clearing the list drops its retain before the final release drops the one from new.
    list.clear();
    object->release();
}

}  // namespace
