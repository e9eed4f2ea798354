#include <gtest/gtest.h>

#include <string>

#include "engine/input/CCIMEDispatcher.h"
#include "tests/scripting/LuaGLSupport.h"

using namespace tessera;

namespace {

// The text field, the edit box and the boxed integer from Lua, on a 320 x 480 GL view.
class TextInputBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        ok("scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)");
    }
    void type(const std::string& text) {
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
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
    EXPECT_EQ(text("CCTextFieldTTF:textFieldWithPlaceHolder(nil, 'DejaVu Sans', 20):getPlaceHolder()"), "");
    ok(R"(g = CCTextFieldTTF:textFieldWithPlaceHolder("P", CCSize(200, 40), kCCTextAlignmentRight, "DejaVu Sans", 16))");
    EXPECT_EQ(number("g:getDimensions().width"), 200);
    EXPECT_EQ(number("g:getHorizontalAlignment()"), 2);
    EXPECT_EQ(number("g:getFontSize()"), 16);
    EXPECT_EQ(text("g:getPlaceHolder()"), "P");

    // Typing reaches the field only while it is attached; the keyboard follows.
    EXPECT_EQ(text("f:attachWithIME()"), "true");
    EXPECT_TRUE(m_view->isIMEKeyboardOpen());
    type("Ann\xC3\xA9");
    EXPECT_EQ(text("f:getString()"), "Ann\xC3\xA9");
    EXPECT_EQ(number("f:getCharCount()"), 4);
    EXPECT_EQ(text("f:detachWithIME()"), "true");
    EXPECT_FALSE(m_view->isIMEKeyboardOpen());
    EXPECT_EQ(text("f:detachWithIME()"), "false");
    type("x");
    EXPECT_EQ(text("f:getString()"), "Ann\xC3\xA9");

    // The placeholder colour comes back as a copy.
    ok("c = f:getColorSpaceHolder() f:setColorSpaceHolder(ccc3(1, 2, 3))");
    EXPECT_EQ(text("tolua.type(c)"), "ccColor3B");
    EXPECT_EQ(number("c.r"), 127);
    EXPECT_EQ(number("f:getColorSpaceHolder().b"), 3);

    ok("f:setString(nil)");
    EXPECT_EQ(text("f:getString()"), "");
    EXPECT_EQ(number("f:getCharCount()"), 0);
    ok("f:setPlaceHolder(nil)");
    EXPECT_EQ(text("f:getPlaceHolder()"), "");
    frame();

    expectCalls({
        {"CCTextFieldTTF:textFieldWithPlaceHolder('P', scene:getContentSize(), 0, 'DejaVu Sans', 16)", ""},
        {"CCTextFieldTTF:textFieldWithPlaceHolder('P', f:getColorSpaceHolder(), 0, 'DejaVu Sans', 16)",
         "#ferror in function 'textFieldWithPlaceHolder'."},
        {"CCTextFieldTTF.attachWithIME(nil)", "invalid 'self' in function 'attachWithIME'"},
        {"f:setColorSpaceHolder(nil)", "#ferror in function 'setColorSpaceHolder'."},
        {"f:getCharCount(1)", "#ferror in function 'getCharCount'."},
    });
}

TEST_F(TextInputBindingsTest, IntegerFromLua) {
    EXPECT_EQ(number("CCInteger:new(7.9):getValue()"), 7);
    EXPECT_EQ(number("CCInteger:create(-7.9):getValue()"), -7);
    EXPECT_EQ(number("CCInteger(3):getValue()"), 3);
    EXPECT_EQ(number("CCInteger:new_local(1e12):getValue()"), 2147483647);
    EXPECT_EQ(text("CCInteger.delete"), "nil");
    EXPECT_EQ(text("CCInteger.setValue"), "nil");
    // Boxed integers go into containers and come back as themselves.
    ok(R"(
        a = CCArray:create()
        a:addObject(CCInteger:create(42))
        back = tolua.cast(a:objectAtIndex(0), "CCInteger")
    )");
    EXPECT_EQ(number("back:getValue()"), 42);
    ok("owned = CCInteger:new(5) owned:release() owned = nil");
    expectCalls({
        {"CCInteger:create('x')", "#ferror in function 'create'."},
        {"CCInteger.getValue(nil)", "invalid 'self' in function 'getValue'"},
        {"CCInteger:new()", "#ferror in function 'new'."},
    });
}

}  // namespace
