/*
 * Checks the Lua bindings for scene nodes by running script through the fixture's helpers. `ok`
 * runs code that must succeed, `text` and `number` read an expression back, and `errorOf` gives
 * the error a script raises. Each test builds nodes in Lua, sometimes reads them back as C++
 * pointers to check state the script cannot see, and ends by clearing its globals so no Lua
 * reference outlives the test. The scene running a node and `step` advancing time drive enter and
 * exit events, updates and actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNodeRGBA.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/SceneBindingsSupport.h"

using namespace tessera;
using tessera::test::SceneBindingsTest;

namespace {

using NodeBindingsTest = SceneBindingsTest;

TEST_F(NodeBindingsTest, ATreeIsBuiltAndChangedFromLua) {
    // c:reorderChild(nil, 0) runs before c has a parent and must be refused without an error;
    // root:getChildren() is nil until the first addChild.
    ok(R"(
        root = CCNode:create()
        a = CCNode:create()
        b = CCNode:create() b:setTag(9)
        c = CCNode:create() c:setTag(3) c:reorderChild(nil, 0)
        assert(root:getChildren() == nil, "no children array before the first child")
        assert(root:getChildrenCount() == 0)
        root:addChild(a, 5, 7)
        root:addChild(b)
        root:addChild(c, 2)
        scene:addChild(root)
    )");
    // The global is pushed, read as a CCNode pointer and popped, which leaves the Lua stack as it
    // was.
    CCNode* root = nullptr;
    lua_getglobal(L, "root");
    root = static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(root->getChildByTag(7)->getZOrder(), 5);
    EXPECT_EQ(root->getChildByTag(9)->getZOrder(), 0) << "the shortest form keeps z-order and tag";
    EXPECT_EQ(root->getChildByTag(3)->getZOrder(), 2) << "the two-argument form keeps the tag";
    // root became a running node only because it was added to scene.
    EXPECT_TRUE(root->isRunning());

    EXPECT_EQ(text("root:getChildByTag(7) == a and a:getParent() == root and b:getParent() == root"), "true");
    EXPECT_EQ(text("root:getChildByTag(99)"), "nil");
    // removeChild takes nil as its cleanup argument without an error.
    ok("root:reorderChild(a, -4) root:removeChildByTag(9, true) root:removeChild(c, nil)");
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(number("a:getZOrder()"), -4);
    EXPECT_EQ(text("b:getParent()"), "nil");
    ok("a:removeFromParentAndCleanup(true) root:removeAllChildrenWithCleanup(true) "
       "root:removeFromParentAndCleanup(true)");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    ok("root = nil a = nil b = nil c = nil");
}

TEST_F(NodeBindingsTest, PositionsAndValueResults) {
    ok("n = CCNode:create() n:setPosition(3, 4)");
    EXPECT_EQ(text("select('#', n:getPosition())"), "2");
    EXPECT_EQ(number("n:getPosition()"), 3) << "a single result is x";
    // The arguments passed to getPosition do not change what it returns: the second result is
    // still y, 4.
    EXPECT_EQ(number("select(2, n:getPosition(7, 8))"), 4) << "the arguments only seed the results";
    ok("n:setPosition(ccp(10.5, -2)) n:setPositionY(6)");
    // x stays 10.5 from the ccp form and y becomes 6, so the sum is 16.5.
    EXPECT_EQ(number("n:getPositionX() + n:getPositionY()"), 16.5);

    // A value read is a copy: it does not follow the node.
    ok("p = n:getAnchorPoint() n:setAnchorPoint(ccp(0.25, 1)) q = n:getAnchorPoint()");
    EXPECT_EQ(number("p.x"), 0);
    EXPECT_EQ(number("q.x"), 0.25);
    ok("n:setContentSize(CCSizeMake(40, 20))");
    // The anchor in points is 0.25 × 40 = 10.
    EXPECT_EQ(number("n:getAnchorPointInPoints().x"), 10);
    EXPECT_EQ(number("n:getContentSize().height"), 20);
    ok("r = n:boundingBox()");
    // The box origin is position minus anchor in points: 10.5 − 10 = 0.5.
    EXPECT_EQ(number("r.origin.x"), 0.5);
    EXPECT_EQ(number("r.size.width"), 40);
    ok("n:setScale(2) t = n:nodeToParentTransform()");
    EXPECT_EQ(number("t.a"), 2);
    // With scale 2 the translation is 10.5 − 2 × 10.
    EXPECT_EQ(number("t.tx"), 10.5 - 20);
    EXPECT_EQ(number("n:parentToNodeTransform().a"), 0.5);
    // Mapping (1, 0) to the world gives tx + 2 × 1; convertToNodeSpace maps that point back to 1,
    // and the AR form also subtracts the anchor's 10.
    EXPECT_EQ(number("n:convertToWorldSpace(ccp(1, 0)).x"), 10.5 - 20 + 2);
    EXPECT_EQ(number("n:convertToNodeSpace(ccp(10.5 - 20 + 2, 0)).x"), 1);
    EXPECT_EQ(number("n:convertToNodeSpaceAR(ccp(10.5 - 20 + 2, 0)).x"), 1 - 10);
    ok("n = nil p = nil q = nil r = nil t = nil");
}

TEST_F(NodeBindingsTest, PlainPropertiesAndTheirConversions) {
    struct Case {
        const char* set;
        const char* get;
        double expected;
    };
    // Every case runs in order against the same n and m, so a later getter can see earlier
    // setters: the tag ends as 12 for the description check below.
    const std::vector<Case> cases = {
        {"n:setTag(2.9)", "n:getTag()", 2},
        {"n:setTag(-2.9)", "n:getTag()", -2},
        {"n:setTag('12')", "n:getTag()", 12},
        {"n:setRotation(30)", "n:getRotation()", 30},
        {"n:setScaleX(3)", "n:getScaleX()", 3},
        {"n:setScaleY(0.5)", "n:getScaleY()", 0.5},
        {"n:setSkewX(5)", "n:getSkewX()", 5},
        {"n:setSkewY(-5)", "n:getSkewY()", -5},
        {"n:setVertexZ(1.5)", "n:getVertexZ()", 1.5},
        {"n:setOrderOfArrival(-1)", "n:getOrderOfArrival()", 0},
        {"n:setGLServerState(1)", "n:getGLServerState()", 1},
        {"n:setVisible(nil)", "n:isVisible() and 1 or 0", 0},
        {"n:ignoreAnchorPointForPosition(true)", "n:isIgnoreAnchorPointForPosition() and 1 or 0", 1},
        {"m:setOpacity(300)", "m:getOpacity()", 44},
        {"m:setOpacity(-5)", "m:getOpacity()", 251},
        {"m:setCascadeOpacityEnabled(true)", "m:isCascadeOpacityEnabled() and 1 or 0", 1},
        {"m:updateDisplayedOpacity(128)", "m:getDisplayedOpacity()", 125},
    };
    // m comes from new_local and n from create.
    ok("n = CCNode:create() m = CCNodeRGBA:new_local() m:init()");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ok(c.set);
        EXPECT_EQ(number(c.get), c.expected);
    }
    EXPECT_EQ(text("n:description()"), "<CCNode | Tag = 12>");
    // The five constants are joined with no separator, so the expected string is their values
    // written one after another.
    EXPECT_EQ(
        text("kCCNodeTagInvalid .. kCCNodeOnEnter .. kCCNodeOnExit .. CC_GL_ALL .. kCCActionTagInvalid"),
        "-1010-1");
    EXPECT_EQ(number("CCNode:create():getTag()"), -1);
    EXPECT_EQ(text("n:isRunning()"), "false");
    EXPECT_EQ(text("n:getGrid()"), "nil");
    EXPECT_EQ(text("n:getShaderProgram()"), "nil");
    EXPECT_EQ(text("n:getUserData()"), "nil");
    EXPECT_EQ(text("n:getUserObject()"), "nil");
    // A node that has not been added to a scene still shares the scene's scheduler and action
    // manager.
    EXPECT_EQ(text("n:getScheduler() == scene:getScheduler()"), "true");
    EXPECT_EQ(text("n:getActionManager() == scene:getActionManager()"), "true");
    ok("n:setShaderParam(1, 2, 3, 4)");
    CCNode* n = nullptr;
    lua_getglobal(L, "n");
    n = static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    // The fourth argument of setShaderParam lands at index 3.
    EXPECT_EQ(n->getShaderParam()[3], 4.0f);
    ok("n = nil m = nil");
}

TEST_F(NodeBindingsTest, RGBAColoursAreReferencesAndTheProtocolField) {
    // c is read before setColor, so its green value comes from the later set.
    ok("m = CCNodeRGBA:new() m:init() c = m:getColor() m:setColor(ccc3(10, 20, 30))");
    // The colour read before follows the node.
    EXPECT_EQ(number("c.g"), 20);
    EXPECT_EQ(text("tolua.type(c)"), "const ccColor3B");
    ok("m:setCascadeColorEnabled(true) m:updateDisplayedColor(ccc3(0, 255, 255))");
    // The displayed colour takes the parent's r of 0, while green stays 20 under a parent green of
    // 255.
    EXPECT_EQ(number("m:getDisplayedColor().r + m:getDisplayedColor().g"), 20);
    EXPECT_EQ(text("m:isOpacityModifyRGB()"), "false");
    EXPECT_EQ(text("tolua.type(m.__CCRGBAProtocol__)"), "CCRGBAProtocol");
    // new gives the script the one reference; delete ends it.
    ok("m:delete()");
    EXPECT_EQ(errorOf("return m:getOpacity()"), "invalid 'self' in function 'getOpacity'");
    EXPECT_EQ(errorOf("return m.__CCRGBAProtocol__"),
              "invalid 'self' in accessing variable '__CCRGBAProtocol__'");
    ok("m = nil c = nil");
}

TEST_F(NodeBindingsTest, TheSameObjectIsTheSameLuaValue) {
    ok("p = CCNode:create() a = CCNode:create() b = CCNode:create() p:addChild(a) p:addChild(b)");
    // rawequal bypasses metamethods, so true means both getParent calls returned one Lua value.
    EXPECT_EQ(text("rawequal(a:getParent(), b:getParent())"), "true");
    // A node made from Lua dies with the frame's pool; its value then refuses calls.
    ok("p = nil b = nil");
    // Popping the pool drops p, which was only held there once the script let go of it, and a dies
    // with it; pushing gives later autoreleases a pool again.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(errorOf("a:getTag()"), "invalid 'self' in function 'getTag'");
    ok("a = nil");
}

TEST_F(NodeBindingsTest, NodeEventsReachTheLatestHandler) {
    ok(R"(
        seen = {}
        n = CCNode:create()
        n:registerScriptHandler(function(event) seen[#seen + 1] = "first:" .. event end)
        n:registerScriptHandler(function(event) seen[#seen + 1] = event end)
        scene:addChild(n)
        n:removeFromParentAndCleanup(true)
        result = table.concat(seen, ",")
    )");
    // Only the second handler is called, because registering again replaces the first.
    EXPECT_EQ(text("result"), "enter,exit,cleanup");
    ok("n:unregisterScriptHandler() seen = {} scene:addChild(n)");
    // After unregistering, adding n to the scene calls no handler.
    EXPECT_EQ(number("#seen"), 0);
    ok("n:removeFromParentAndCleanup(true) n = nil seen = nil");
}

TEST_F(NodeBindingsTest, PerFrameUpdatesRunWhileTheNodeRuns) {
    ok(R"(
        got = {}
        n = CCNode:create()
        n:scheduleUpdateWithPriorityLua(function(dt) got[#got + 1] = dt end, 0)
    )");
    // n is not in the scene yet, so this step must not call the update.
    ok("step(0.25)");
    EXPECT_EQ(number("#got"), 0) << "paused while the node is not running";
    ok("scene:addChild(n) step(0.5) step(0.125)");
    EXPECT_EQ(number("#got"), 2);
    // Only the two steps taken while n runs count: 0.5 + 0.125 = 0.625.
    EXPECT_EQ(number("got[1] + got[2]"), 0.625);
    ok("n:unscheduleUpdate() step(0.5)");
    EXPECT_EQ(number("#got"), 2);
    // A second schedule replaces the first handler.
    ok("n:scheduleUpdateWithPriorityLua(function() got[#got + 1] = 'a' end, 1)");
    ok("n:scheduleUpdateWithPriorityLua(function() got[#got + 1] = 'b' end, 1) step(0.1)");
    // Only the 'b' handler runs for this one step, so got[4] stays nil.
    EXPECT_EQ(text("got[3] .. tostring(got[4])"), "bnil");
    ok("n:removeFromParentAndCleanup(true) n = nil got = nil");
}

TEST_F(NodeBindingsTest, ActionsRunFromLua) {
    ok(R"(
        n = CCNode:create()
        scene:addChild(n)
        a = n:runAction(CCMoveBy:create(1, ccp(10, 0)))
        a:setTag(4)
    )");
    EXPECT_EQ(text("n:getActionByTag(4) == a and a:getTarget() == n"), "true");
    EXPECT_EQ(number("n:numberOfRunningActions()"), 1);
    // The 0.1 step only starts the action, so the 0.5 step covers half of the one-second move by
    // 10, giving 5.
    ok("step(0.1) step(0.5)");  // the first step starts the action's clock
    EXPECT_NEAR(number("n:getPositionX()"), 5, 1e-4);
    ok("n:stopActionByTag(4)");
    EXPECT_EQ(number("n:numberOfRunningActions()"), 0);
    ok("n:runAction(CCRotateTo:create(1, 90)) n:runAction(CCScaleTo:create(1, 2)) n:stopAllActions()");
    EXPECT_EQ(number("n:numberOfRunningActions()"), 0);
    // stopAction takes the action returned by runAction.
    ok("b = n:runAction(CCDelayTime:create(1)) n:stopAction(b)");
    EXPECT_EQ(number("n:numberOfRunningActions()"), 0);
    ok("n:removeFromParentAndCleanup(true) n = nil a = nil b = nil");
}

TEST_F(NodeBindingsTest, NilObjectsAreRefusedWithoutACrash) {
    ok("n = CCNode:create() scene:addChild(n)");
    // Each call passes nil where an object is expected and must still run without a Lua error.
    for (const char* call :
         {"n:addChild(nil)", "n:addChild(nil, 1)", "n:addChild(nil, 1, 2)", "n:removeChild(nil, true)",
          "n:reorderChild(nil, 1)", "n:runAction(nil)", "n:stopAction(nil)", "n:setUserObject(nil)",
          "n:setGrid(nil)", "n:setShaderProgram(nil)", "n:convertTouchToNodeSpace(nil)",
          "n:setUserData(nil)"}) {
        SCOPED_TRACE(call);
        ok(call);
    }
    // The refused calls leave n with no children and no actions.
    EXPECT_EQ(number("n:getChildrenCount()"), 0);
    EXPECT_EQ(number("n:numberOfRunningActions()"), 0);
    ok("n:removeFromParentAndCleanup(true) n = nil");
}

}  // namespace
