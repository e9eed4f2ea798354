#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// Calls a hostile script made that once freed an object in the middle of its own call, put a foreign object
// into an engine's array, or made the host allocate without bound. Each row ran into a sanitizer report (or
// never returned) before the mend.
const std::vector<Fault> kFaults = {
    // Objects offered as their own part.
    {"AButtonThatIsItsOwnTitleLabel",
     {{"b = CCControlButton:create('x', 'DejaVu Sans', 12) b:setTitleLabel(b) assert(b:getTitleLabel() ~= b)",
       1, nullptr, "CCControlButton::setTitleLabel: refused"},
      // Nothing held the button past its frame once the link was refused.
      {"b:setTitleLabelForState(CCNode:create(), 1)", 1, "invalid 'self'", nullptr}}},
    {"TwoButtonsEachTheOthersTitleLabel",
     {{"a = CCControlButton:create('a', 'DejaVu Sans', 12) "
       "c = CCControlButton:create('c', 'DejaVu Sans', 12) "
       "a:setTitleLabel(c) c:setTitleLabel(a) assert(c:getTitleLabel() ~= a)",
       1, nullptr, "CCControlButton::setTitleLabel: refused"},
      {"a:setTitleLabelForState(CCNode:create(), 1)", 1, "invalid 'self'", nullptr}}},
    {"AnAncestorAsAStateTitleLabelOrBackground",
     {{"p = CCScale9Sprite:create(IMG) S():addChild(p) b = CCControlButton:create('x', 'DejaVu Sans', 12) "
       "p:addChild(b) b:setTitleLabelForState(p, 1) assert(b:getTitleLabelForState(1) ~= p)",
       1, nullptr, "CCControlButton::setTitleLabelForState: refused"},
      {"b:setBackgroundSpriteForState(p, 2) assert(b:getBackgroundSpriteForState(2) ~= p)", 1, nullptr,
       "CCControlButton::setBackgroundSpriteForState: refused"},
      {"b:setEnabled(false) b:needsLayout() p:removeFromParentAndCleanup(true)", 1, nullptr, nullptr}}},
    {"PartsThatDrawOrKeepTheirOwner",
     // The button keeps the timer, the timer keeps the sprite: the sprite cannot take the button as a child.
     {{"sp = CCSprite:create(IMG) t = CCProgressTimer:create(sp) "
       "b = CCControlButton:create('x', 'DejaVu Sans', 12) b:setTitleLabel(t) S():addChild(sp) "
       "sp:addChild(b) assert(b:getParent() == nil)",
       1, nullptr, "child that draws its new parent or keeps it"},
      {"q = CCProgressTimer:create(CCSprite:create(IMG)) s2 = CCSprite:create(IMG) S():addChild(s2) "
       "s2:addChild(q) q:setSprite(s2) assert(q:getSprite() ~= s2)",
       1, nullptr, "CCProgressTimer::setSprite: refused"},
      {"sl = CCControlSlider:create(IMG, IMG, IMG) s3 = CCSprite:create(IMG) S():addChild(s3) "
       "s3:addChild(sl) sl:setThumbSprite(s3) assert(sl:getThumbSprite() ~= s3) sl:setValue(0.5)",
       1, nullptr, "CCControlSlider::setThumbSprite: refused"},
      {"m = CCLayerMultiplex:create() S():addChild(m) m:addLayer(m)", 1, nullptr,
       "CCLayerMultiplex::addLayer: refused"}}},

    // Objects whose last reference a running action, a schedule or a dispatcher held.
    {"CleanupStopsTheActionsThatHeldTheNode",
     {{"n = CCNode:create() n:addChild(CCNode:create()) n:runAction(CCDelayTime:create(5))", 1, nullptr,
       nullptr},
      {"n:cleanup()", 1, nullptr, nullptr},
      {"n:getTag()", 1, "invalid 'self'", nullptr}}},
    {"MenuItemLabelSelectedStopsTheZoomThatHeldIt",
     {{"m = CCMenuItemLabel:create(CCLabelTTF:create('x', 'DejaVu Sans', 9)) m:selected()", 1, nullptr,
       nullptr},
      {"m:selected() assert(m:numberOfRunningActions() == 1)", 1, nullptr, nullptr}}},
    {"MenuItemLabelUnselectedStopsTheZoomThatHeldIt",
     {{"m = CCMenuItemLabel:create(CCLabelTTF:create('x', 'DejaVu Sans', 9)) m:selected()", 1, nullptr,
       nullptr},
      {"m:unselected() assert(m:numberOfRunningActions() == 1)", 1, nullptr, nullptr}}},
    {"MenuItemLabelActivateStopsTheZoomThatHeldIt",
     {{"m = CCMenuItemLabel:create(CCLabelTTF:create('x', 'DejaVu Sans', 9)) m:selected() "
       "tapped = 0 m:registerScriptTapHandler(function() tapped = tapped + 1 end)",
       1, nullptr, nullptr},
      {"m:activate() assert(tapped == 1)", 1, nullptr, nullptr},
      {"m:activate()", 1, "invalid 'self'", nullptr}}},
    {"ReplacingTheUpdateOfANodeOnlyItsScheduleHeld",
     {{"n = CCNode:create() n:scheduleUpdateWithPriorityLua(function() end, 0)", 1, nullptr, nullptr},
      {"n:scheduleUpdateWithPriorityLua(function() end, 1)", 1, nullptr, nullptr},
      {"n:unscheduleUpdate()", 1, nullptr, nullptr},
      {"n:getTag()", 1, "invalid 'self'", nullptr}}},
    {"EditBoxLeavingTheTouchDispatcherThatHeldIt",
     {{"b = CCEditBox:create(CCSizeMake(60, 20), CCScale9Sprite:create(IMG)) b:onEnter()", 1, nullptr,
       nullptr},
      {"b:onExit()", 1, nullptr, nullptr},
      {"b:getTag()", 1, "invalid 'self'", nullptr}}},
    {"CleanupHandlerThatReleasesTheNode",
     {{"n = CCNode:create() n:retain() n:addChild(CCNode:create()) "
       "n:registerScriptHandler(function(e) if e == 'cleanup' then n:release() end end)",
       1, nullptr, nullptr},
      {"n:cleanup()", 1, nullptr, nullptr},
      {"n:getTag()", 1, "invalid 'self'", nullptr}}},

    // Arrays the engine keeps for typed contents.
    {"AnimationFramesGivenABatchNodesSprites",
     {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) a = CCAnimation:create() a:retain() "
       "a:setFrames(b:getDescendants()) a:addSpriteFrameWithTexture(b:getTexture(), CCRectMake(0, 0, 4, 4))",
       1, nullptr, nullptr},
      {"assert(b:getDescendants():count() == 0 and a:getFrames():count() == 1) "
       "a:getFrames():addObject(CCSprite:create(IMG))",
       1, "addObject: the array keeps CCAnimationFrame objects only", nullptr},
      {"assert(a:getFrames():count() == 1) a:release()", 1, nullptr, nullptr}}},
    {"ToggleItemsGivenANodesChildren",
     {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) t = "
       "CCMenuItemToggle:create(CCMenuItemFont:create('a')) "
       "S():addChild(t) t:setSubItems(b:getChildren()) t:addSubItem(CCMenuItemFont:create('c'))",
       1, nullptr, nullptr},
      {"b:addChild(CCSprite:createWithTexture(b:getTexture()), -1) b:sortAllChildren() t:activate()", 1,
       nullptr, nullptr},
      {"assert(b:getChildrenCount() == 1 and t:getSubItems():count() == 1)", 1, nullptr, nullptr}}},
    {"MapRecordLayersChangedFromTheScript",
     {{"i = CCTMXMapInfo:formatWithXML('<map orientation=\"orthogonal\" width=\"1\" height=\"1\" "
       "tilewidth=\"8\" tileheight=\"8\"/>', '') i:retain() "
       "a = CCAnimation:create() a:setFrames(i:getLayers()) "
       "CCAnimationCache:sharedAnimationCache():addAnimation(a, 'l')",
       1, nullptr, nullptr},
      {"i:getLayers():addObject(CCSprite:create(IMG))", 1,
       "addObject: the array keeps CCTMXLayerInfo objects only", nullptr},
      {"i:getLayers():insertObject(CCNode:create(), 0)", 1,
       "insertObject: the array keeps CCTMXLayerInfo objects only", nullptr},
      {"i:startElement(nil, 'layer', 'name') CCSprite:create(IMG):setDisplayFrameWithAnimationName('l', 0) "
       "CCAnimationCache:sharedAnimationCache():removeAnimationByName('l') assert(i:getLayers():count() == "
       "1) "
       "i:release()",
       1, nullptr, "animation \"l\" has no frame 0"}}},
    {"ScriptArraySharedWithAToggle",
     {{"list = CCArray:create() list:retain() list:addObject(CCMenuItemFont:create('a')) "
       "t = CCMenuItemToggle:create(CCMenuItemFont:create('b')) m = CCMenu:create() m:addChild(t) "
       "S():addChild(m) "
       "t:setSubItems(list) list:addObject(CCMenuItemFont:create('cc')) t:setSelectedIndex(1)",
       1, nullptr, nullptr},
      {"assert(rawequal(t:getSubItems(), list) and rawequal(t:selectedItem(), list:objectAtIndex(1))) "
       "list:replaceObjectAtIndex(0, CCNode:create())",
       1, "replaceObjectAtIndex: the array keeps CCMenuItem objects only", nullptr},
      {"list:addObjectsFromArray(CCArray:createWithObject(CCString:create('x')))", 1,
       "addObjectsFromArray: the array keeps CCMenuItem objects only", nullptr},
      {"assert(list:count() == 2) m:removeFromParentAndCleanup(true) m = nil t = nil "
       "collectgarbage('collect')",
       1, nullptr, nullptr},
      {"list:addObject(CCNode:create()) assert(list:count() == 3) list:release()", 1, nullptr, nullptr}}},

    // Texts whose glyphs would need more texture memory than can be drawn.
    {"LongRichTextAtAHugeSizeIsRefusedBeforeRendering",
     {{"rt = CCRichText:create(CCSizeMake(50, 20), 'DejaVu Sans', 4000) S():addChild(rt) "
       "rt:setText(string.rep('W', 3000))",
       2, nullptr, "CCRichText: the text needs"},
      {"local s = rt:getContentSize() "
       "assert(rt:getChildrenCount() == 0 and rt:getTextWidth() == 0 and s.width == 50 and s.height == 20)",
       1, nullptr, nullptr},
      {"r2 = CCRichText:create(CCSizeMake(300, 20), 'DejaVu Sans', 40) S():addChild(r2) r2:setText('#Rold') "
       "r2:setText('#G' .. string.rep('\xE4\xB8\xAD', 60000))",
       2, nullptr, "CCRichText: the text needs"},
      {"assert(r2:getChildrenCount() == 3 and r2:getCurrentColor() == 0xFF0000)", 1, nullptr, nullptr}}},
    {"LabelTextsAndSizesPastTheBudgetKeepWhatIsShown",
     {{"l = CCLabelTTF:create('kept text', 'DejaVu Sans', 20) S():addChild(l) w = l:getContentSize().width "
       "l:setString(string.rep('W', 3000))",
       1, nullptr, "CCLabelTTF: the text needs"},
      {"l:setFontSize(4000)", 1, nullptr, "CCLabelTTF: the text needs"},
      {"l:setDimensions(CCSizeMake(100000, 100000))", 1, nullptr, "CCLabelTTF: the text needs"},
      {"local d = l:getDimensions() assert(l:getString() == 'kept text' and l:getFontSize() == 20 and "
       "d.width == 0 and d.height == 0 and l:getContentSize().width == w and w > 0)",
       1, nullptr, nullptr},
      {"tf = CCTextFieldTTF:textFieldWithPlaceHolder('name', 'DejaVu Sans', 20) S():addChild(tf) "
       "tf:setString(string.rep('\xE4\xB8\xAD', 3000)) tf:setPlaceHolder(string.rep('W', 3000))",
       1, nullptr, "CCLabelTTF: the text needs"},
      {"assert(tf:getString() == '' and tf:getPlaceHolder() == 'name' and tf:getCharCount() == 0)", 1,
       nullptr, nullptr}}},
    {"LongTextsAtOrdinarySizesStillLayOut",
     {{"rt = CCRichText:create(CCSizeMake(400, 20), 'DejaVu Sans', 12) S():addChild(rt) "
       "rt:setText(string.rep('ab ', 100) .. string.rep('\xE4\xB8\xAD', 100))",
       2, nullptr, nullptr},
      {"assert(rt:getChildrenCount() == 400 and rt:getTextWidth() == 400 and rt:getContentSize().height > "
       "60)",
       1, nullptr, nullptr},
      {"l = CCLabelTTF:create(string.rep('long text ', 300), 'DejaVu Sans', 12, CCSizeMake(300, 0), "
       "kCCTextAlignmentLeft) S():addChild(l) "
       "assert(l:getContentSize().width == 300 and l:getContentSize().height > 500)",
       1, nullptr, nullptr}}},

    // Atlases with no room.
    {"EmptyRangesOnAZeroCapacityAtlas",
     {{"a = CCTextureAtlas:create(IMG, 4) a:resizeCapacity(0) a:moveQuadsFromIndex(0, 0) "
       "a:fillWithEmptyQuadsFromIndex(0, 0) assert(a:getCapacity() == 0 and a:getTotalQuads() == 0) "
       "a:fillWithEmptyQuadsFromIndex(0, 1)",
       1, "past the capacity 0", nullptr}}},

    // Content scales and frame sizes past what the driver draws.
    {"ContentScaleMakingTheWindowLargerThanATexture",
     {{"D:setContentScaleFactor(2) assert(D:getContentScaleFactor() == 2) D:setContentScaleFactor(32)", 1,
       nullptr, "CCDirector::setContentScaleFactor: refused a window of 10240 x 15360 pixels"},
      {"D:setContentScaleFactor(0 / 0) assert(D:getContentScaleFactor() == 2) D:setContentScaleFactor(1) "
       "D:replaceScene(CCTransitionProgressRadialCW:create(0.05, CCScene:create()))",
       8, nullptr, nullptr},
      {"assert(D:getWinSizeInPixels().width == 320 and tolua.type(S()) == 'CCScene')", 1, nullptr, nullptr}}},
    {"FrameSizeLargerThanATextureOrSixtyFourMegapixels",
     {{"v = D:getOpenGLView() v:setFrameSize(100000, 480)", 1, nullptr,
       "CCEGLView::setFrameSize: refused a window of 100000 x 480 pixels"},
      {"v:setFrameSize(9000, 9000)", 1, nullptr, "refused a window of 9000 x 9000 pixels"},
      {"assert(v:getFrameSize().width == 320 and v:getFrameSize().height == 480)", 1, nullptr, nullptr}}},
};

// Globals for the scripts: S() the running scene, D the director, IMG a loadable 16 x 8 image.
class HostileCallFaultsTest : public test::OwnershipFaultRowTest<Fault> {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 16, 8, rgba));
        setString("IMG", folder.writeScrambled("image.png", folder.read("plain.png")));
        luaopen_CCScrollView(L);
        luaopen_CCRichText(L);
        ok("function S() return CCDirector:sharedDirector():getRunningScene() end "
           "D = CCDirector:sharedDirector() D:runWithScene(CCScene:create())");
        frame();
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }

    test::TempFolder folder;
};

TEST_P(HostileCallFaultsTest, EndsInAnErrorOrALogLineAndTheFramesGoOn) { expectSteps(GetParam().steps); }

INSTANTIATE_TEST_SUITE_P(Hostile, HostileCallFaultsTest, testing::ValuesIn(kFaults), test::RowName());

}  // namespace
