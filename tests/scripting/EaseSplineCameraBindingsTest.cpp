/*
 * Drives the Lua bindings of easing actions, the orbit camera, point arrays and spline actions
 * inside the scene that SceneBindingsTest provides. Results are checked with Lua asserts and with
 * the fixture's text, number and errorOf readings. SetUp puts the scene where the capture-less
 * newNode function can reach it and defines the Lua helpers run and near. Each test can then
 * create nodes, start actions and step the scheduler from script. TearDown forces a Lua collection
 * before the base teardown runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/CCCamera.h"
#include "engine/CCScene.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/SceneBindingsSupport.h"

using namespace tessera;
using tessera::test::SceneBindingsTest;

namespace {

// Lua helpers: fresh nodes in the running scene, a camera reading, and a runner that starts an action and
// steps the scheduler.
class EaseSplineCameraBindingsTest : public SceneBindingsTest {
protected:
    void SetUp() override {
        SceneBindingsTest::SetUp();
        // lua_register takes a plain C function, so newNode cannot capture this; it reads the
        // scene through this function-local static, which must be set before any script calls
        // newNode.
        current() = scene;
        // Each call makes a new node, parents it to the current scene and returns it to Lua as a
        // CCNode; the 1 is the single pushed result.
        lua_register(L, "newNode", [](lua_State* state) -> int {
            CCNode* node = CCNode::create();
            current()->addChild(node);
            CCLuaEngine::defaultEngine()->getLuaStack()->pushCCObject(node, "CCNode");
            return 1;
        });
        lua_register(L, "eyeOf", eyeOf);
        // run takes a tiny step after starting the action and then the timed one, and returns the
        // action so callers can reverse it; near allows an error of 1e-3.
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
    void TearDown() override {
        // Collecting here drops the Lua values left in globals before the base fixture tears down.
        ok("collectgarbage()");
        SceneBindingsTest::TearDown();
    }
    // The eye of a node's camera in units of the camera's eye distance.
    static int eyeOf(lua_State* state) {
        // Dividing by the eye distance lets the orbit test compare with unit values: it expects
        // (1, 0, 0) after the quarter turn, and x 0, z 1 once reversed.
        float x, y, z;
        static_cast<CCNode*>(tolua_tousertype(state, 1, nullptr))->getCamera()->getEyeXYZ(&x, &y, &z);
        lua_pushnumber(state, x / CCCamera::getZEye());
        lua_pushnumber(state, y / CCCamera::getZEye());
        lua_pushnumber(state, z / CCCamera::getZEye());
        return 3;
    }
    static CCScene*& current() {
        static CCScene* scene = nullptr;
        return scene;
    }
};

// Each easing eases a move of 100 points: half-way it is where its curve (written here in Lua) says, at the
// end at 100, and its reverse brings the node back.
TEST_F(EaseSplineCameraBindingsTest, EveryEasingClassEasesAndReverses) {
    // reversible is false only for CCEaseElastic, whose reverse the bindings return as nil.
    struct Case {
        const char* create;  // Lua expression of the easing around `m`
        const char* curve;   // Lua function of t
        bool reversible = true;
    };
    // The in-out easings are symmetric about the middle, so their half-way value is 0.5;
    // CCEaseInOut with rate 3 gives 0.5 * (2 * 0.5) ^ 3 = 0.5. The bounce curves are written as
    // the constant their formula gives at t = 0.5, 0.765625 for BounceOut.
    const Case cases[] = {
        {"CCActionEase:create(m)", "function(t) return t end"},
        {"CCEaseRateAction:create(m, 3)", "function(t) return t end"},
        {"CCEaseIn:create(m, 2)", "function(t) return t ^ 2 end"},
        {"CCEaseOut:create(m, 2)", "function(t) return t ^ 0.5 end"},
        {"CCEaseInOut:create(m, 3)",
         "function(t) return t < 0.5 and 0.5 * (2 * t) ^ 3 or 1 - 0.5 * (2 - 2 * t) ^ 3 end"},
        {"CCEaseExponentialIn:create(m)", "function(t) return 2 ^ (10 * (t - 1)) - 0.001 end"},
        {"CCEaseExponentialOut:create(m)", "function(t) return 1 - 2 ^ (-10 * t) end"},
        {"CCEaseExponentialInOut:create(m)", "function(t) return 0.5 end"},
        {"CCEaseSineIn:create(m)", "function(t) return 1 - math.cos(t * math.pi / 2) end"},
        {"CCEaseSineOut:create(m)", "function(t) return math.sin(t * math.pi / 2) end"},
        {"CCEaseSineInOut:create(m)", "function(t) return -0.5 * (math.cos(math.pi * t) - 1) end"},
        {"CCEaseElastic:create(m)", "function(t) return t end", false},
        {"CCEaseElasticIn:create(m)",
         "function(t) return -(2 ^ (10 * (t - 1))) * math.sin((t - 1 - 0.075) * 2 * math.pi / 0.3) end"},
        {"CCEaseElasticOut:create(m)",
         "function(t) return 2 ^ (-10 * t) * math.sin((t - 0.075) * 2 * math.pi / 0.3) + 1 end"},
        {"CCEaseElasticInOut:create(m)", "function(t) return 0.5 end"},
        {"CCEaseBounce:create(m)", "function(t) return t end"},
        {"CCEaseBounceIn:create(m)", "function(t) return 1 - (7.5625 * (0.5 - 1.5 / 2.75) ^ 2 + 0.75) end"},
        {"CCEaseBounceOut:create(m)", "function(t) return 7.5625 * (0.5 - 1.5 / 2.75) ^ 2 + 0.75 end"},
        {"CCEaseBounceInOut:create(m)", "function(t) return 0.5 end"},
        {"CCEaseBackIn:create(m)", "function(t) return t * t * (2.70158 * t - 1.70158) end"},
        {"CCEaseBackOut:create(m)", "function(t) t = t - 1 return t * t * (2.70158 * t + 1.70158) + 1 end"},
        {"CCEaseBackInOut:create(m)", "function(t) return 0.5 end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ok(std::string("curve = ") + c.curve + " m = CCMoveBy:create(1, ccp(100, 0)) e = " + c.create);
        // Half of the one-second move has run, so the node should sit at 100 * curve(0.5) within
        // 0.05 points; for ExponentialIn that is 100 * (2 ^ -5 - 0.001), about 3.03.
        ok("n = newNode() run(n, e, 0.5) assert(math.abs(n:getPositionX() - 100 * curve(0.5)) < 0.05, "
           "n:getPositionX())");
        // The exponential curves stop a thousandth short of their ends.
        ok("step(0.5) assert(math.abs(n:getPositionX() - 100) < 0.2, n:getPositionX()) assert(e:isDone())");
        // The reverse runs a full second from wherever the forward move ended and must bring the
        // node 100 points back, within 0.2.
        if (c.reversible) {
            ok("r = e:reverse() x = n:getPositionX() run(n, r, 1) "
               "assert(math.abs(n:getPositionX() - x + 100) < 0.2, n:getPositionX())");
        } else {
            EXPECT_EQ(text("e:reverse()"), "nil");
        }
        ok("n:removeFromParentAndCleanup(true) n, e, r, m = nil");
    }
}

// The getters return floats, so the expected periods are float values widened to double; 0.5 is
// exact either way. Passing nil for the optional period is an error, unlike leaving it out.
// Calling create with a dot passes m where the class is expected.
TEST_F(EaseSplineCameraBindingsTest, ElasticPeriodIsOptionalButNotNil) {
    ok("m = CCMoveBy:create(1, ccp(1, 0))");
    EXPECT_EQ(number("CCEaseElasticOut:create(m):getPeriod()"), static_cast<double>(0.3f));
    EXPECT_EQ(number("CCEaseElasticOut:create(m, 0.45):getPeriod()"), static_cast<double>(0.45f));
    ok("e = CCEaseElastic:create(m) e:setPeriod(0.5)");
    EXPECT_EQ(number("e:getPeriod()"), 0.5);
    EXPECT_EQ(firstLine(errorOf("CCEaseElasticOut:create(m, nil)")), "error in function 'create'.");
    EXPECT_EQ(firstLine(errorOf("CCEaseIn.create(m, 2)")), "error in function 'create'.");
    EXPECT_EQ(text("tolua.type(CCEaseBackIn:create(m))"), "CCEaseBackIn");
    // A nil inner action reaches the engine as null, which refuses it.
    EXPECT_EQ(text("CCEaseSineIn:create(nil)"), "nil");
}

// With these arguments the eye swings 90 degrees away from the z axis in one second; six arguments
// are an error. Half-way the radius is 1 and the angle pi/4; at the end the eye lies on the x
// axis, and the reversed action returns it to z. On a node started by hand, sphericalRadius
// ignores its arguments and reads radius 1, angles 0, even with NaN angles given to create.
TEST_F(EaseSplineCameraBindingsTest, OrbitCameraMovesTheEyeAndMeasuresIt) {
    ok("n = newNode() o = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0)");
    EXPECT_EQ(text("tolua.type(o)"), "CCOrbitCamera");
    // Before it has a target the numbers given come back.
    ok("r, z, a = o:sphericalRadius(7, 8, 9) assert(r == 7 and z == 8 and a == 9)");
    // Half-way the eye is 45 degrees down from the z axis; measured while the action has its target.
    ok("run(n, o, 0.5) r, z, a = o:sphericalRadius(0, 0, 0) "
       "assert(near(r, 1) and near(z, math.pi / 4) and near(a, 0), r .. ' ' .. z .. ' ' .. a)");
    ok("step(0.5) local x, y, z = eyeOf(n) assert(near(x, 1) and near(y, 0) and near(z, 0), x .. ' ' .. z)");
    ok("back = o:reverse() assert(tolua.type(back) == 'CCActionInterval' or tolua.type(back) == "
       "'CCReverseTime')");
    ok("run(n, back, 1) local x, y, z = eyeOf(n) assert(near(x, 0) and near(z, 1))");
    // Started by hand on another node.
    ok("m = newNode() c = CCOrbitCamera:create(1, 0/0, 0, 0/0, 0, 0/0, 0) c:startWithTarget(m) "
       "r, z, a = c:sphericalRadius(5, 5, 5) assert(near(r, 1) and near(z, 0) and near(a, 0))");
    EXPECT_EQ(firstLine(errorOf("CCOrbitCamera:create(1, 1, 0, 0, 90, 0)")), "error in function 'create'.");
}

// getControlPointAtIndex returns a copy, so changing p leaves the array alone. After the insert at
// 0 the points are (0,0), (1,2), (3,4). reverse returns a new array starting at x 3 and keeps the
// original, and reverseInline flips the original in place. Index 2 is then replaced and index 0
// removed, leaving two.
TEST_F(EaseSplineCameraBindingsTest, PointArraysCopyTheirPointsOut) {
    ok("a = CCPointArray:create(4) a:addControlPoint(ccp(1, 2)) a:addControlPoint(ccp(3, 4)) "
       "a:insertControlPoint(ccp(0, 0), 0)");
    EXPECT_EQ(number("a:count()"), 3);
    ok("p = a:getControlPointAtIndex(1) p.x = 99 assert(a:getControlPointAtIndex(1).x == 1)");
    ok("r = a:reverse() assert(r:getControlPointAtIndex(0).x == 3 and a:getControlPointAtIndex(0).x == 0)");
    ok("a:reverseInline() assert(a:getControlPointAtIndex(0).x == 3)");
    ok("a:replaceControlPoint(ccp(5, 5), 2) assert(a:getControlPointAtIndex(2).y == 5)");
    ok("a:removeControlPointAtIndex(0) assert(a:count() == 2)");
    EXPECT_EQ(text("tolua.type(a:getControlPoints())"), "const std::vector<CCPoint*>");
    // Only nil can be handed to setControlPoints: the array is then empty and still usable.
    ok("a:setControlPoints(nil) assert(a:count() == 0) a:addControlPoint(ccp(1, 1)) assert(a:count() == 1)");
    EXPECT_EQ(firstLine(errorOf("a:setControlPoints(a:getControlPoints())")),
              "error in function 'setControlPoints'.");
    ok("b = CCPointArray:create(0) assert(b:initWithCapacity(2))");
}

// The To splines end on the last point (20, 0). The By splines add the points to the node's start,
// so from (5, 5) they end at (25, 5) and from x 1 at 21, and the reverse of a By spline brings the
// node back.
TEST_F(EaseSplineCameraBindingsTest, SplinesFollowTheirPoints) {
    ok("pts = CCPointArray:create(3) pts:addControlPoint(ccp(0, 0)) pts:addControlPoint(ccp(10, 10)) "
       "pts:addControlPoint(ccp(20, 0))");
    ok("n = newNode() s = CCCardinalSplineTo:create(1, pts, 0.5) run(n, s, 1) "
       "assert(near(n:getPositionX(), 20) and near(n:getPositionY(), 0))");
    ok("assert(s:getPoints():count() == 3) s:setPoints(s:getPoints()) assert(s:getPoints():count() == 3)");
    ok("n = newNode() n:setPosition(5, 5) run(n, CCCardinalSplineBy:create(1, pts, 0), 1) "
       "assert(near(n:getPositionX(), 25) and near(n:getPositionY(), 5))");
    ok("n = newNode() run(n, CCCatmullRomTo:create(1, pts), 1) assert(near(n:getPositionX(), 20))");
    ok("n = newNode() n:setPosition(1, 1) a = run(n, CCCatmullRomBy:create(1, pts), 1) "
       "assert(near(n:getPositionX(), 21)) run(n, a:reverse(), 1) assert(near(n:getPositionX(), 1))");
    ok("back = CCCardinalSplineTo:create(1, pts, 0):reverse() assert(back)");
}

}  // namespace
