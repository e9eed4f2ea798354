/*
 * Drives the text field, edit box and boxed integer bindings from Lua on a GL view. A scene is run
 * in SetUp, and nodes the scripts make are added to its `scene` global. Typing is simulated two
 * ways: `type` sends text through the shared IME dispatcher to whichever delegate is attached, and
 * for an edit box `makeBox` reaches the native text field behind the box's iOS implementation so
 * `insertText` and `resignFirstResponder` can be called on it directly. Script handlers record
 * events in the Lua table `seen`, which `seen()` joins with commas for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/CCIMEDispatcher.h"
#include "engine/ui/CCEditBox.h"
#include "platform/CCEditBoxImplIOS.h"
#include "platform/EditBoxImplIOS.h"
#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/LuaGLSupport.h"

using namespace tessera;

namespace {

// The text field, the edit box and the boxed integer from Lua, on a 320 x 480 GL view.
class TextInputBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // Scripts add their nodes to this `scene` global, so the scene must be running before any
        // test body.
        ok("scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)");
    }
    void type(const std::string& text) {
        // Only a delegate that has attached with the IME receives this text; when none is attached
        // it goes nowhere.
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
    // An edit box made from Lua in the global `box`, with a recorder of both script paths in `seen`.
    void makeBox() {
        ok(R"(
            seen = {}
            box = CCEditBox:create(CCSize(200, 40), CCScale9Sprite:create())
            box:setPosition(CCPoint(160, 300))
            scene:addChild(box)
        )");
        // `global` reads the Lua global back as a C++ pointer; a null here means the script did
        // not create the box.
        auto* editBox = global<extension::CCEditBox>("box");
        ASSERT_NE(editBox, nullptr);
        // The native field is reachable only through the iOS implementation, so any other
        // implementation fails the test here.
        auto* impl = dynamic_cast<extension::CCEditBoxImplIOS*>(editBox->getImpl());
        ASSERT_NE(impl, nullptr);
        // Kept as a raw pointer into the box's implementation; it is valid only while `box` lives,
        // and stays null until makeBox has run.
        field = &impl->systemControl()->textField().field();
    }
    std::string seen() { return text("table.concat(seen, ',')"); }

    host::NativeTextField* field = nullptr;
};

TEST_F(TextInputBindingsTest, TextFieldFromLua) {
    ok(R"(
        f = CCTextFieldTTF:textFieldWithPlaceHolder("Your name", "DejaVu Sans", 20)
        f:setPosition(CCPoint(160, 240))
        scene:addChild(f)
    )");
    EXPECT_EQ(text("tolua.type(f)"), "CCTextFieldTTF");
    EXPECT_EQ(text("f:getString()"), "");
    EXPECT_EQ(text("f:getPlaceHolder()"), "Your name");
    EXPECT_EQ(number("f:getCharCount()"), 0);
    // A nil placeholder is accepted and stored as the empty string.
    EXPECT_EQ(text("CCTextFieldTTF:textFieldWithPlaceHolder(nil, 'DejaVu Sans', 20):getPlaceHolder()"), "");
    // The overload with dimensions and alignment; kCCTextAlignmentRight reads back as 2.
    ok(R"(g = CCTextFieldTTF:textFieldWithPlaceHolder("P", CCSize(200, 40), kCCTextAlignmentRight, "DejaVu Sans", 16))");
    EXPECT_EQ(number("g:getDimensions().width"), 200);
    EXPECT_EQ(number("g:getHorizontalAlignment()"), 2);
    EXPECT_EQ(number("g:getFontSize()"), 16);
    EXPECT_EQ(text("g:getPlaceHolder()"), "P");

    // Typing reaches the field only while it is attached; the keyboard follows.
    EXPECT_EQ(text("f:attachWithIME()"), "true");
    EXPECT_TRUE(m_view->isIMEKeyboardOpen());
    // The last two bytes of the typed string form one UTF-8 character, so five bytes give a
    // character count of 4.
    type("Ann\xC3\xA9");
    EXPECT_EQ(text("f:getString()"), "Ann\xC3\xA9");
    EXPECT_EQ(number("f:getCharCount()"), 4);
    EXPECT_EQ(text("f:detachWithIME()"), "true");
    EXPECT_FALSE(m_view->isIMEKeyboardOpen());
    // A second detach returns false, since the field is no longer attached.
    EXPECT_EQ(text("f:detachWithIME()"), "false");
    type("x");
    // Text typed after the detach does not change the string.
    EXPECT_EQ(text("f:getString()"), "Ann\xC3\xA9");

    // The placeholder colour comes back as a copy.
    ok("c = f:getColorSpaceHolder() f:setColorSpaceHolder(ccc3(1, 2, 3))");
    EXPECT_EQ(text("tolua.type(c)"), "ccColor3B");
    // `c` was fetched before the setter and keeps the earlier red component, 127, while the field
    // now holds 1, 2, 3.
    EXPECT_EQ(number("c.r"), 127);
    EXPECT_EQ(number("f:getColorSpaceHolder().b"), 3);

    // Nil clears the string to empty and the count to 0 rather than raising.
    ok("f:setString(nil)");
    EXPECT_EQ(text("f:getString()"), "");
    EXPECT_EQ(number("f:getCharCount()"), 0);
    ok("f:setPlaceHolder(nil)");
    EXPECT_EQ(text("f:getPlaceHolder()"), "");
    frame();

    // A size from the scene is accepted, but a colour and a size taken from a frame's
    // getOriginalSize are refused in the same slot; nil self and extra arguments are refused by
    // the binding.
    expectCalls({
        {"CCTextFieldTTF:textFieldWithPlaceHolder('P', scene:getContentSize(), 0, 'DejaVu Sans', 16)", ""},
        {"CCTextFieldTTF:textFieldWithPlaceHolder('P', f:getColorSpaceHolder(), 0, 'DejaVu Sans', 16)",
         "error in function 'textFieldWithPlaceHolder'."},
        {"fr = CCSpriteFrame:createWithTexture(CCRenderTexture:create(4, 4):getSprite():getTexture(), "
         "CCRect(0, 0, 4, 4))",
         ""},
        {"CCTextFieldTTF:textFieldWithPlaceHolder('P', fr:getOriginalSize(), 0, 'DejaVu Sans', 16)",
         "error in function 'textFieldWithPlaceHolder'."},
        {"CCTextFieldTTF.attachWithIME(nil)", "invalid 'self' in function 'attachWithIME'"},
        {"f:setColorSpaceHolder(nil)", "error in function 'setColorSpaceHolder'."},
        {"f:getCharCount(1)", "error in function 'getCharCount'."},
    });
}

TEST_F(TextInputBindingsTest, IntegerFromLua) {
    // Fractional values are truncated toward zero: 7.9 gives 7 and -7.9 gives -7.
    EXPECT_EQ(number("CCInteger:new(7.9):getValue()"), 7);
    EXPECT_EQ(number("CCInteger:create(-7.9):getValue()"), -7);
    EXPECT_EQ(number("CCInteger(3):getValue()"), 3);
    // A value beyond the integer range is clamped to 2147483647.
    EXPECT_EQ(number("CCInteger:new_local(1e12):getValue()"), 2147483647);
    // The class exposes neither a destructor nor a setter to scripts.
    EXPECT_EQ(text("CCInteger.delete"), "nil");
    EXPECT_EQ(text("CCInteger.setValue"), "nil");
    // Boxed integers go into containers and come back as themselves.
    ok(R"(
        a = CCArray:create()
        a:addObject(CCInteger:create(42))
        back = tolua.cast(a:objectAtIndex(0), "CCInteger")
    )");
    EXPECT_EQ(number("back:getValue()"), 42);
    // An object from `new` is owned by the script, which releases it itself.
    ok("owned = CCInteger:new(5) owned:release() owned = nil");
    expectCalls({
        {"CCInteger:create('x')", "error in function 'create'."},
        {"CCInteger.getValue(nil)", "invalid 'self' in function 'getValue'"},
        {"CCInteger:new()", "error in function 'new'."},
    });
}

TEST_F(TextInputBindingsTest, EditBoxOfTheMainPackage) {
    // Each constant is compared as text against the number it must hold.
    const char* constants[][2] = {
        {"kKeyboardReturnTypeDefault", "0"}, {"kKeyboardReturnTypeGo", "4"},
        {"kEditBoxInputModeAny", "0"},       {"kEditBoxInputModeSingleLine", "6"},
        {"kEditBoxInputFlagPassword", "0"},  {"kEditBoxInputFlagInitialCapsAllCharacters", "4"}};
    for (const auto& c : constants)
        EXPECT_EQ(text(c[0]), c[1]) << c[0];
    makeBox();
    EXPECT_EQ(text("tolua.type(box)"), "CCEditBox");
    // Before the edit box package is opened, lookups fall through to the button class's functions.
    EXPECT_EQ(text("type(box.setTitleForState)"), "function")
        << "the button's functions before the own package";
    EXPECT_EQ(text("box:getText()"), "");
    EXPECT_EQ(number("box:getMaxLength()"), 0);
    // 12.9 is truncated to 12, and the nil text and nil placeholder leave "hello" and "who?" in
    // place.
    ok("box:setMaxLength(12.9) box:setText('hello') box:setText(nil) box:setPlaceHolder('who?') "
       "box:setPlaceHolder(nil)");
    EXPECT_EQ(number("box:getMaxLength()"), 12);
    EXPECT_EQ(text("box:getText()"), "hello");
    EXPECT_EQ(text("box:getPlaceHolder()"), "who?");
    EXPECT_EQ(text("CCEditBox:new():getText()"), "");
    EXPECT_EQ(text("CCEditBox:new_local():getMaxLength()"), "0");
    ok("box:setFont('DejaVu Sans', 18.7) box:setFontColor(ccc3(1, 2, 3)) box:setPlaceholderFontColor(ccc3(4, "
       "5, 6))");
    // 18.7 reaches the native field as 18.
    EXPECT_EQ(field->fontSize(), 18.0f) << "no GL view scale, no retina: the size as given, truncated";

    // Named events; a second handler replaces the first.
    ok(R"lua(
        box:registerScriptEditBoxHandler(function(name, sender) table.insert(seen, "first " .. name) end)
        box:registerScriptEditBoxHandler(function(name, sender)
            table.insert(seen, name .. (rawequal(sender, box) and "" or " (another sender)"))
        end)
    )lua");
    // A registered handler is reported as a positive reference.
    EXPECT_GT(number("box:getScriptEditBoxHandler()"), 0);
    // Starts editing, so the typed "a" and the newline produce began, changed, ended and return in
    // that order; only the second handler records, since it replaced the first.
    ok("box:touchDownAction(nil, 0)");
    field->insertText("a");
    field->insertText("\n");
    EXPECT_EQ(seen(), "began,changed,ended,return");
    // The newline ends the editing and is not added to the text.
    EXPECT_EQ(text("box:getText()"), "helloa");
    ok("box:unregisterScriptEditBoxHandler()");
    // After unregistering, the reference reads 0.
    EXPECT_EQ(number("box:getScriptEditBoxHandler()"), 0);

    expectCalls(
        {
            {"CCEditBox:create(CCSize(10, 10), nil)", "error in function 'create'."},
            {"CCEditBox:create(nil, CCScale9Sprite:create())", "error in function 'create'."},
            {"box:setFont(nil, 12)", "error in function 'setFont'."},
            {"box:setPlaceholderFontName(nil)", "error in function 'setPlaceholderFontName'."},
            {"box:registerScriptEditBoxHandler(nil)", "error in function 'registerScriptEditBoxHandler'."},
            {"box:setFontColor(nil)", "error in function 'setFontColor'."},
            {"CCEditBox.getText(nil)", "invalid 'self' in function 'getText'"},
            {"box:setPosition(CCPoint(10, 10)) box:setContentSize(CCSize(50, 20)) "
             "box:setAnchorPoint(CCPoint(0, 0))",
             ""},
            {"box:setVisible(false) box:visit() box:setVisible(true)", ""},
        },
        1.0 / 60);
}

TEST_F(TextInputBindingsTest, EditBoxPackageRebasesTheClassAndSendsCodes) {
    makeBox();
    // Opening the package again rebases the class; lua_settop clears whatever the open call left
    // on the stack.
    luaopen_CCEditBox(L);
    lua_settop(L, 0);
    // The three code constants are 0, 1 and 2, concatenated as "012".
    EXPECT_EQ(text("kEditBoxTextChange .. kEditBoxDigBegin .. kEditBoxReturn"), "012");
    EXPECT_EQ(text("box.setTitleForState"), "nil") << "the button's table is off the lookup path";
    EXPECT_EQ(text("box.setEnabled"), "nil");
    EXPECT_EQ(
        text("type(box.setPosition) .. type(box.registerScriptEditBoxHandler) .. type(box.getChildren)"),
        "functionfunctionfunction");
    // The old base table is replaced by a field holding the box itself, typed as CCEditBox.
    EXPECT_EQ(text("rawequal(box.__CCControlButton__, box)"), "true");
    EXPECT_EQ(text("tolua.type(box.__CCControlButton__)"), "CCEditBox");
    EXPECT_EQ(text("tolua.type(box.__CCIMEDelegate__)"), "CCIMEDelegate");
    // Still a button in argument checks.
    ok("CCControlButton.setTitleForState(box, CCString:create('t'), CCControlStateNormal)");

    // The second code handler replaces the first, so no "old" entry appears; the named handler
    // runs beside it.
    ok(R"(
        box:registerScriptEditHandler(function(code) table.insert(seen, "old " .. code) end)
        box:registerScriptEditHandler(function(code, extra) table.insert(seen, code .. (extra and "+" or "")) end)
        box:registerScriptEditBoxHandler(function(name) table.insert(seen, name) end)
    )");
    EXPECT_EQ(errorOf("box:registerScriptEditHandler(42)"), "error in function 'registerScriptEditHandler'.");
    ok("box:touchDownAction(box, 0)");
    field->insertText("z");
    field->insertText("\n");
    // The code handler runs with 1 before "began", with 0 before "changed", and with 2 after
    // "return"; no extra argument arrives, so no "+" is added.
    EXPECT_EQ(seen(), "1,began,0,changed,ended,return,2");
    // Ending the editing any other way sends no code.
    ok("seen = {} box:touchDownAction(nil, 0)");
    field->resignFirstResponder();
    // Resigning ends the editing without the return key, so "ended" and "return" arrive but no
    // code 2.
    EXPECT_EQ(seen(), "1,began,ended,return");
    ok("box:unregisterScriptEditHandler() seen = {} box:touchDownAction(nil, 0)");
    field->insertText("y");
    // With the code handler gone only named events are recorded.
    EXPECT_EQ(seen(), "began,changed");
    // The box created by makeBox in this test received "z" and then "y"; the earlier newline was
    // not kept.
    EXPECT_EQ(text("box:getText()"), "zy");
    expectCalls({
        {"CCEditBox:create(CCSize(10, 10), nil)", "error in function 'create'."},
        {"CCEditBox.setText(nil, 'x')", "invalid 'self' in function 'setText'"},
        {"box:setMaxLength('many')", "error in function 'setMaxLength'."},
        {"box:setText(nil)", ""},
    });
}

}  // namespace
