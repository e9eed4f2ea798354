/*
 * Checks the engine's Lua bindings for actions, the action manager, the scheduler and timers by
 * running Lua snippets in a live scene. The fixture adds C functions that make nodes, arrays and
 * animations under that scene, plus readers for node state the Lua classes do not return. It also
 * defines the Lua helpers `run` and `near` that every case uses. Each test stores the base
 * fixture's scene in the static `scene()` holder before any Lua calls a `new*` helper. It then
 * asserts inside Lua or reads Lua values back with gtest checks, and it clears its globals so the
 * collector in `TearDown` can release them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNodeRGBA.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/SceneBindingsSupport.h"

using namespace tessera;
using tessera::test::SceneBindingsTest;

namespace {

// Reads the first Lua argument as a userdata pointer of type T, or null when it is not one. It
// serves `rotationY`, `flips` and `frameX`, which are called as `f(node)`.
template <class T>
T* nodeArgument(lua_State* L) {
    // The cast is static, so T must match the object the script passed. `newSprite` hands out
    // sprites under the `CCNode` name, and that is why the sprite readers cast here rather than
    // relying on the Lua type.
    return static_cast<T*>(tolua_tousertype(L, 1, nullptr));
}

// Lua helpers: fresh nodes in the running scene, and readings of what the Lua classes do not expose.
class ActionBindingsTest : public SceneBindingsTest {
protected:
    // The registered lambdas capture nothing, because they must convert to plain Lua C functions.
    // For that reason they reach the scene through the static `scene()` holder and not through a
    // fixture member.
    void SetUp() override {
        SceneBindingsTest::SetUp();
        // Every `new*` helper adds the node to the current scene, so the action manager and
        // scheduler driven by `step` advance its actions.
        lua_register(L, "newNode", [](lua_State* state) -> int {
            CCNode* node = CCNode::create();
            scene()->addChild(node);
            return push(state, node, "CCNode");
        });
        lua_register(L, "newRGBA", [](lua_State* state) -> int {
            CCNodeRGBA* node = CCNodeRGBA::create();
            scene()->addChild(node);
            return push(state, node, "CCNodeRGBA");
        });
        // The sprite is pushed under "CCNode", so Lua calls only node methods on it. Flip state
        // and the displayed frame are read through `flips` and `frameX` instead.
        lua_register(L, "newSprite", [](lua_State* state) -> int {
            CCSprite* sprite = CCSprite::create();
            scene()->addChild(sprite);
            return push(state, sprite, "CCNode");
        });
        // Collects every argument, from index 1 to the stack top, into a new array. With no
        // arguments, `newArray()` gives an empty array, which the empty-sequence case relies on.
        lua_register(L, "newArray", [](lua_State* state) -> int {
            CCArray* array = CCArray::create();
            for (int i = 1; i <= lua_gettop(state); ++i)
                array->addObject(static_cast<CCObject*>(tolua_tousertype(state, i, nullptr)));
            return push(state, array, "CCArray");
        });
        // Three 8 x 8 frames with no texture, whose rects start at x = 0, 10 and 20, at 0.25 s
        // each. A `CCAnimate` made from it therefore lasts 0.75 s and ends on the frame at x = 20.
        lua_register(L, "newAnimation", [](lua_State* state) -> int {
            CCArray* frames = CCArray::create();
            for (int i = 0; i < 3; ++i)
                frames->addObject(CCSpriteFrame::createWithTexture(nullptr, CCRect(10.0f * i, 0, 8, 8)));
            return push(state, CCAnimation::createWithSpriteFrames(frames, 0.25f), "CCAnimation");
        });
        lua_register(L, "rotationY", [](lua_State* state) -> int {
            lua_pushnumber(state, nodeArgument<CCNode>(state)->getRotationY());
            return 1;
        });
        // Encodes both flip flags as two characters, for example "x-" after `CCFlipX:create(true)`
        // and "-y" after `CCFlipY:create(true)`.
        lua_register(L, "flips", [](lua_State* state) -> int {
            CCSprite* sprite = nodeArgument<CCSprite>(state);
            lua_pushstring(
                state,
                (std::string(sprite->isFlipX() ? "x" : "-") + (sprite->isFlipY() ? "y" : "-")).c_str());
            return 1;
        });
        lua_register(L, "frameX", [](lua_State* state) -> int {
            CCSpriteFrame* frame = nodeArgument<CCSprite>(state)->displayFrame();
            // Gives -1 when the sprite shows no frame, so a missing frame cannot be mistaken for
            // the first frame at x = 0.
            lua_pushnumber(state, frame ? frame->getRect().origin.x : -1);
            return 1;
        });
        // Runs an action on a node from its first step (which only starts the clock) for seconds more.
        ok(R"(
            function run(node, action, seconds)
                node:runAction(action)
                step(0.001)
                step(seconds)
                return action
            end
            function near(a, b) return math.abs(a - b) < 1e-3 end
        )");
    }
    // A function-local static shared by all tests. Each test must assign it before Lua calls
    // `newNode`, `newRGBA` or `newSprite`, or those helpers add children to whatever scene was
    // last stored.
    static CCScene*& scene() {
        static CCScene* current = nullptr;
        return current;
    }
    // Pushes through the engine's own Lua stack so the object gets the engine's usual userdata
    // box. It returns 1, the result count a Lua C function reports.
    static int push(lua_State* state, CCObject* object, const char* type) {
        CCLuaEngine::defaultEngine()->getLuaStack()->pushCCObject(object, type);
        return 1;
    }
    // Runs the Lua collector before the base fixture tears down, so boxes that the test's nil
    // assignments released are collected while the base state still exists.
    void TearDown() override {
        ok("collectgarbage()");
        SceneBindingsTest::TearDown();
    }
};

TEST_F(ActionBindingsTest, EveryActionClassIsCreatedWithItsOverloadsAndRuns) {
    // Needed before any case, because almost every case calls `newNode`, `newRGBA` or `newSprite`.
    scene() = SceneBindingsTest::scene;
    struct Case {
        const char* name;
        // Each snippet asserts inside Lua, so a failed `assert` fails the case through `ok`.
        const char* lua;  // asserts what the action did
    };
    // All cases run one after another in a single Lua state, so globals such as `n` and `a` are
    // reassigned from case to case. CCFadeTo 300 gives 300 mod 256 = 44, the same low byte as the
    // tint's blue channel. In CCReverseTime a 10-point move runs backward, from 10 to 10 − 7.5 =
    // 2.5 after 0.75 s. In CCSpeed a factor of 2 finishes the 1 s move in 0.5 s. In CCRepeat, 3 ×
    // 0.5 s of 1 point each gives x = 3 at 1.5 s. In CCRepeatForever, 30 steps of 0.1 s at 10
    // degrees per second give 30 degrees. A tag of -3.7 reads back as -3.
    const std::vector<Case> cases = {
        {"CCRotateTo", "n = newNode() run(n, CCRotateTo:create(1, 90), 1) assert(n:getRotation() == 90)"},
        {"CCRotateBy, two numbers", "n = newNode() a = run(n, CCRotateBy:create(1, 90), 1) "
                                    "assert(n:getRotation() == 90 and rotationY(n) == 90)"},
        {"CCRotateBy, three numbers", "n = newNode() run(n, CCRotateBy:create(1, 90, 45), 1) "
                                      "assert(n:getRotation() == 90 and rotationY(n) == 45)"},
        {"CCMoveTo", "n = newNode() run(n, CCMoveTo:create(1, ccp(10, 20)), 1) "
                     "local x, y = n:getPosition() assert(x == 10 and y == 20)"},
        {"CCMoveBy and its reverse",
         "n = newNode() n:setPosition(1, 1) a = run(n, CCMoveBy:create(1, ccp(5, 5)), 1) "
         "assert(n:getPositionX() == 6) run(n, a:reverse(), 1) assert(n:getPositionX() == 1)"},
        {"CCSkewTo", "n = newNode() run(n, CCSkewTo:create(1, 10, 20), 1) assert(n:getSkewX() == 10 and "
                     "n:getSkewY() == 20)"},
        {"CCSkewBy", "n = newNode() n:setSkewX(1) run(n, CCSkewBy:create(1, 5, 6), 1) "
                     "assert(n:getSkewX() == 6 and n:getSkewY() == 6)"},
        {"CCJumpBy", "n = newNode() run(n, CCJumpBy:create(1, ccp(30, 0), 10, 2), 1) "
                     "assert(near(n:getPositionX(), 30) and near(n:getPositionY(), 0))"},
        {"CCJumpTo", "n = newNode() run(n, CCJumpTo:create(1, ccp(-5, 7), 10, 3), 1) "
                     "assert(near(n:getPositionX(), -5) and near(n:getPositionY(), 7))"},
        {"CCBezierBy", "n = newNode() n:setPosition(1, 1) c = ccBezierConfig() c.endPosition = ccp(10, 0) "
                       "c.controlPoint_1 = ccp(0, 10) c.controlPoint_2 = ccp(10, 10) "
                       "run(n, CCBezierBy:create(1, c), 1) assert(near(n:getPositionX(), 11) and "
                       "near(n:getPositionY(), 1))"},
        {"CCBezierTo", "n = newNode() n:setPosition(1, 1) c = ccBezierConfig() c.endPosition = ccp(10, 0) "
                       "run(n, CCBezierTo:create(1, c), 1) assert(near(n:getPositionX(), 10) and "
                       "near(n:getPositionY(), 0))"},
        {"CCScaleTo, uniform",
         "n = newNode() run(n, CCScaleTo:create(1, 2), 1) assert(n:getScaleX() == 2 and n:getScaleY() == 2)"},
        {"CCScaleTo, two factors", "n = newNode() run(n, CCScaleTo:create(1, 2, 3), 1) "
                                   "assert(n:getScaleX() == 2 and n:getScaleY() == 3)"},
        {"CCScaleBy, two factors", "n = newNode() n:setScale(2) run(n, CCScaleBy:create(1, 2, 3), 1) "
                                   "assert(n:getScaleX() == 4 and n:getScaleY() == 6)"},
        {"CCScaleBy, uniform", "n = newNode() run(n, CCScaleBy:create(1, 0.5), 1) assert(n:getScaleX() == "
                               "0.5 and n:getScaleY() == 0.5)"},
        {"CCBlink", "n = newNode() a = CCBlink:create(1, 3) n:runAction(a) step(0.001) step(0.1) "
                    "assert(not n:isVisible()) step(0.9) assert(n:isVisible() and a:isDone())"},
        {"CCFadeIn",
         "r = newRGBA() r:setOpacity(0) run(r, CCFadeIn:create(1), 1) assert(r:getOpacity() == 255)"},
        {"CCFadeOut", "r = newRGBA() run(r, CCFadeOut:create(1), 1) assert(r:getOpacity() == 0)"},
        {"CCFadeTo keeps the low byte",
         "r = newRGBA() run(r, CCFadeTo:create(1, 300), 1) assert(r:getOpacity() == 44)"},
        {"CCTintTo", "r = newRGBA() run(r, CCTintTo:create(1, 255, 0, 300), 1) local c = r:getColor() "
                     "assert(c.r == 255 and c.g == 0 and c.b == 44)"},
        {"CCTintBy", "r = newRGBA() run(r, CCTintBy:create(1, -10, 0, 0), 1) local c = r:getColor() "
                     "assert(c.r == 245 and c.g == 255)"},
        {"CCDelayTime", "n = newNode() a = run(n, CCDelayTime:create(1), 0.5) assert(not a:isDone() and "
                        "near(a:getElapsed(), 0.5)) "
                        "step(0.5) assert(a:isDone())"},
        {"CCReverseTime",
         "n = newNode() n:runAction(CCReverseTime:create(CCMoveBy:create(1, ccp(10, 0)))) step(0.001) "
         "assert(near(n:getPositionX(), 10)) step(0.75) assert(near(n:getPositionX(), 2.5)) "
         "step(0.25) assert(near(n:getPositionX(), 0))"},
        {"CCAnimate",
         "s = newSprite() a = CCAnimate:create(newAnimation()) assert(a:getDuration() == 0.75) "
         "run(s, a, 0.75) assert(frameX(s) == 20) assert(a:getAnimation() ~= nil) "
         "a:setAnimation(a:getAnimation()) assert(tolua.type(a:reverse()) == 'CCActionInterval')"},
        {"CCTargetedAction",
         "n = newNode() o = newNode() a = CCTargetedAction:create(o, CCMoveBy:create(1, ccp(4, 0))) "
         "run(n, a, 1) assert(o:getPositionX() == 4 and n:getPositionX() == 0) "
         "assert(a:getForcedTarget() == o) a:setForcedTarget(n) assert(a:getForcedTarget() == n)"},
        {"CCShow", "n = newNode() n:setVisible(false) run(n, CCShow:create(), 0) assert(n:isVisible())"},
        {"CCHide", "n = newNode() run(n, CCHide:create(), 0) assert(not n:isVisible())"},
        {"CCToggleVisibility",
         "n = newNode() run(n, CCToggleVisibility:create(), 0) assert(not n:isVisible())"},
        {"CCFlipX", "s = newSprite() run(s, CCFlipX:create(true), 0) assert(flips(s) == 'x-')"},
        {"CCFlipY", "s = newSprite() run(s, CCFlipY:create(true), 0) assert(flips(s) == '-y')"},
        {"CCPlace", "n = newNode() run(n, CCPlace:create(ccp(3, 4)), 0) assert(n:getPositionX() == 3 and "
                    "n:getPositionY() == 4)"},
        {"CCCallFunc", "n = newNode() hits = 0 run(n, CCCallFunc:create(function() hits = hits + 1 end), 0) "
                       "assert(hits == 1)"},
        {"CCCallFuncN",
         "n = newNode() run(n, CCCallFuncN:create(function(t) got = t end), 0) assert(rawequal(got, n))"},
        {"CCSpeed",
         "n = newNode() a = CCSpeed:create(CCMoveBy:create(1, ccp(10, 0)), 2) assert(a:getSpeed() == 2) "
         "run(n, a, 0.5) assert(near(n:getPositionX(), 10) and a:isDone()) a:setSpeed(3) assert(a:getSpeed() "
         "== 3) "
         "assert(tolua.type(a:reverse()) == 'CCSpeed')"},
        {"CCFollow without a boundary",
         "p = newNode() n = CCNode:create() p:addChild(n) n:setPosition(100, 0) "
         "a = CCFollow:create(n) assert(not a:isBoundarySet()) run(p, a, 0.1) "
         "assert(p:getPositionX() ~= 0 and not a:isDone())"},
        {"CCFollow with a boundary",
         "p = newNode() n = CCNode:create() p:addChild(n) "
         "a = CCFollow:create(n, CCRectMake(0, 0, 2000, 2000)) assert(a:isBoundarySet()) "
         "a:setBoudarySet(false) assert(not a:isBoundarySet())"},
        {"CCSequence of two",
         "n = newNode() a = CCSequence:createWithTwoActions(CCMoveBy:create(1, ccp(1, 0)), "
         "CCMoveBy:create(1, ccp(0, 1))) run(n, a, 2) assert(near(n:getPositionX(), 1) and "
         "near(n:getPositionY(), 1)) "
         "assert(tolua.type(a:reverse()) == 'CCActionInterval')"},
        {"CCSequence from an array",
         "n = newNode() a = CCSequence:create(newArray(CCMoveBy:create(1, ccp(1, 0)), "
         "CCPlace:create(ccp(7, 7)))) run(n, a, 1) assert(n:getPositionX() == 7)"},
        {"CCSequence of one and of none",
         "assert(CCSequence:create(newArray(CCDelayTime:create(1))) ~= nil) "
         "assert(CCSequence:create(newArray()) == nil) assert(CCSpawn:create(newArray()) == nil)"},
        {"CCRepeat", "n = newNode() a = run(n, CCRepeat:create(CCMoveBy:create(0.5, ccp(1, 0)), 3), 1.5) "
                     "assert(near(n:getPositionX(), 3) and a:isDone())"},
        {"CCRepeatForever",
         "n = newNode() a = run(n, CCRepeatForever:create(CCRotateBy:create(1, 10)), 0) "
         "for i = 1, 30 do step(0.1) end assert(near(n:getRotation(), 30) and not a:isDone())"},
        {"CCSpawn of two", "n = newNode() run(n, CCSpawn:createWithTwoActions(CCMoveBy:create(1, ccp(2, 0)), "
                           "CCRotateBy:create(1, 5)), 1) "
                           "assert(n:getPositionX() == 2 and n:getRotation() == 5)"},
        {"CCSpawn from an array", "n = newNode() run(n, CCSpawn:create(newArray(CCMoveBy:create(1, ccp(2, "
                                  "0)), CCFadeOut:create(1))), 1) "
                                  "assert(n:getPositionX() == 2)"},
        {"CCActionInterval:create on an instance",
         "a = CCMoveBy:create(3, ccp(1, 1)):reverse() b = a:create(2) "
         "assert(b:getDuration() == 2 and a:getDuration() == 3) "
         "assert(tolua.type(b) == 'CCActionInterval' and b:reverse() == nil) "
         "b:setAmplitudeRate(0.5) assert(b:getAmplitudeRate() == 0)"},
        {"instant reverses", "assert(tolua.type(CCShow:create():reverse()) == 'CCFiniteTimeAction') "
                             "assert(tolua.type(CCFlipX:create(true):reverse()) == 'CCFiniteTimeAction')"},
        {"base accessors",
         "a = CCMoveBy:create(2, ccp(1, 1)) assert(a:getTarget() == nil and a:getOriginalTarget() == nil) "
         "assert(a:getTag() == kCCActionTagInvalid) a:setTag(-3.7) assert(a:getTag() == -3) "
         "a:setDuration(4) assert(a:getDuration() == 4)"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the case name, because one test body covers every action class.
        SCOPED_TRACE(c.name);
        ok(c.lua);
    }
    // Drops every global the cases used, so the collector in `TearDown` can release the actions
    // and nodes they boxed.
    ok("n = nil o = nil p = nil r = nil s = nil a = nil b = nil c = nil got = nil");
}

// The move is 10 points over 1 s, so each 0.5 s of running time adds 5 points. Paused periods add
// nothing, which gives 0, then 5, then 5 again, then 7.5 after the last 0.25 s. The nil-argument
// calls at the end only need to return without a Lua error.
TEST_F(ActionBindingsTest, TheActionManagerFromLua) {
    scene() = SceneBindingsTest::scene;
    ok(R"(
        n = newNode()
        m = n:getActionManager()
        a = CCMoveBy:create(1, ccp(10, 0))
        a:setTag(0)
        m:addAction(a, n, false)
        assert(m:numberOfRunningActionsInTarget(n) == 1)
        assert(m:getActionByTag(-1, n) == a, "a negative tag looks up tag 0")
        m:pauseTarget(n)
        step(0.001) step(0.5)
        assert(n:getPositionX() == 0)
        m:resumeTarget(n)
        step(0.001) step(0.5)
        assert(near(n:getPositionX(), 5))
        targets = m:pauseAllRunningActions()
        assert(tolua.type(targets) == "CCSet")
        step(0.25)
        assert(near(n:getPositionX(), 5))
        m:resumeTargets(targets)
        step(0.25)
        assert(near(n:getPositionX(), 7.5))
        m:removeActionByTag(0, n)
        assert(m:numberOfRunningActionsInTarget(n) == 0)
        b = CCDelayTime:create(1)
        m:addAction(b, n, true)
        m:removeAction(b)
        m:addAction(CCDelayTime:create(1), n, false)
        m:removeAllActionsFromTarget(n)
        m:addAction(CCDelayTime:create(1), n, false)
        m:removeAllActions()
        assert(m:numberOfRunningActionsInTarget(n) == 0)
        m:addAction(nil, n, false) m:addAction(CCDelayTime:create(1), nil, false)
        m:removeAllActionsFromTarget(nil) m:pauseTarget(nil) m:resumeTarget(nil) m:resumeTargets(nil)
        assert(m:numberOfRunningActionsInTarget(nil) == 0 and m:getActionByTag(0, nil) == nil)
        n = nil m = nil a = nil b = nil targets = nil
    )");
}

// The entry with interval 0 fires once per step with that step's dt. The first `step(0.1)` only
// starts the clock. `step(0.25)` records 0.25. `step(0.125)` at time scale 2 records 2 × 0.125 =
// 0.25. After the entry is unscheduled the two 0.5 s steps record nothing. The paused entry would
// raise an error if it were ever called, and unscheduling the unknown id 123456 must not fail.
TEST_F(ActionBindingsTest, ScriptSchedulesRunUntilUnscheduled) {
    scene() = SceneBindingsTest::scene;
    ok(R"(
        s = CCNode:create():getScheduler()
        got = {}
        id = s:scheduleScriptFunc(function(dt) got[#got + 1] = dt end, 0, false)
        never = s:scheduleScriptFunc(function() error("paused entries are not called") end, 0, true)
        assert(id >= 1 and never ~= id)
        step(0.1)
        assert(#got == 0, "the first update only starts the clock")
        step(0.25)
        s:setTimeScale(2)
        assert(s:getTimeScale() == 2)
        step(0.125)
        s:setTimeScale(1)
        s:unscheduleScriptEntry(id)
        s:unscheduleScriptEntry(never)
        s:unscheduleScriptEntry(123456)
        step(0.5)
        step(0.5)
    )");
    // Exactly two calls, one before and one after the time scale changed.
    EXPECT_EQ(number("#got"), 2);
    EXPECT_EQ(number("got[1]"), 0.25);
    EXPECT_EQ(number("got[2]"), 0.25);
    ok("s = nil got = nil");
}

// The timer belongs to no scheduler and nothing calls `step`, so the test does not set `scene()`.
// Four updates of 0.25 s against a 0.5 s interval must fire at least once, and the first call
// passes the accumulated elapsed time, about 0.5.
TEST_F(ActionBindingsTest, ATimerMadeFromLuaIsDrivenByHand) {
    ok(R"(
        got = {}
        t = CCTimer:timerWithScriptHandler(function(elapsed) got[#got + 1] = elapsed end, 0.5)
        assert(t:getInterval() == 0.5)
        t:update(0.25)
        t:update(0.25)
        t:update(0.25)
        t:update(0.25)
    )");
    EXPECT_GE(number("#got"), 1);
    EXPECT_NEAR(number("got[1]"), 0.5, 1e-6);
    // Changing the interval afterwards must read back at once.
    ok("t:setInterval(2) assert(t:getInterval() == 2) t = nil got = nil");
}

// Overload fall-back and error names: what each snippet gives, a value or the first line of its error.
TEST_F(ActionBindingsTest, OverloadsAndErrorsOfNodesSchedulesAndActions) {
    scene() = SceneBindingsTest::scene;
    // `m` is made with `new_local` and `init`, so it is not a child of the scene. Only `n` comes
    // from `newNode`.
    ok("n = newNode() m = CCNodeRGBA:new_local() m:init() c = CCNode:create() dead = CCNode:create()");
    // A value pushed under the const name of its type.
    static CCPoint constPoint(1, 2);
    // The static storage keeps the point's address valid for as long as Lua holds this box.
    // Because it is pushed under the const type name, `setAnchorPoint` rejects it while the plain
    // `ccp` values are accepted.
    tolua_pushusertype(L, &constPoint, "const CCPoint");
    lua_setglobal(L, "constPoint");
    struct Case {
        const char* snippet;
        // Each snippet runs in the same Lua state as the others, so `n`, `m` and `c` carry their
        // state across cases.
        const char* expected;  // "=value" for a result, else the error's first line
    };
    // Setters return nothing, so `setter(...) or getter()` reports the getter's value. For
    // example, `n:setPosition(3, 4) or n:getPositionY()` gives "=4". Creators that wrap a nil
    // action report nil instead of raising an error.
    const std::vector<Case> cases = {
        {"return n:setPosition(ccp(1, 2)) or n:getPositionX()", "=1"},
        {"return n:setPosition(3, 4) or n:getPositionY()", "=4"},
        {"n:setPosition(1)", "error in function 'setPosition'."},
        {"n:setPosition(nil)", "error in function 'setPosition'."},
        {"n:setPosition(1, 2, 3)", "error in function 'setPosition'."},
        {"n:addChild(c, 1, 2, 3)", "error in function 'addChild'."},
        {"n:addChild('c')", "error in function 'addChild'."},
        {"n:removeChild(c)", "error in function 'removeChild'."},
        {"n:removeChildByTag(1)", "error in function 'removeChildByTag'."},
        {"n:removeFromParentAndCleanup()", "error in function 'removeFromParentAndCleanup'."},
        {"n:setAnchorPoint(constPoint)", "error in function 'setAnchorPoint'."},
        {"return n:setContentSize(nil)", "error in function 'setContentSize'."},
        {"n:registerScriptHandler(5)", "error in function 'registerScriptHandler'."},
        {"n:registerScriptHandler(nil)", "error in function 'registerScriptHandler'."},
        {"n:scheduleUpdateWithPriorityLua(function() end)",
         "error in function 'scheduleUpdateWithPriorityLua'."},
        {"n:setTag({})", "error in function 'setTag'."},
        {"return n:getGLServerState(1)", "error in function 'getGLServerState'."},
        {"n:setGLServerState()", "error in function 'setGLServerState'."},
        {"CCNode.getTag(nil)", "invalid 'self' in function 'getTag'"},
        {"CCNode.create(n)", "error in function 'create'."},
        {"return m:setColor(nil)", "error in function 'setColor'."},
        {"return m:setColor(m:getColor()) or m:getColor().r", "=255"},
        {"m:setOpacity('x')", "error in function 'setOpacity'."},
        {"return CCRotateBy:create(1, 90):getDuration()", "=1"},
        {"CCRotateBy:create(1)", "error in function 'create'."},
        {"CCRotateBy:create(1, 2, 3, 4)", "error in function 'create'."},
        {"return tolua.type(CCFollow:create(n))", "=CCFollow"},
        {"return tolua.type(CCFollow:create(n, CCRectMake(0, 0, 1, 1)))", "=CCFollow"},
        {"CCFollow:create(n, nil)", "error in function 'create'."},
        {"CCScaleTo:create(1)", "error in function 'create'."},
        {"CCScaleBy:create(1, 2, 3, 4)", "error in function 'create'."},
        {"CCMoveTo:create(1, ccp(10, 20), 5)", "error in function 'create'."},
        {"CCMoveTo:create(1, nil)", "error in function 'create'."},
        {"CCMoveTo.create(nil, 1, ccp(1, 1))", "error in function 'create'."},
        {"CCActionInterval:create(2)", "error in function 'create'."},
        {"CCActionInterval.create(nil, 2)", "invalid 'self' in function 'create'"},
        {"CCCallFunc:create('f')", "error in function 'create'."},
        {"CCCallFuncN:create()", "error in function 'create'."},
        {"n:getScheduler():scheduleScriptFunc('x', 0, false)", "error in function 'scheduleScriptFunc'."},
        {"n:getScheduler():scheduleScriptFunc(nil, 0, false)", "error in function 'scheduleScriptFunc'."},
        {"CCTimer:timerWithScriptHandler(1, 1)", "error in function 'timerWithScriptHandler'."},
        {"return CCRepeat:create(nil, 2)", "=nil"},
        {"return CCRepeatForever:create(nil)", "=nil"},
        {"return CCSpeed:create(nil, 1)", "=nil"},
        {"return CCSequence:createWithTwoActions(nil, nil)", "=nil"},
        {"return CCSpawn:createWithTwoActions(CCDelayTime:create(1), nil)", "=nil"},
        {"return CCSequence:create(nil)", "=nil"},
        {"return CCSpawn:create(nil)", "=nil"},
        {"return CCReverseTime:create(nil)", "=nil"},
        {"return CCTargetedAction:create(n, nil)", "=nil"},
        {"return CCAnimate:create(nil)", "=nil"},
        {"return CCFollow:create(nil)", "=nil"},
        {"return CCTintBy:create(1, 70000, 0, 0) ~= nil", "=true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snippet);
        // A leading '=' marks an expected result. The snippet is wrapped in a function so its
        // `return` works, and the text after the '=' is compared with the function's result.
        if (c.expected[0] == '=') {
            EXPECT_EQ(text("(function() " + std::string(c.snippet) + " end)()"), c.expected + 1);
        } else {
            // Only the error's first line is compared.
            EXPECT_EQ(firstLine(errorOf(c.snippet)), c.expected);
        }
    }
    // Clears the globals so the boxes, including the one pointing at the static point, are
    // released before `TearDown` collects.
    ok("n = nil m = nil c = nil dead = nil constPoint = nil");
}

// `a`, the action from `runAction` and the set returned by `pauseAllRunningActions` are left to
// the autorelease pool, while `n` stays alive as a child of the scene.
TEST_F(ActionBindingsTest, ObjectsLeftToThePoolAreDeadToTheScript) {
    scene() = SceneBindingsTest::scene;
    ok("a = CCMoveBy:create(1, ccp(1, 1)) n = newNode() n:runAction(CCDelayTime:create(1)) "
       "m = n:getActionManager() targets = m:pauseAllRunningActions()");
    // Popping the current pool releases what it held, and pushing opens a fresh pool so later
    // autoreleases still have somewhere to go.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    // The action's box outlived the object, so the call is refused instead of reaching freed
    // memory.
    EXPECT_EQ(errorOf("a:getDuration()"), "invalid 'self' in function 'getDuration'");
    // The set of paused targets went with the pool: its Lua value reaches the engine as nothing.
    ok("m:resumeTargets(targets)");
    // The action manager is still reachable through the live node and compares equal to the
    // earlier box.
    EXPECT_EQ(text("n:getActionManager() == m"), "true");
    ok("a = nil n = nil m = nil targets = nil");
}

}  // namespace
