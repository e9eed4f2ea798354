/*
 * Menu-item taps and call-func actions run real Lua handlers through `engine`, and each test
 * checks the handler's return value, the arguments it received and that `lua_gettop(L)` is back to
 * 0. `refFunction` runs a chunk that returns a function and registers that function for a numeric
 * handler id, which `CCCallFunc` and `CCCallFuncN` take. Globals a test hands to Lua are set to
 * nil at its end.
 */
#include <gtest/gtest.h>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCCallFuncN.h"
#include "engine/ui/CCMenuItem.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/SceneBindingsSupport.h"

using namespace tessera;
using tessera::test::SceneBindingsTest;

namespace {

// Menu taps and call-func actions reach real Lua handlers through the Lua engine.
using ScriptEventsTest = SceneBindingsTest;

// Expects the chunk to load and run without error and leave one result; the id is taken from that
// top slot, which is then popped so the stack returns to its earlier size.
int refFunction(lua_State* L, const char* code) {
    EXPECT_EQ(luaL_loadstring(L, code), 0);
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
    int id = toluafix_ref_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
}

TEST_F(ScriptEventsTest, AMenuItemTapCallsItsHandlerWithTagAndItem) {
    CCMenuItem* item = CCMenuItem::create();
    item->setTag(42);
    give("item", item, "CCMenuItem");
    ok(R"(
        calls = 0
        item:registerScriptTapHandler(function(tag, sender, extra)
            calls = calls + 1
            gotTag, gotItem, gotExtra = tag, sender, extra
            return 7
        end)
    )");
    // The engine hands back the handler's own return value, 7, and leaves nothing on the Lua
    // stack.
    EXPECT_EQ(engine->executeMenuItemEvent(item), 7);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(number("gotTag"), 42);
    // The handler gets the tag, then the very Lua value given for the item, and no third argument.
    EXPECT_EQ(text("rawequal(gotItem, item) and gotExtra == nil"), "true");
    EXPECT_EQ(text("tolua.type(gotItem)"), "CCMenuItem");

    // Through the item: activation runs the handler; a disabled item runs nothing.
    ok("item:activate() item:setEnabled(false) item:activate()");
    // The count goes from 1 to 2: only the activation while enabled ran the handler.
    EXPECT_EQ(number("calls"), 2);

    // Unregistered: nothing is called and the result is 0.
    ok("item:setEnabled(true) item:unregisterScriptTapHandler()");
    EXPECT_EQ(engine->executeMenuItemEvent(item), 0);
    EXPECT_EQ(number("calls"), 2);
    EXPECT_EQ(engine->executeMenuItemEvent(nullptr), 0);
    ok("item = nil gotItem = nil");
}

TEST_F(ScriptEventsTest, AnErrorInATapHandlerIsCaughtAndYieldsZero) {
    CCMenuItem* item = CCMenuItem::create();
    give("item", item, "CCMenuItem");
    ok("item:registerScriptTapHandler(function() error('boom') end)");
    // The `error('boom')` is caught inside the engine call, which yields 0 and leaves the stack
    // empty.
    EXPECT_EQ(engine->executeMenuItemEvent(item), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    ok("item = nil");
}

TEST_F(ScriptEventsTest, CallFuncActionsCallTheirHandlers) {
    // Without a target: no argument. With one: the target as the engine object's Lua value.
    int plain = refFunction(L, "return function(...) plainArgs = select('#', ...) return 3 end");
    int withNode =
        refFunction(L, "return function(node, ...) nodeArg, moreArgs = node, select('#', ...) end");
    CCCallFunc* call = CCCallFunc::create(plain);
    CCCallFuncN* callN = CCCallFuncN::create(withNode);
    CCNode* node = CCNode::create();
    give("node", node, "CCNode");

    EXPECT_EQ(engine->executeCallFuncActionEvent(call, nullptr), 3);
    EXPECT_EQ(number("plainArgs"), 0);
    // The handler returns nothing, so the result is 0; its one argument is the node's existing Lua
    // value.
    EXPECT_EQ(engine->executeCallFuncActionEvent(callN, node), 0);
    EXPECT_EQ(text("rawequal(nodeArg, node) and moreArgs == 0"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
    // Handler id 0 and a null action each yield 0.
    EXPECT_EQ(engine->executeCallFuncActionEvent(CCCallFunc::create(0), node), 0);
    EXPECT_EQ(engine->executeCallFuncActionEvent(nullptr, node), 0);
    ok("node = nil nodeArg = nil");
}

TEST_F(ScriptEventsTest, CallFuncActionsRunFromLua) {
    ok(R"(
        order = {}
        n = CCNode:create()
        scene:addChild(n)
        n:runAction(CCCallFunc:create(function(...) order[#order + 1] = "plain:" .. select('#', ...) end))
        n:runAction(CCCallFuncN:create(function(target) order[#order + 1] = rawequal(target, n) and "n" or "?" end))
        step(0.1)
        result = table.concat(order, ",")
    )");
    // One `step` runs both instant actions, in the order they were started.
    EXPECT_EQ(text("result"), "plain:0,n");
    ok("n:removeFromParentAndCleanup(true) n = nil order = nil");
}

}  // namespace
