/*
 * Runs Lua scripts against menu items, controls and scroll views, each row a list of
 * test::ScriptStep handed to the shared expectSteps. SetUp writes a scrambled 16 x 8 white image
 * and keeps its path in IMG. It also opens the scroll view bindings, points file lookups at the
 * sample game's resources and starts a scene. As the rows use them, a step holds Lua code and a
 * frame count, then error text and log text, each left null when not looked for. TearDown clears
 * the sprite frame and texture caches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/OwnershipFaultRows.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

using Step = test::ScriptStep;
using Fault = test::ScriptFault;

// Menus, controls and the scroll view once kept objects they did not hold, freed themselves in the middle
// of their own calls, or followed themselves without end. Each row ran into a sanitizer report (or never
// returned) before the engine held what it uses.
const std::vector<Fault> kFaults = {
    {"ButtonMarginsNearTheIntRange",
     {{"b = CCControlButton:create('fz', 'DejaVu Sans', 12) S():addChild(b) b:setMargins(-2147483648, 4)", 1,
       nullptr, nullptr},
      {"assert(b:getHorizontalOrigin() == -2147483648 and b:getVerticalMargin() == 4) "
       "b:setMargins(2147483647, 2147483647) local s = b:getContentSize() assert(s.width == s.width)",
       1, nullptr, nullptr}}},
    {"ColourPickerSpritesTheSheetRefused",
     {{"CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFrame("
       "CCSpriteFrame:create(IMG, CCRectMake(0, 0, 8, 8)), 'colourPicker.png') "
       "cp = CCControlColourPicker:create() cp:retain()",
       1, nullptr, "the target refused the sprite \"colourPicker.png\""},
      {"cp:setEnabled(false) cp:setColor(ccc3(0, 0, 255)) S():addChild(cp) cp:release()", 1, nullptr,
       nullptr}}},
    {"ScrollViewAsItsOwnContainer",
     {{"sv = CCScrollView:create(CCSizeMake(50, 50)) S():addChild(sv) sv:setContainer(sv)", 1, nullptr,
       "refused a container that leads back to the view"},
      {"local s = sv:getContentSize() assert(sv:getContainer() ~= sv and s.width == s.width)", 1, nullptr,
       nullptr}}},
    {"ScrollViewWithAnAncestorAsContainer",
     {{"p = CCNode:create() S():addChild(p) sv = CCScrollView:create(CCSizeMake(50, 50)) p:addChild(sv) "
       "sv:setContainer(p)",
       1, nullptr, "refused a container that leads back to the view"},
      {"assert(p:getParent() == S() and sv:getParent() == p and sv:getContainer() ~= p)", 1, nullptr,
       nullptr}}},
    {"ScrollViewsContainingEachOther",
     {{"a = CCScrollView:create(CCSizeMake(50, 50)) b = CCScrollView:create(CCSizeMake(40, 40)) "
       "S():addChild(a) "
       "a:setContainer(b) b:removeFromParentAndCleanup(false) b:setContainer(a)",
       1, nullptr, "refused a container that leads back to the view"},
      {"local s = a:getContentSize() assert(a:getContainer() == b and b:getContainer() ~= a)", 1, nullptr,
       nullptr}}},
    {"MenuItemLabelTakenOutOfItsChildren",
     {{"it = CCMenuItemLabel:create(CCLabelTTF:create('x', 'DejaVu Sans', 9)) it:retain() "
       "it:removeAllChildrenWithCleanup(true)",
       1, nullptr, nullptr},
      {"assert(tolua.cast(it:getLabel(), 'CCLabelTTF'):getString() == 'x') it:setEnabled(false) "
       "it:setString('y') it:setLabel(it:getLabel()) assert(it:getChildrenCount() == 1) it:release()",
       1, nullptr, nullptr}}},
    {"MenuItemSpriteImagesTakenOutOfItsChildren",
     {{"ms = CCMenuItemSprite:create(CCSprite:create(IMG), CCSprite:create(IMG), CCSprite:create(IMG)) "
       "ms:retain() ms:removeAllChildrenWithCleanup(true)",
       1, nullptr, nullptr},
      {"ms:setEnabled(false) ms:selected() ms:unselected() "
       "assert(ms:getNormalImage():getContentSize().width == 16) ms:release()",
       1, nullptr, nullptr}}},
    {"SwitchLeavingTheDispatcherThatHeldItLast",
     {{"sw = CCControlSwitch:create(CCSprite:create(IMG), CCSprite:create(IMG), CCSprite:create(IMG), "
       "CCSprite:create(IMG)) sw:onEnter()",
       1, nullptr, nullptr},
      {"sw:onExit()", 1, nullptr, nullptr},
      {"sw:isOn()", 1, "invalid 'self' in function 'isOn'", nullptr}}},
    {"SwitchChangingPriorityWhileTheDispatcherHeldItLast",
     {{"sw = CCControlSwitch:create(CCSprite:create(IMG), CCSprite:create(IMG), CCSprite:create(IMG), "
       "CCSprite:create(IMG)) sw:onEnter()",
       1, nullptr, nullptr},
      {"sw:setTouchPriority(5)", 1, nullptr, nullptr},
      {"assert(sw:getTouchPriority() == 5) sw:onExit()", 1, nullptr, nullptr}}},
    {"ButtonRenewingItsRegistrationWhileTheDispatcherHeldItLast",
     {{"c = CCControlButton:create('fz', 'DejaVu Sans', 12) c:setKeypadEnabled(true) c:onEnter()", 1, nullptr,
       nullptr},
      {"c:setTouchMode(kCCTouchesOneByOne) c:setTouchPriority(3) assert(c:getTouchPriority() == 3) "
       "c:onExit()",
       1, nullptr, nullptr},
      {"c:isPushed()", 1, "invalid 'self' in function 'isPushed'", nullptr}}},
};

// Globals for the scripts: S() the running scene, IMG a loadable 16 x 8 image. The colour picker's sheet
// comes from the sample game's resources.
class OwnershipFaultsUiTest : public test::OwnershipFaultRowTest<Fault> {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // 16 x 8 pixels of four bytes each, all 255, which is opaque white. The 16 is the width
        // MenuItemSpriteImagesTakenOutOfItsChildren asserts on its normal image.
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        // The setup stops here if the PNG cannot be written, since every row loads IMG.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 16, 8, rgba));
        // Scripts load the scrambled copy: IMG holds the path that writeScrambled returns, not
        // plain.png's.
        setString("IMG", folder.writeScrambled("image.png", folder.read("plain.png")));
        // Registers CCScrollView in this Lua state for the scroll view rows.
        luaopen_CCScrollView(L);
        // The search paths are replaced by the sample game's pkres folder, where the colour picker
        // looks up its sheet.
        CCFileUtils::sharedFileUtils()->setSearchPaths({std::string(TESSERA_SAMPLE_GAME) + "/pkres/"});
        // S() is defined in the same chunk that starts the first scene.
        ok("function S() return CCDirector:sharedDirector():getRunningScene() end "
           "CCDirector:sharedDirector():runWithScene(CCScene:create())");
        frame();
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        // Sprite frames a row adds, such as colourPicker.png, are dropped after the base teardown
        // so they do not carry into the next test.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        // Textures loaded from this test's folder go with it.
        CCTextureCache::purgeSharedTextureCache();
    }

    // Holds plain.png and its scrambled copy image.png for one test.
    test::TempFolder folder;
};

// Every check of a row, its errors, log lines and frames, is made by the shared expectSteps.
TEST_P(OwnershipFaultsUiTest, EndsInAnErrorOrALogLineAndTheFramesGoOn) { expectSteps(GetParam().steps); }

// test::RowName supplies the instance names.
INSTANTIATE_TEST_SUITE_P(Ui, OwnershipFaultsUiTest, testing::ValuesIn(kFaults), test::RowName());

}  // namespace
