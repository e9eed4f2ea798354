/*
 * Drives the Lua engine's event forwarders directly: each test calls an engine execute method with
 * a registered Lua handler, then checks what the handler received and what the forwarder returned.
 * The fixture's global function record turns its arguments into one string appended to calls and
 * returns the global answer, so a test picks a forwarder's result by setting answer. After the
 * calls, tests check that the Lua stack is back to zero, so a forwarder neither leaves values
 * behind nor passes on ones it found. Tests unregister the handlers they attach to nodes, layers
 * and the notification centre.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/CCAccelerometerDelegate.h"
#include "engine/CCLayer.h"
#include "engine/CCNode.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/CCNotificationCenter.h"
#include "engine/render/CCTexture2D.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/scripting/spike/SpikeWidget.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

// Each event reaches its handler with exactly its values; the handler `record` keeps them in `calls`.
class LuaEngineEventsTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        // The count prefix, taken with select('#'), also counts trailing nils, so an extra or
        // missing argument changes the string. Userdata shows as its tolua type, with "=last" when
        // it is the very box held in the global last, for example "2:began,SpikeWidget=last".
        ok("calls = {} answer = nil "
           "function record(...) local n = select('#', ...) local parts = {} "
           "  for i = 1, n do local v = select(i, ...) "
           "    parts[i] = type(v) == 'userdata' and (tolua.type(v) .. (rawequal(v, last) and '=last' or "
           "'')) or tostring(v) end "
           "  calls[#calls + 1] = n .. ':' .. table.concat(parts, ',') return answer end");
        // toluafix_ref_function turns record into the integer handler the engine calls; popping it
        // afterwards keeps the stack at zero, which the later lua_gettop checks depend on.
        lua_getglobal(L, "record");
        handler = toluafix_ref_function(L, -1, 0);
        lua_pop(L, 1);
    }
    std::string lastCall() { return text("calls[#calls]"); }
    int callCount() { return static_cast<int>(number("#calls")); }

    // Zero is the value tests pass to mean no handler.
    int handler = 0;
};

TEST_F(LuaEngineEventsTest, NodeEventsPassTheirActionName) {
    CCNode* node = CCNode::create();
    const char* names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup"};
    EXPECT_EQ(engine->executeNodeEvent(node, 0), 0);  // no handler yet
    EXPECT_EQ(callCount(), 0);
    node->registerScriptHandler(handler);
    ok("answer = 3");
    // Actions 0 to 4 map, in order, to the names array, and each call returns answer, here 3.
    for (int action = 0; action < 5; ++action) {
        EXPECT_EQ(engine->executeNodeEvent(node, action), 3);
        EXPECT_EQ(lastCall(), std::string("1:") + names[action]);
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // Actions outside 0 to 4 call nothing and return 0, so the count stays at 5.
    EXPECT_EQ(engine->executeNodeEvent(node, 5), 0);
    EXPECT_EQ(engine->executeNodeEvent(node, -1), 0);
    EXPECT_EQ(callCount(), 5);
    // The node itself reports entering through the installed engine.
    node->onEnter();
    // A sixth call, made by the node itself rather than the test.
    EXPECT_EQ(lastCall(), "1:enter");
    node->onExit();
    node->unregisterScriptHandler();
}

TEST_F(LuaEngineEventsTest, ScheduleAndControlEvents) {
    EXPECT_EQ(engine->executeSchedule(0, 0.5f), 0);
    ok("answer = true");
    // The boolean true comes back as 1.
    EXPECT_EQ(engine->executeSchedule(handler, 0.25f), 1);
    EXPECT_EQ(lastCall(), "1:0.25");

    EXPECT_EQ(engine->executeEvent(handler, "valueChanged"), 1);
    EXPECT_EQ(lastCall(), "1:valueChanged");
    test::SpikeWidget* source = new test::SpikeWidget();
    openSpike();
    // This push makes the box that last holds; the event below passes the same box, which record
    // marks as "=last".
    stack->pushCCObject(source, "SpikeWidget");
    lua_setglobal(L, "last");
    EXPECT_EQ(engine->executeEvent(handler, "began", source, "SpikeWidget"), 1);
    EXPECT_EQ(lastCall(), "2:began,SpikeWidget=last");
    // Without a type name the source goes as a CCObject: tolua++ keeps one box per object, and the box the
    // script already holds knows the object as the SpikeWidget it is.
    EXPECT_EQ(engine->executeEvent(handler, "ended", source), 1);
    EXPECT_EQ(lastCall(), "2:ended,SpikeWidget=last");
    // A new object has no box yet, so it arrives under the type it was passed as.
    test::SpikeWidget* fresh = new test::SpikeWidget();
    EXPECT_EQ(engine->executeEvent(handler, "ended", fresh), 1);
    EXPECT_EQ(lastCall(), "2:ended,CCObject");
    // A reference that was never registered calls nothing and returns 0.
    EXPECT_EQ(engine->executeEvent(handler + 1000, "lost", source), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    ok("last = nil");
    source->release();
    fresh->release();
}

TEST_F(LuaEngineEventsTest, NotificationsReachTheObserversHandler) {
    CCNotificationCenter* centre = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(engine->executeNotificationEvent(centre, "nobody"), 0);
    CCObject* target = new CCObject();
    centre->registerScriptObserver(target, handler, "hello");
    ok("answer = 9");
    EXPECT_EQ(engine->executeNotificationEvent(centre, "hello"), 9);
    EXPECT_EQ(lastCall(), "1:hello");
    centre->postNotification("hello");
    EXPECT_EQ(callCount(), 2);
    EXPECT_EQ(lua_gettop(L), 0);
    centre->unregisterScriptObserver(target, "hello");
    target->release();
}

TEST_F(LuaEngineEventsTest, TextureEventsPassTheTextureOrNil) {
    // In the comma expression, luaL_getmetatable pushes the metatable or nil and lua_isnil tests
    // it; the type is registered only when it is missing.
    if (luaL_getmetatable(L, "CCTexture2D"), lua_isnil(L, -1))
        tolua_usertype(L, "CCTexture2D");
    // Drops whatever the metatable lookup left on the stack.
    lua_settop(L, 0);
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_EQ(engine->executeTextureEvent(0, texture), 0);
    EXPECT_EQ(callCount(), 0);
    ok("answer = 5");
    lua_pushinteger(L, 77);  // left over by someone else: the event must not pass it on
    EXPECT_EQ(engine->executeTextureEvent(handler, texture), 5);
    EXPECT_EQ(lastCall(), "1:CCTexture2D");
    // A null texture reaches Lua as nil, still as a single argument.
    EXPECT_EQ(engine->executeTextureEvent(handler, nullptr), 5);
    EXPECT_EQ(lastCall(), "1:nil");
    EXPECT_EQ(lua_gettop(L), 0);
    texture->release();
}

TEST_F(LuaEngineEventsTest, ForwardersEmptyTheStack) {
    EXPECT_EQ(engine->executeString("return 4"), 4);
    // record returns answer, which is nil here, and nil comes back as 0.
    EXPECT_EQ(engine->executeGlobalFunction("record"), 0);
    EXPECT_EQ(lastCall(), "0:");
    int copy = engine->reallocateScriptHandler(handler);
    // The copy is a new reference to the same function.
    EXPECT_GT(copy, handler);
    EXPECT_FALSE(engine->handleAssert("outside"));
    EXPECT_EQ(engine->getScriptType(), kScriptTypeLua);
    EXPECT_EQ(lua_gettop(L), 0);
    engine->removeScriptHandler(copy);
    // After its removal the copy calls nothing.
    EXPECT_EQ(engine->executeSchedule(copy, 1.0f), 0);
}

TEST_F(LuaEngineEventsTest, LayerTouchEventsPassPhaseAndPosition) {
    CCLayer* layer = CCLayer::create();
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(3, 10, 20);
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, CCTOUCHBEGAN, touch), 0);  // no handler
    // The true flag's effect is not checked here; the four arguments are handler, multi-touch off,
    // priority 0 and swallowing on.
    layer->registerScriptTouchHandler(handler, false, 0, true);
    // Without a GL view the director leaves view coordinates as they are.
    const char* phases[] = {"began", "moved", "ended", "cancelled"};
    for (int phase = 0; phase < 4; ++phase) {
        EXPECT_EQ(engine->executeLayerTouchEvent(layer, phase, touch), 0) << phase;
        EXPECT_EQ(lastCall(), std::string("3:") + phases[phase] + ",10,20");
    }
    // Phase 4 is past cancelled: no call, so the count stays at 4.
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, 4, touch), 0);
    EXPECT_EQ(callCount(), 4);
    // Claiming a touch takes a true or a non-zero number; nothing returned does not claim.
    ok("answer = true");
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, CCTOUCHBEGAN, touch), 1);
    ok("answer = nil");
    EXPECT_EQ(engine->executeLayerTouchEvent(layer, CCTOUCHBEGAN, touch), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    layer->unregisterScriptTouchHandler();
    touch->release();
}

TEST_F(LuaEngineEventsTest, MultiTouchHandlersGetOneTableOfThreeNumbersPerTouch) {
    ok("function multi(phase, t) calls[#calls + 1] = phase .. ':' .. #t "
       "  local sum = 0 for i = 1, #t do sum = sum + t[i] end total = sum end");
    lua_getglobal(L, "multi");
    int multi = toluafix_ref_function(L, -1, 0);
    lua_pop(L, 1);
    CCLayer* layer = CCLayer::create();
    // Registered as a multi-touch handler, so the whole set arrives as one flat table.
    layer->registerScriptTouchHandler(multi, true, 0, false);
    CCSet* touches = new CCSet();
    for (int id = 0; id < 3; ++id) {
        CCTouch* touch = new CCTouch();
        touch->setTouchInfo(id, 1.0f + id, 2.0f + id);
        touches->addObject(touch);
        touch->release();
    }
    EXPECT_EQ(engine->executeLayerTouchesEvent(layer, CCTOUCHMOVED, touches), 0);
    // Three touches of three numbers each make 9 entries.
    EXPECT_EQ(lastCall(), "moved:9");
    // The sum groups the x values (6), the y values (9) and the ids (3), 18 in all; it does not
    // check the order within each triple.
    EXPECT_EQ(number("total"), (1 + 2 + 3) + (2 + 3 + 4) + (0 + 1 + 2));
    EXPECT_EQ(lua_gettop(L), 0);
    layer->unregisterScriptTouchHandler();
    touches->release();
}

TEST_F(LuaEngineEventsTest, KeypadAndAccelerometerEvents) {
    CCLayer* layer = CCLayer::create();
    EXPECT_EQ(engine->executeLayerKeypadEvent(layer, kTypeBackClicked), 0);
    layer->registerScriptKeypadHandler(handler);
    // The handler runs, but answer is still nil here, so 0 comes back.
    EXPECT_EQ(engine->executeLayerKeypadEvent(layer, kTypeBackClicked), 0);
    EXPECT_EQ(lastCall(), "1:backClicked");
    EXPECT_EQ(engine->executeLayerKeypadEvent(layer, kTypeMenuClicked), 0);
    EXPECT_EQ(lastCall(), "1:menuClicked");
    // A code that is neither back nor menu makes no call, so the count stays at 2.
    EXPECT_EQ(engine->executeLayerKeypadEvent(layer, 0), 0);
    EXPECT_EQ(callCount(), 2);

    CCAcceleration sample;
    sample.x = 0.5;
    sample.y = -0.25;
    sample.z = 0.1;
    sample.timestamp = 12.0;
    // With no accelerate handler registered, nothing is called and the count is unchanged.
    EXPECT_EQ(engine->executeAccelerometerEvent(layer, &sample), 0);
    EXPECT_EQ(callCount(), 2);
    layer->registerScriptAccelerateHandler(handler);
    ok("answer = 2");
    EXPECT_EQ(engine->executeAccelerometerEvent(layer, &sample), 2);
    // Narrowed to float on the way: 0.1 arrives as the float nearest to it.
    EXPECT_EQ(lastCall(), "4:0.5,-0.25,0.10000000149012,12");
    EXPECT_EQ(lua_gettop(L), 0);
    layer->unregisterScriptKeypadHandler();
    layer->unregisterScriptAccelerateHandler();
}

}  // namespace
