/*
 * Tests the Lua bindings of CCScrollView by running Lua snippets against a live scene and
 * comparing what they return or raise. The fixture opens the scroll-view package, runs an empty
 * scene and publishes it to scripts, and frame() advances time so animated offsets, zoom tweens
 * and coasting can progress. The tests check, in turn, the exact set of bound functions and
 * direction constants, the creators, the sizes and flags, overload resolution, immediate and
 * animated content offsets, and touch input sent through TouchDriver. Touches reach a view only
 * once a script handler is registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCScene.h"
#include "engine/ui/CCScrollView.h"
#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

// The scroll-view package opened on the engine's state over a 320 x 480 headless view with a running scene,
// given to Lua as the global `scene`.
class ScrollViewBindingsTest : public test::LuaGLTest {
protected:
    // The base SetUp must run first because it provides L and m_director. The package leaves
    // values on the Lua stack, and lua_settop clears them so each snippet starts from an empty
    // stack.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        luaopen_CCScrollView(L);
        lua_settop(L, 0);
        scene = CCScene::create();
        m_director->runWithScene(scene);
        frame();
        give("scene", scene, "CCScene");
    }
    // A finger in design points (origin bottom left).
    test::TouchDriver::Finger at(int id, float x, float y) { return {id, x, 480.0f - y}; }

    // After runWithScene the director runs this scene, and the test keeps only a raw pointer to
    // it.
    CCScene* scene = nullptr;
};

// Keys starting with '.' or '_' are skipped, and the sorted list is compared whole, so any added
// or removed binding fails this test.
TEST_F(ScrollViewBindingsTest, TheClassHasExactlyItsFunctionsAndTheDirectionConstants) {
    EXPECT_EQ(
        text(R"((function()
        local names = {}
        for k, v in pairs(CCScrollView) do
            if type(v) == 'function' and not k:find('^[._]') then names[#names + 1] = k end
        end
        table.sort(names)
        return table.concat(names, ' ')
    end)())"),
        "addChild create getContainer getContentOffset getContentSize getDirection getViewSize getZoomScale "
        "isBounceable isClippingToBounds isDeaccelerateable isDragging isTouchMoved maxContainerOffset "
        "minContainerOffset pause registerWithTouchDispatcher resume setBounceable setClippingToBounds "
        "setContainer setContentOffset setContentOffsetInDuration setContentSize setDeaccelerateable "
        "setDirection setTouchEnabled setViewSize setZoomScale setZoomScaleInDuration updateInset");
    EXPECT_EQ(text("table.concat({kCCScrollViewDirectionNone, kCCScrollViewDirectionHorizontal, "
                   "kCCScrollViewDirectionVertical, kCCScrollViewDirectionBoth}, ' ')"),
              "-1 0 1 2");
    // Everything else comes from the layer, the node and the object.
    ok("v = CCScrollView:create()");
    EXPECT_EQ(text("tolua.type(v)"), "CCScrollView");
    // Inherited methods are the same function values as CCLayer's, which shows they are found by
    // lookup rather than bound again.
    ok("assert(v.registerScriptTouchHandler == CCLayer.registerScriptTouchHandler)");
    ok("assert(v.setPosition and v.retain and v.isKeypadEnabled)");
    ok("v = nil");
}

TEST_F(ScrollViewBindingsTest, CreatorsAndSizes) {
    ok("a = CCScrollView:create()");
    // With no arguments the view is 200 x 200, and its container casts to CCLayer.
    EXPECT_EQ(text("a:getViewSize().width .. 'x' .. a:getViewSize().height"), "200x200");
    ok("assert(tolua.cast(a:getContainer(), 'CCLayer'))");
    ok("b = CCScrollView:create(CCSize(300, 100))");
    EXPECT_EQ(text("b:getViewSize().width .. 'x' .. b:getViewSize().height"), "300x100");
    ok("assert(b:getContainer())");
    ok("n = CCNode:create() c = CCScrollView:create(CCSize(50, 60), n)");
    ok("assert(c:getContainer() == n)");
    // A wrong argument type gets tolua's generic error message for the function.
    EXPECT_EQ(errorOf("CCScrollView:create('x')"), "error in function 'create'.");
    EXPECT_EQ(errorOf("CCScrollView:create(nil, n)"), "error in function 'create'.");

    // A size value handed out is a copy.
    ok("s = b:getViewSize() s.width = 1");
    EXPECT_EQ(number("b:getViewSize().width"), 300);
    ok("b:setViewSize(CCSize(120, 80))");
    EXPECT_EQ(number("b:getViewSize().height"), 80);
    // The content size is the container's.
    ok("b:setContentSize(CCSize(500, 700))");
    EXPECT_EQ(number("b:getContainer():getContentSize().height"), 700);
    EXPECT_EQ(number("b:getContentSize().width"), 500);
    // With the container at scale 1, the minimum x is the view width minus the content width: 120
    // - 500 = -380.
    EXPECT_EQ(number("b:minContainerOffset().x"), 120 - 500);
    EXPECT_EQ(number("b:maxContainerOffset().y"), 0);
    EXPECT_EQ(errorOf("b:setContentSize(nil)"), "error in function 'setContentSize'.");

    // The default direction is 2, which is Both.
    EXPECT_EQ(number("a:getDirection()"), 2);
    ok("a:setDirection(kCCScrollViewDirectionNone)");
    EXPECT_EQ(number("a:getDirection()"), -1);
    // A fractional direction is truncated, so 1.9 becomes Vertical (1).
    ok("a:setDirection(1.9)");
    EXPECT_EQ(number("a:getDirection()"), 1);
    ok("assert(a:isBounceable() and a:isClippingToBounds() and not a:isDeaccelerateable())");
    ok("a:setBounceable(false) a:setClippingToBounds(false) a:setDeaccelerateable(true)");
    ok("assert(not a:isBounceable() and not a:isClippingToBounds() and a:isDeaccelerateable())");
    ok("assert(not a:isDragging() and not a:isTouchMoved())");
    ok("a, b, c, n, s = nil");
}

TEST_F(ScrollViewBindingsTest, OverloadsFallBackFromTheLastRegistered) {
    ok("v = CCScrollView:create(CCSize(100, 100)) scene:addChild(v)");
    ok("v:getContainer():setScale(2) v:setZoomScale(3)");
    // Neither the container's scale of 2 nor the requested 3 remains; the zoom reads back as 1.
    EXPECT_EQ(number("v:getZoomScale()"), 1);
    EXPECT_EQ(number("v:numberOfRunningActions()"), 0);
    ok("v:setZoomScale(2, true)");
    // The two-argument form animates, so it adds one action to the view itself.
    EXPECT_EQ(number("v:numberOfRunningActions()"), 1);  // the zoom tween
    EXPECT_EQ(errorOf("v:setZoomScale('big')"), "error in function 'setZoomScale'.");
    ok("v:setZoomScaleInDuration(2, 0)");
    EXPECT_EQ(number("v:getZoomScale()"), 1);

    ok("a = CCNode:create() b = CCNode:create() c = CCNode:create()");
    // All three addChild forms parent the node to the container, not to the view, while keeping
    // the z-order and tag.
    ok("v:addChild(a) v:addChild(b, 4) v:addChild(c, 5, 77)");
    ok("local k = v:getContainer() assert(a:getParent() == k and b:getParent() == k and c:getParent() == k)");
    EXPECT_EQ(text("b:getZOrder() .. ' ' .. c:getZOrder() .. ' ' .. c:getTag()"), "4 5 77");
    EXPECT_EQ(errorOf("v:addChild(nil)"), "error in function 'addChild'.");
    EXPECT_EQ(errorOf("v:addChild(a, 'x')"), "error in function 'addChild'.");

    // The container can be replaced; nil is ignored.
    ok("k = CCNode:create() v:setContainer(k) assert(v:getContainer() == k) v:setContainer(nil)");
    ok("assert(v:getContainer() == k)");
    // pause and resume accept any argument, including nil or the view itself.
    ok("v:pause(nil) v:resume(v)");
    ok("v, a, b, c, k = nil");
}

TEST_F(ScrollViewBindingsTest, ContentOffsetAtOnceOrAnimated) {
    ok("v = CCScrollView:create(CCSize(100, 100)) v:setContentSize(CCSize(100, 1000)) scene:addChild(v)");
    ok("v:setContentOffset(ccp(0, -300))");
    EXPECT_EQ(number("v:getContentOffset().y"), -300);
    ok("v:setContentOffset(ccp(0, -500), true)");
    // An animated set leaves the offset unchanged until frames run.
    EXPECT_EQ(number("v:getContentOffset().y"), -300);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(number("v:getContentOffset().y"), -500);
    ok("v:setContentOffsetInDuration(ccp(0, -600), 0.5)");
    frame();
    frame();
    EXPECT_GT(number("v:getContentOffset().y"), -600);
    EXPECT_EQ(errorOf("v:setContentOffset(nil)"), "error in function 'setContentOffset'.");
    // A nil self gets a different message from a bad argument.
    EXPECT_EQ(errorOf("CCScrollView.setContentOffset(nil, ccp(0, 0))"),
              "invalid 'self' in function 'setContentOffset'");
    ok("v:setBounceable(false) v:setContentOffset(ccp(0, 50))");
    // With bouncing off, the requested y of 50 is clamped to the maximum offset of 0.
    EXPECT_EQ(number("v:getContentOffset().y"), 0);
    ok("v = nil");
}

// Touches reach a scroll view only through a script touch handler; the handler sees every phase, and with
// deaccelerate on the "ended" of a fling waits for the coasting to stop.
TEST_F(ScrollViewBindingsTest, TouchHandlerEventsThroughTheDispatcherAndTheCoasting) {
    test::TouchDriver driver(*m_view);
    ok(R"(
        v = CCScrollView:create(CCSize(200, 200))
        v:setDirection(kCCScrollViewDirectionVertical)
        v:setContentSize(CCSize(200, 2000))
        v:setPosition(ccp(50, 100))
        scene:addChild(v)
        v:setTouchEnabled(true)
    )");
    // at() converts y from design coordinates to view coordinates, so (150, 250) becomes view y
    // 230, which lies inside the view's span from y 100 to 300.
    driver.begin({at(1, 150, 250)});
    driver.move({at(1, 150, 220)});
    driver.move({at(1, 150, 190)});
    driver.end({at(1, 150, 190)});
    // Touch is enabled, but no handler is registered yet, so this drag does not scroll the view.
    EXPECT_EQ(number("v:getContentOffset().y"), 0);

    ok(R"(
        seen = {}
        v:registerScriptTouchHandler(function(event, x, y)
            seen[#seen + 1] = event .. '@' .. math.floor(v:getContentOffset().y)
            return true
        end, false, -5, true)
        v:registerWithTouchDispatcher()
    )");
    driver.begin({at(1, 150, 250)});
    driver.move({at(1, 150, 220)});
    driver.move({at(1, 150, 190)});
    driver.end({at(1, 150, 190)});
    // The handler reads the offset after the view has processed each event. The first 30-point
    // move does not scroll, the second scrolls 30 points, and "ended" records no further change.
    EXPECT_EQ(text("table.concat(seen, ' ')"), "began@0 moved@0 moved@-30 ended@-30");

    EXPECT_EQ(text("v:isDeaccelerateable()"), "false");
    ok("v:setDeaccelerateable(true) seen = {}");
    EXPECT_EQ(text("v:isDeaccelerateable()"), "true");
    driver.begin({at(1, 150, 250)});
    driver.move({at(1, 150, 220)});
    driver.move({at(1, 150, 180)});
    driver.end({at(1, 150, 180)});
    // Again the first move is absorbed and the 40-point move scrolls, giving -30 - 40 = -70.
    // "ended" is held back while the view coasts.
    EXPECT_EQ(text("table.concat(seen, ' ')"), "began@-30 moved@-30 moved@-70");
    for (int i = 0; i < 7; ++i)
        frame();  // the first starts the coasting's timer
    EXPECT_EQ(text("#seen"), "3");
    // After six coasting steps the offset is about -70 - 147.57 = -217.57.
    EXPECT_LT(number("v:getContentOffset().y"), -70 - 100);
    frame();
    // 40 + 32 + 25.6 + 20.48 + 16.384 + 13.1072 + 10.48576 points after the lift, then "ended".
    EXPECT_EQ(text("seen[4]"), "ended@-229");
    ok("v, seen = nil");
}

TEST_F(ScrollViewBindingsTest, AScrollViewMadeBeforeItsHandlerScrollsOnceInTheScene) {
    test::TouchDriver driver(*m_view);
    ok(R"(
        seen = {}
        v = CCScrollView:create(CCSize(200, 200))
        v:registerScriptTouchHandler(function(event) seen[#seen + 1] = event return false end)
        v:setTouchEnabled(true)
        scene:addChild(v)
    )");
    driver.begin({at(1, 100, 100)});
    driver.move({at(1, 140, 100)});
    driver.move({at(1, 170, 100)});
    driver.cancel({at(1, 170, 100)});
    // Even though the handler returns false, it still receives every phase, including the cancel.
    EXPECT_EQ(text("table.concat(seen, ' ')"), "began moved moved cancelled");
    // Of the two moves (40, then 30), only the second scrolls, so x ends at 30 rather than 70.
    EXPECT_EQ(number("v:getContentOffset().x"), 30);
    ok("v, seen = nil");
}

}  // namespace
