/*
 * Checks the nine-slice sprite, control and button bindings from Lua on a headless view: which
 * functions each class table holds, how overloads accept or refuse arguments, how control events
 * reach Lua handlers, and how taps reach buttons. The fixture writes an image into a temporary
 * folder, exposes its path as `frame9`, runs a scene for one frame and exposes it as `scene`.
 * ControlPackageTest repeats that setup and then opens the host's start-up modules. After that,
 * the same classes gain functions, change their bases, and have their colour functions moved to
 * the colour part.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/CCScene.h"
#include "engine/render/CCTextureCache.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "engine/ui/CCControlButton.h"
#include "scripting/LuaModules.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;
using namespace tessera::extension;

namespace {

using Names = std::set<std::string>;

// The nine-slice sprite, the control base and the button as the main package gives them to scripts, on a
// 320 x 480 headless view with a running scene (the Lua global `scene`). `frame9` is a 30 x 30 image file.
class ControlBindingsTest : public test::LuaGLTest {
protected:
    // The base runs first, because the Lua state, the director and the view used below all come
    // from it.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // 30 x 30 pixels in RGBA with every byte 255, so each pixel is opaque white.
        std::vector<uint8_t> rgba(30 * 30 * 4, 255);
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 30, 30, rgba));
        // Scripts load only frame9.png, which is written from plain.png's bytes; its 30 x 30 size
        // is what the sprite tests expect as the original size.
        folder.writeScrambled("frame9.png", folder.read("plain.png"));
        // The Lua global frame9 holds the full path, so scripts pass it straight to create and the
        // other loaders.
        setString("frame9", folder.at("frame9.png"));
        CCScene* running = CCScene::create();
        // One frame after runWithScene makes this the running scene before any test adds children
        // to it.
        m_director->runWithScene(running);
        frame();
        // The scene is exposed to scripts as a CCScene box under the global `scene`.
        give("scene", running, "CCScene");
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        // The shared texture cache is purged after the base tear-down, so textures one test loaded
        // do not carry over into the next.
        CCTextureCache::purgeSharedTextureCache();
    }
    // The function names of a class table (tolua++'s own "__" entries and the collector left out).
    Names functionsOf(const char* className) {
        // Collects names rather than counting them, so the assertions compare exact sets whatever
        // the table's traversal order.
        Names names;
        lua_getglobal(L, className);
        // EXPECT rather than ASSERT: a missing class yields an empty set, and the set comparison
        // then reports it.
        EXPECT_TRUE(lua_istable(L, -1)) << className;
        // lua_next starts from a nil key and leaves the key at -2 and the value at -1 on each
        // round.
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // Only string keys with function values count, so tables such as '.get' are skipped.
            if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
                std::string key = lua_tostring(L, -2);
                // rfind from position 0 tests only a prefix: '__index' is dropped, but '.call' and
                // 'new_local' stay and appear in the expected sets.
                if (key.rfind("__", 0) != 0 && key != ".collector")
                    names.insert(key);
            }
            // Pops the value and keeps the key, which lua_next needs to find the next entry.
            lua_pop(L, 1);
        }
        // Pops the class table, which leaves the stack as it was on entry.
        lua_pop(L, 1);
        return names;
    }
    // A tap at a window point in design points (origin bottom left).
    void tapAt(float x, float y) { test::TouchDriver(*m_view).tap(1, x, 480 - y); }

    // Holds plain.png and frame9.png; the path in the global frame9 points into it.
    test::TempFolder folder;
};

TEST_F(ControlBindingsTest, TheClassTablesHoldExactlyTheirFunctions) {
    // Exact sets, so a function added to or dropped from the main package's bindings fails here.
    EXPECT_EQ(functionsOf("CCScale9Sprite"), (Names{"new",
                                                    "new_local",
                                                    ".call",
                                                    "delete",
                                                    "getOriginalSize",
                                                    "getPreferredSize",
                                                    "setPreferredSize",
                                                    "getCapInsets",
                                                    "setCapInsets",
                                                    "getInsetLeft",
                                                    "setInsetLeft",
                                                    "getInsetTop",
                                                    "setInsetTop",
                                                    "getInsetRight",
                                                    "setInsetRight",
                                                    "getInsetBottom",
                                                    "setInsetBottom",
                                                    "setContentSize",
                                                    "visit",
                                                    "init",
                                                    "initWithBatchNode",
                                                    "initWithFile",
                                                    "create",
                                                    "initWithSpriteFrame",
                                                    "createWithSpriteFrame",
                                                    "initWithSpriteFrameName",
                                                    "createWithSpriteFrameName",
                                                    "resizableSpriteWithCapInsets",
                                                    "setOpacityModifyRGB",
                                                    "isOpacityModifyRGB",
                                                    "setOpacity",
                                                    "setColor",
                                                    "updateWithBatchNode",
                                                    "setSpriteFrame"}));
    EXPECT_EQ(functionsOf("CCControl"), (Names{"getState",
                                               "setEnabled",
                                               "isEnabled",
                                               "setSelected",
                                               "isSelected",
                                               "setHighlighted",
                                               "isHighlighted",
                                               "hasVisibleParents",
                                               "needsLayout",
                                               "isOpacityModifyRGB",
                                               "setOpacityModifyRGB",
                                               "new",
                                               "new_local",
                                               ".call",
                                               "init",
                                               "delete",
                                               "onEnter",
                                               "onExit",
                                               "registerWithTouchDispatcher",
                                               "sendActionsForControlEvents",
                                               "addTargetWithActionForControlEvents",
                                               "removeTargetWithActionForControlEvents",
                                               "getTouchLocation",
                                               "isTouchInside",
                                               "addHandleOfControlEvent",
                                               "removeHandleOfControlEvent"}));
    // Only the count and a sample are checked for the button; setButtonMode comes with the control
    // package and appears in ControlPackageTest's list.
    Names button = functionsOf("CCControlButton");
    EXPECT_EQ(button.size(), 60u);
    for (const char* name :
         {"getCurrentTitleColor", "isPushed", "getHorizontalOrigin", "setBackgroundSpriteFrameForState",
          "getTitleBMFontForState", "ccTouchCancelled", "setBackgroundSpriteDispatchTable"})
        EXPECT_TRUE(button.count(name)) << name;
    EXPECT_FALSE(button.count("setButtonMode"));
    // tolua.type names the most derived class of a created button.
    EXPECT_EQ(text("tolua.type(CCControlButton:create())"), "CCControlButton");
    // The main package's bases.
    ok("assert(getmetatable(CCControl) == CCLayerRGBA and getmetatable(CCScale9Sprite) == CCNodeRGBA)");
    ok("assert(getmetatable(CCControlButton) == CCControl)");
    // The sum checks only that each name is a global number; a missing one would be nil and make
    // the addition raise an error.
    EXPECT_EQ(number("CCControlEventValueChanged + CCControlStateSelected + CCControlButtonMarginLR"), 264);
}

TEST_F(ControlBindingsTest, NineSliceSpriteOverloadsAndValues) {
    // Each entry pairs a chunk with the error it must raise, empty when it must run cleanly; later
    // chunks reuse the globals s, b and e set by earlier ones, so the order matters. create picks
    // its overload by argument types, and a number passes as a file name and yields nil.
    // initWithBatchNode refuses 1 where it expects a boolean, and a three-argument call with nil
    // succeeds. setCapInsets called through the class with nil fails the self check.
    expectCalls({
        {"s = CCScale9Sprite:create() assert(s:getContentSize().width == 0)", ""},
        {"s = CCScale9Sprite:create(frame9) assert(s:getOriginalSize().width == 30)", ""},
        {"s = CCScale9Sprite:create(frame9, CCRect(0, 0, 12, 9)) assert(s:getPreferredSize().height == 9)",
         ""},
        {"s = CCScale9Sprite:create(CCRect(1, 2, 3, 4), frame9) local r = s:getCapInsets()"
         " assert(r.origin.y == 2 and r.size.height == 4 and tolua.type(r) == 'CCRect')",
         ""},
        {"s = CCScale9Sprite:create(frame9, CCRect(0, 0, 20, 20), CCRect(5, 5, 10, 10))"
         " assert(s:getContentSize().width == 20)",
         ""},
        {"assert(CCScale9Sprite:create(12) == nil)", ""},  // a number passes as a file name
        {"CCScale9Sprite:create({})", "error in function 'create'."},
        {"CCScale9Sprite:create(nil)", "error in function 'create'."},
        {"CCScale9Sprite:createWithSpriteFrameName(nil)", "error in function 'createWithSpriteFrameName'."},
        {"assert(CCScale9Sprite:createWithSpriteFrameName('none.png') == nil)", ""},
        {"CCScale9Sprite:createWithSpriteFrame(nil)", "error in function 'createWithSpriteFrame'."},
        {"s:setSpriteFrame(nil)", "error in function 'setSpriteFrame'."},
        {"s:updateWithBatchNode(nil, CCRect(0, 0, 1, 1), false, CCRect(0, 0, 0, 0))",
         "error in function 'updateWithBatchNode'."},
        {"b = CCSpriteBatchNode:create(frame9) e = CCScale9Sprite:new()"
         " assert(e:initWithBatchNode(b, CCRect(0, 0, 30, 30), false, CCRect(0, 0, 0, 0)))",
         ""},
        {"e:initWithBatchNode(b, CCRect(0, 0, 30, 30), 1, CCRect(0, 0, 0, 0))",
         "error in function 'initWithBatchNode'."},
        {"e2 = CCScale9Sprite:new() assert(e2:initWithBatchNode(nil, CCRect(0, 0, 0, 0), CCRect(0, 0, 0, "
         "0))) e2:delete()",
         ""},
        {"s:setInsetLeft(3.5) assert(s:getInsetLeft() == 3.5)", ""},
        {"s:setOpacity(300) s:setColor(ccc3(1, 2, 3)) s:setPreferredSize(CCSize(50, 40))", ""},
        {"assert(s:resizableSpriteWithCapInsets(CCRect(1, 1, 1, 1)):getContentSize().width == 20)", ""},
        {"CCScale9Sprite.setCapInsets(nil, CCRect(0, 0, 0, 0))", "invalid 'self' in function 'setCapInsets'"},
        {"s:setCapInsets(nil)", "error in function 'setCapInsets'."},
        {"e:delete()", ""},
    });
    // Resized and added to the running scene, then drawn by one frame, so visit runs on a sprite
    // with real content.
    ok("local s = CCScale9Sprite:create(frame9) s:setContentSize(CCSize(100, 40)) scene:addChild(s)");
    frame();
}

TEST_F(ControlBindingsTest, ControlEventsReachLuaHandlersUnderTheirWholeMask) {
    // One handler is added under TouchUpInside alone and one under the combined mask 33; removing
    // 128, a mask no handler used, comes before removing 33.
    ok(R"(
        calls = {}
        control = CCControlButton:create()
        control:addHandleOfControlEvent(function(name, sender)
            calls[#calls + 1] = 'up:' .. name .. ':' .. tostring(rawequal(sender, control)) .. ':' .. tolua.type(sender)
        end, CCControlEventTouchUpInside)
        control:addHandleOfControlEvent(function() calls[#calls + 1] = 'both' end, 33)
        control:sendActionsForControlEvents(CCControlEventTouchUpInside)
        control:sendActionsForControlEvents(CCControlEventTouchDown)
        control:sendActionsForControlEvents(33)
        control:removeHandleOfControlEvent(128)
        control:removeHandleOfControlEvent(33)
        control:sendActionsForControlEvents(33)
    )");
    // The expected text fixes what each send reaches: the TouchUpInside handler runs once, with an
    // empty name and the button itself as a CCControlButton sender, and the handler under 33 runs
    // twice.
    EXPECT_EQ(text("table.concat(calls, ',')"), "up::true:CCControlButton,both,both");
    // Handlers must be Lua functions, so nil and a number are refused. Disabling moves the state
    // to Disabled, and enabling again returns it to Normal. A bare CCControl made by new can send
    // events before init and is then deleted by the script.
    expectCalls({
        {"control:addHandleOfControlEvent(nil, 32)", "error in function 'addHandleOfControlEvent'."},
        {"control:addHandleOfControlEvent(5, 32)", "error in function 'addHandleOfControlEvent'."},
        {"control:setEnabled(false) assert(control:getState() == CCControlStateDisabled)", ""},
        {"control:setEnabled(true) assert(control:getState() == CCControlStateNormal)", ""},
        {"control:isTouchInside(nil)", "error in function 'isTouchInside'."},
        {"control:getTouchLocation(nil)", "error in function 'getTouchLocation'."},
        {"c = CCControl:new() c:sendActionsForControlEvents(1) assert(c:init()) c:delete()", ""},
    });
}

TEST_F(ControlBindingsTest, ButtonFunctionsFromLua) {
    // Default titles are TTF 'Helvetica' at size 12 with an empty BMFont, a nil title gives an
    // empty string, and a button built on a background sprite reports 'Arial'. A title colour read
    // back is a const ccColor3B, so passing it to the setter is refused while a fresh ccc3 is
    // accepted. setMargins truncates 8.9 and 2.2 to 8 and 2, and isPushed takes no argument.
    expectCalls({
        {"b = CCControlButton:create() assert(b:getTitleTTFForState(CCControlStateNormal) == 'Helvetica')",
         ""},
        {"assert(b:getTitleTTFSizeForState(1) == 12 and b:getTitleBMFontForState(1) == '')", ""},
        {"t = CCControlButton:create('Go', 'DejaVu Sans', 18) assert(t:getTitleForState(2):getCString() == "
         "'Go')",
         ""},
        {"n = CCControlButton:create(nil, 'DejaVu Sans', 18) assert(n:getTitleForState(1):getCString() == "
         "'')",
         ""},
        {"g = CCControlButton:create(CCScale9Sprite:create(frame9)) assert(g:getTitleTTFForState(1) == "
         "'Arial')",
         ""},
        {"CCControlButton:create(1, 2)", "error in function 'create'."},
        {"c = b:getTitleColorForState(1) assert(tolua.type(c) == 'const ccColor3B' and c.r == 255)", ""},
        {"b:setTitleColorForState(c, 2)", "error in function 'setTitleColorForState'."},
        {"b:setTitleColorForState(ccc3(1, 2, 3), 2) assert(b:getTitleColorForState(2).g == 2)", ""},
        {"assert(b:getVerticalMargin() == CCControlButtonMarginTB and b:getHorizontalOrigin() == 0)", ""},
        {"b:setMargins(8.9, 2.2) assert(b:getHorizontalOrigin() == 8 and b:getVerticalMargin() == 2)", ""},
        {"b:isPushed(true)", "error in function 'isPushed'."},
        {"t:setTitleTTFForState('DejaVu Sans', 4) assert(t:getTitleTTFForState(4) == 'DejaVu Sans')", ""},
        {"assert(t:getTitleLabelForState(4):getContentSize().width > 0)", ""},
        {"b:setPreferredSize(CCSize(100, 40)) assert(not b:doesAdjustBackgroundImage())", ""},
        {"assert(b:getContentSize().width == 100 and b:getPreferredSize().height == 40)", ""},
        {"b:setPreferredSize(nil)", "error in function 'setPreferredSize'."},
        {"assert(b:getCurrentTitleColor().r == 255 and b:getLabelAnchorPoint().x == 0.5)", ""},
        {"b:setOpacity(100) assert(b:getOpacity() == 100)", ""},
        {"b:setBackgroundSpriteForState(nil, 2) b:setTitleLabelForState(nil, 2)", ""},
        {"CCControlButton.delete(nil)", "invalid 'self' in function 'delete'"},
        {"d = CCControlButton:new() assert(d:init()) d:delete()", ""},
    });
}

TEST_F(ControlBindingsTest, AButtonClaimsTapsOnlyThroughItsScriptTouchHandler) {
    // quiet has only a TouchDown control handler and no script touch handler, while button has a
    // script handler that returns true, has touch switched on, and appends each event constant as
    // it fires.
    ok(R"(
        events, touches = {}, {}
        quiet = CCControlButton:create('Quiet', 'DejaVu Sans', 20)
        quiet:setPosition(ccp(160, 100))
        quiet:addHandleOfControlEvent(function() events[#events + 1] = 'quiet' end, CCControlEventTouchDown)
        scene:addChild(quiet)

        button = CCControlButton:create('Play', 'DejaVu Sans', 20)
        button:setPosition(ccp(160, 300))
        button:registerScriptTouchHandler(function(phase, x, y)
            touches[#touches + 1] = phase
            return true
        end)
        button:setTouchEnabled(true)
        for _, e in ipairs({CCControlEventTouchDown, CCControlEventTouchUpInside}) do
            button:addHandleOfControlEvent(function() events[#events + 1] = e end, e)
        end
        scene:addChild(button)
    )");
    // The tap on quiet reaches no Lua control event, yet the button still ends up pushed.
    tapAt(160, 100);
    EXPECT_EQ(text("table.concat(events, ',')"), "");
    EXPECT_EQ(text("quiet:isPushed()"), "true");
    // 165, 305 lies inside button at 160, 300; because the handlers append the constants
    // themselves, the events text is TouchDown's value followed by TouchUpInside's.
    tapAt(165, 305);
    EXPECT_EQ(text("table.concat(events, ',')"), "1,32");
    // The script touch handler saw both phases of the tap.
    EXPECT_EQ(text("table.concat(touches, ',')"), "began,ended");
    // After the ended phase the button is no longer highlighted.
    EXPECT_EQ(text("button:isHighlighted()"), "false");
}

// The same after the host's start-up modules, the control package among them, are opened.
class ControlPackageTest : public ControlBindingsTest {
protected:
    void SetUp() override {
        ControlBindingsTest::SetUp();
        // The modules open after the base setup, on a state where the main package, the scene and
        // frame9 are already in place; settop(0) drops whatever opening them left on the stack.
        registerScriptModules(L);
        lua_settop(L, 0);
    }
};

TEST_F(ControlPackageTest, TheClassTablesCombineBothPackages) {
    // CCControl gains setDefaultTouchPriority and getDefaultTouchPriority and keeps every function
    // it had before.
    EXPECT_EQ(functionsOf("CCControl"), (Names{"setEnabled",
                                               "isEnabled",
                                               "setSelected",
                                               "isSelected",
                                               "setHighlighted",
                                               "isHighlighted",
                                               "hasVisibleParents",
                                               "needsLayout",
                                               "setDefaultTouchPriority",
                                               "getDefaultTouchPriority",
                                               "getState",
                                               "isOpacityModifyRGB",
                                               "setOpacityModifyRGB",
                                               "new",
                                               "new_local",
                                               ".call",
                                               "init",
                                               "delete",
                                               "onEnter",
                                               "onExit",
                                               "registerWithTouchDispatcher",
                                               "sendActionsForControlEvents",
                                               "addTargetWithActionForControlEvents",
                                               "removeTargetWithActionForControlEvents",
                                               "getTouchLocation",
                                               "isTouchInside",
                                               "addHandleOfControlEvent",
                                               "removeHandleOfControlEvent"}));
    // The same set as with the main package alone, only listed in another order.
    EXPECT_EQ(functionsOf("CCScale9Sprite"), (Names{"setContentSize",
                                                    "create",
                                                    "createWithSpriteFrame",
                                                    "createWithSpriteFrameName",
                                                    "resizableSpriteWithCapInsets",
                                                    "setOpacityModifyRGB",
                                                    "isOpacityModifyRGB",
                                                    "updateWithBatchNode",
                                                    "setSpriteFrame",
                                                    "setColor",
                                                    "setCapInsets",
                                                    "getCapInsets",
                                                    "setPreferredSize",
                                                    "new",
                                                    "new_local",
                                                    ".call",
                                                    "delete",
                                                    "getOriginalSize",
                                                    "getPreferredSize",
                                                    "getInsetLeft",
                                                    "setInsetLeft",
                                                    "getInsetTop",
                                                    "setInsetTop",
                                                    "getInsetRight",
                                                    "setInsetRight",
                                                    "getInsetBottom",
                                                    "setInsetBottom",
                                                    "visit",
                                                    "init",
                                                    "initWithBatchNode",
                                                    "initWithFile",
                                                    "initWithSpriteFrame",
                                                    "initWithSpriteFrameName",
                                                    "setOpacity"}));
    // The button's table grows beyond the 60 functions counted earlier and now includes
    // setButtonMode, getButtonMode and the script handler registrations.
    EXPECT_EQ(functionsOf("CCControlButton"), (Names{"setEnabled",
                                                     "setSelected",
                                                     "setHighlighted",
                                                     "isPushed",
                                                     "setMargins",
                                                     "create",
                                                     "getTitleForState",
                                                     "setTitleForState",
                                                     "getTitleColorForState",
                                                     "setTitleColorForState",
                                                     "getTitleLabelForState",
                                                     "setTitleLabelForState",
                                                     "setTitleTTFForState",
                                                     "getTitleTTFForState",
                                                     "setTitleTTFSizeForState",
                                                     "getTitleTTFSizeForState",
                                                     "setTitleBMFontForState",
                                                     "getTitleBMFontForState",
                                                     "getBackgroundSpriteForState",
                                                     "setBackgroundSpriteForState",
                                                     "setBackgroundSpriteFrameForState",
                                                     "registerScriptTouchHandler",
                                                     "unregisterScriptTouchHandler",
                                                     "registerScriptKeypadHandler",
                                                     "unregisterScriptKeypadHandler",
                                                     "registerScriptAccelerateHandler",
                                                     "unregisterScriptAccelerateHandler",
                                                     "setTouchEnabled",
                                                     "isTouchEnabled",
                                                     "setAccelerometerEnabled",
                                                     "isAccelerometerEnabled",
                                                     "setKeypadEnabled",
                                                     "isKeypadEnabled",
                                                     "setPreferredSize",
                                                     "setButtonMode",
                                                     "getButtonMode",
                                                     "new",
                                                     "new_local",
                                                     ".call",
                                                     "delete",
                                                     "needsLayout",
                                                     "getCurrentTitle",
                                                     "getCurrentTitleColor",
                                                     "doesAdjustBackgroundImage",
                                                     "setAdjustBackgroundImage",
                                                     "getTitleLabel",
                                                     "setTitleLabel",
                                                     "getBackgroundSprite",
                                                     "setBackgroundSprite",
                                                     "getPreferredSize",
                                                     "getZoomOnTouchDown",
                                                     "setZoomOnTouchDown",
                                                     "getLabelAnchorPoint",
                                                     "setLabelAnchorPoint",
                                                     "getOpacity",
                                                     "setOpacity",
                                                     "getTitleDispatchTable",
                                                     "setTitleDispatchTable",
                                                     "getTitleColorDispatchTable",
                                                     "setTitleColorDispatchTable",
                                                     "getTitleLabelDispatchTable",
                                                     "setTitleLabelDispatchTable",
                                                     "getBackgroundSpriteDispatchTable",
                                                     "setBackgroundSpriteDispatchTable",
                                                     "getVerticalMargin",
                                                     "getHorizontalOrigin",
                                                     "init",
                                                     "initWithLabelAndBackgroundSprite",
                                                     "initWithTitleAndFontNameAndFontSize",
                                                     "initWithBackgroundSprite",
                                                     "ccTouchBegan",
                                                     "ccTouchMoved",
                                                     "ccTouchEnded",
                                                     "ccTouchCancelled"}));
    // The bases change to CCLayer and CCNode, and every class keeps its collector; the '.get'
    // tables hold the part accessors such as __CCRGBAProtocol__, __CCNode__ and __CCLayer__, and
    // the two button modes are the numbers 1 and 2.
    ok(R"(
        assert(getmetatable(CCControl) == CCLayer and getmetatable(CCScale9Sprite) == CCNode)
        assert(getmetatable(CCControlButton) == CCControl)
        assert(rawget(CCControl, '.collector') and rawget(CCScale9Sprite, '.collector'))
        assert(rawget(CCControlButton, '.collector'))
        local get = rawget(CCControl, '.get')
        assert(get.__CCRGBAProtocol__ and rawget(CCScale9Sprite, '.get').__CCRGBAProtocol__)
        get = rawget(CCControlButton, '.get')
        assert(get.__CCNode__ and get.__CCLayer__)
        assert(CCControlButtonModeNormal == 1 and CCControlButtonModeSelect == 2)
    )");
    // Called with nil in place of a box, the accessor fails its self check and names the variable.
    EXPECT_EQ(errorOf("rawget(CCControl, '.get').__CCRGBAProtocol__(nil)"),
              "invalid 'self' in accessing variable '__CCRGBAProtocol__'");
}

TEST_F(ControlPackageTest, ColourFunctionsMoveToTheColourPartAndClassTables) {
    // The button loses getColor and setColor, which are reached through __CCRGBAProtocol__ or
    // CCLayerRGBA.setColor, and __CCLayer__ and __CCNode__ give back the button itself. The sprite
    // keeps setColor but not getColor. Changing r on a title colour read out leaves the button's
    // colour at 255. setMargins truncates toward zero, so 3.7 and -2.2 become 3 and -2, and
    // setEnabled(nil) disables.
    expectCalls({
        {"b = CCControlButton:create('Go', 'DejaVu Sans', 20) assert(b.getColor == nil and b.setColor == "
         "nil)",
         ""},
        {"assert(b.setOpacity ~= nil and b.getDisplayedOpacity == nil)", ""},
        {"CCLayerRGBA.setColor(b, ccc3(10, 20, 30)) assert(b.__CCRGBAProtocol__:getColor().g == 20)", ""},
        {"local c = b.__CCLayer__ assert(rawequal(c, b) and tolua.type(c) == 'CCControlButton')", ""},
        {"assert(rawequal(b.__CCNode__, b))", ""},
        {"s = CCScale9Sprite:create(frame9) assert(s.getColor == nil and s.setColor ~= nil)", ""},
        {"s:setColor(ccc3(1, 2, 3)) assert(s.__CCRGBAProtocol__:getColor().b == 3)", ""},
        {"assert(CCNodeRGBA.getColor(s).r == 1)", ""},
        {"CCScale9Sprite:create({})", "error in function 'create'."},
        {"assert(CCScale9Sprite:create(frame9, CCRect(0, 0, 10, 10)):getContentSize().width == 10)", ""},
        {"n = CCControlButton:create(nil, 'DejaVu Sans', 20) assert(n:getTitleForState(1):getCString() == "
         "'')",
         ""},
        {"local c = n:getTitleColorForState(1) c.r = 0 assert(n:getTitleColorForState(1).r == 255)", ""},
        {"n:setDefaultTouchPriority(-5) assert(n:getDefaultTouchPriority() == -5)", ""},
        {"n:registerScriptTouchHandler(7)", "error in function 'registerScriptTouchHandler'."},
        {"n:registerScriptKeypadHandler(nil)", "error in function 'registerScriptKeypadHandler'."},
        {"n:registerScriptKeypadHandler(function() end) n:unregisterScriptKeypadHandler()", ""},
        {"n:setMargins(3.7, -2.2) assert(n:getHorizontalOrigin() == 3 and n:getVerticalMargin() == -2)", ""},
        {"n:setEnabled(nil) assert(not n:isEnabled())", ""},
    });
}

TEST_F(ControlPackageTest, TouchHandlersModesAndPriorities) {
    ok(R"(
        events, touches = {}, {}
        button = CCControlButton:create('Play', 'DejaVu Sans', 20)
        button:setPosition(ccp(160, 240))
        assert(button:getButtonMode() == CCControlButtonModeNormal)
        button:registerScriptTouchHandler(function(phase) touches[#touches + 1] = phase return true end)
        button:addHandleOfControlEvent(function(name, sender) events[#events + 1] = 'up' end,
                                       CCControlEventTouchUpInside)
        scene:addChild(button)
    )");
    ok("assert(button:isTouchEnabled())");  // the button's init switches touch on
    // The first registration has priority 0 and lets touches through to others.
    auto* button = global<CCControlButton>("button");
    auto* handler =
        dynamic_cast<CCTargetedTouchHandler*>(m_director->getTouchDispatcher()->findHandler(button));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 0);
    EXPECT_FALSE(handler->isSwallowsTouches());
    // A refused handler leaves the earlier one in place.
    EXPECT_EQ(errorOf("button:registerScriptTouchHandler({})"),
              "error in function 'registerScriptTouchHandler'.");

    // In select mode the tap runs began and ended through the script handler, fires the up event,
    // and leaves the button highlighted.
    ok("button:setButtonMode(CCControlButtonModeSelect)");
    tapAt(160, 240);
    EXPECT_EQ(text("table.concat(touches, ',') .. '|' .. table.concat(events, ',')"), "began,ended|up");
    EXPECT_EQ(text("button:isHighlighted()"), "true");
    // One second of 1/60 frames lets the button's scale settle at 0.9 while it stays highlighted.
    for (int i = 0; i < 60; ++i)
        frame(1.0 / 60);
    EXPECT_NEAR(button->getScale(), 0.9f, 1e-3);
    ok("button:setHighlighted(false)");
    EXPECT_EQ(text("button:isHighlighted()"), "false");

    // Renewed registration with the new default priority (the handler entry's priority wins while set).
    ok("button:unregisterScriptTouchHandler() button:setDefaultTouchPriority(-5)");
    // The dispatcher is asked again, because unregistering and re-registering replace the handler
    // found earlier.
    handler = dynamic_cast<CCTargetedTouchHandler*>(m_director->getTouchDispatcher()->findHandler(button));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -5);
    EXPECT_TRUE(handler->isSwallowsTouches());
}

TEST_F(ControlPackageTest, AHandlerThatRemovesTheButtonDuringItsEventIsHarmless) {
    ok(R"(
        seen = {}
        button = CCControlButton:create('Play', 'DejaVu Sans', 20)
        button:setPosition(ccp(160, 240))
        button:registerScriptTouchHandler(function(phase) seen[#seen + 1] = phase return true end)
        button:addHandleOfControlEvent(function(name, sender)
            seen[#seen + 1] = 'down:' .. tolua.type(sender)
            button:removeFromParentAndCleanup(true)
            button = nil
            collectgarbage()
        end, CCControlEventTouchDown)
        scene:addChild(button)
    )");
    // The touch comes as separate begin, move and end calls, so the move and end arrive after the
    // TouchDown handler has removed the button and dropped the last script reference to it.
    test::TouchDriver(*m_view).begin({{1, 160, 240}});
    test::TouchDriver(*m_view).move({{1, 161, 240}});
    test::TouchDriver(*m_view).end({{1, 161, 240}});
    // A frame and then a full collection give any pending release the chance to run with the
    // button gone.
    frame();
    ok("collectgarbage()");
    // Leaving the scene unregistered it: the rest of the touch goes nowhere.
    EXPECT_EQ(text("table.concat(seen, ',')"), "began,down:CCControlButton");
    EXPECT_EQ(text("scene:getChildrenCount()"), "0");
}

}  // namespace
