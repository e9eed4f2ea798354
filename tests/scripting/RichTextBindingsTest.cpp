#include <gtest/gtest.h>

#include <string>

#include "engine/CCScene.h"
#include "engine/ui/CCRichText.h"
#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

// The rich-text package opened on the engine's state over a 320 x 480 headless view with a running scene,
// given to Lua as the global `scene`.
class RichTextBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        luaopen_CCRichText(L);
        lua_settop(L, 0);
        scene = CCScene::create();
        m_director->runWithScene(scene);
        frame();
        give("scene", scene, "CCScene");
    }

    CCScene* scene = nullptr;
};

TEST_F(RichTextBindingsTest, TheClassHasExactlyItsFunctionsOverTheNode) {
    EXPECT_EQ(
        text(R"((function()
        local names = {}
        for k, v in pairs(CCRichText) do
            if type(v) == 'function' and not k:find('^[._]') then names[#names + 1] = k end
        end
        table.sort(names)
        return table.concat(names, ' ')
    end)())"),
        "clear create getCurrentColor getTextWidth initWithSize isTouchEnabled registerScriptTouchHandler "
        "setText setTouchEnabled unregisterScriptTouchHandler");
    ok("r = CCRichText:create(CCSize(200, 0), 'DejaVu Sans', 20)");
    EXPECT_EQ(text("tolua.type(r)"), "CCRichText");
    // Node functions are found; those of the layer and the control are not.
    ok("assert(r.setPosition and r.retain)");
    ok("assert(r.setEnabled == nil and r.registerScriptKeypadHandler == nil and r.setTouchPriority == nil)");
    ok("r = nil");
}

TEST_F(RichTextBindingsTest, TextColourAndWidthFromLua) {
    ok("r = CCRichText:create(CCSize(200, 0), 'DejaVu Sans', 20) scene:addChild(r)");
    EXPECT_EQ(number("r:getCurrentColor()"), 16777215);
    EXPECT_EQ(number("r:getTextWidth()"), 0);
    ok("r:setText('ab#G#Rc')");
    EXPECT_EQ(number("r:getCurrentColor()"), 16711680);
    EXPECT_EQ(number("r:getChildrenCount()"), 3);
    const double oneLine = number("r:getTextWidth()");
    EXPECT_GT(oneLine, 10);
    EXPECT_LT(oneLine, 200);
    ok("r:setText(nil)");
    EXPECT_EQ(number("r:getChildrenCount()"), 3);
    ok("r:setText('#rx')");
    EXPECT_EQ(number("r:getTextWidth()"), 200);  // a finished line makes it the content width
    ok("r:clear()");
    EXPECT_EQ(number("r:getCurrentColor()"), 16777215);
    EXPECT_EQ(number("r:getChildrenCount()"), 0);
    EXPECT_EQ(text("r:initWithSize(CCSize(50, 10))"), "true");
    EXPECT_EQ(number("r:getContentSize().width"), 50);

    EXPECT_EQ(errorOf("r:setText({})"), "error in function 'setText'.");
    EXPECT_EQ(errorOf("CCRichText.setText(nil, 'a')"), "invalid 'self' in function 'setText'");
    EXPECT_EQ(errorOf("r:initWithSize(nil)"), "error in function 'initWithSize'.");
    EXPECT_EQ(errorOf("CCRichText:create(nil, 'DejaVu Sans', 20)"), "error in function 'create'.");
    EXPECT_EQ(errorOf("CCRichText:create(CCSize(1, 1), 'DejaVu Sans', 'big')"),
              "error in function 'create'.");
    EXPECT_EQ(errorOf("r:registerScriptTouchHandler(nil)"),
              "error in function 'registerScriptTouchHandler'.");
    EXPECT_EQ(errorOf("return CCRichText.__CCControl__"),
              "invalid 'self' in accessing variable '__CCControl__'");
    ok("r = nil");
}

// A tap reaches the script touch handler through the dispatcher once touches are on; a handler that
// answers false for "began" gets no "ended"; an invisible rich text takes no touch.
TEST_F(RichTextBindingsTest, TouchHandlerGetsTapsOnceTouchesAreOn) {
    ok(R"(
        seen = {}
        answer = true
        r = CCRichText:create(CCSize(200, 50), 'DejaVu Sans', 20)
        r:setPosition(ccp(50, 100))
        scene:addChild(r)
        r:registerScriptTouchHandler(function(event, x, y)
            seen[#seen + 1] = event .. '@' .. math.floor(x + 0.5) .. ',' .. math.floor(y + 0.5)
            return answer
        end, false, -3, true)
    )");
    test::TouchDriver driver(*m_view);
    driver.tap(1, 60, 480 - 110);
    EXPECT_EQ(text("#seen"), "0");
    EXPECT_EQ(text("r:isTouchEnabled()"), "false");
    ok("r:setTouchEnabled(true)");
    EXPECT_EQ(text("r:isTouchEnabled()"), "true");
    driver.tap(1, 60, 480 - 110);
    EXPECT_EQ(text("table.concat(seen, ' ')"), "began@60,110 ended@60,110");
    ok("seen = {} answer = false");
    driver.tap(1, 70, 480 - 120);
    EXPECT_EQ(text("table.concat(seen, ' ')"), "began@70,120");
    ok("seen = {} answer = true r:setVisible(false)");
    driver.tap(1, 70, 480 - 120);
    EXPECT_EQ(text("#seen"), "0");
    ok("r:setVisible(true) r:unregisterScriptTouchHandler()");
    driver.tap(1, 70, 480 - 120);
    EXPECT_EQ(text("#seen"), "0");
    ok("r, seen = nil");
}

// Reading __CCControl__ re-types the rich text's one Lua value to CCControl until a script casts it back.
TEST_F(RichTextBindingsTest, TheControlVariableRetypesTheValueUntilACastBack) {
    ok("r = CCRichText:create(CCSize(200, 0), 'DejaVu Sans', 20) scene:addChild(r) r:setText('ab')");
    ok("c = r.__CCControl__");
    ok("assert(rawequal(c, r))");
    EXPECT_EQ(text("tolua.type(r)"), "CCControl");
    EXPECT_EQ(errorOf("r:setText('x')"), "attempt to call method 'setText' (a nil value)");
    ok("r:setEnabled(false)");
    EXPECT_EQ(text("r:isEnabled()"), "false");
    ok("r:setPosition(ccp(5, 6)) assert(r:retainCount() >= 1)");
    // Back to the rich text: its own functions are found again.
    ok("r = tolua.cast(r, 'CCRichText')");
    EXPECT_EQ(text("tolua.type(r)"), "CCRichText");
    ok("r:setText('c')");
    EXPECT_EQ(number("r:getChildrenCount()"), 3);
    EXPECT_EQ(text("r.setEnabled"), "nil");
    // The engine object is the same throughout.
    EXPECT_EQ(global<CCNode>("r"), global<CCNode>("c"));
    ok("r, c = nil");
}

}  // namespace
