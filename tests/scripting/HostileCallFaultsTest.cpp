/*
 * Replays scripts that misuse the engine from Lua, one parameterized test per row of kFaults, each
 * row a named list of steps. A step carries a script, a count, and optionally the text an error
 * must contain and the text a log line must contain. The steps go to expectSteps in their listed
 * order, and later steps read the globals (b, n, l, m and others) that earlier ones set. The rows
 * cover objects handed in as their own parts or ancestors, objects whose last holder lets go
 * mid-call, foreign contents in engine arrays, texts and windows too large to draw, numbers past
 * an int's range, and atlases without a texture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "scripting/bindings/MainPackage.h"
#include "scripting/lua_struct.h"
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
    {"ButtonReinitialisedWhileOnlyItsZoomHoldsIt",
     {{"b = CCControlButton:create('x', 'DejaVu Sans', 12) S():addChild(b) b:setHighlighted(true) "
       "b:removeFromParentAndCleanup(false)",
       1, nullptr, nullptr},
      // Leaving the highlight stops the zoom, the button's last holder, in the middle of the init.
      {"assert(b:initWithTitleAndFontNameAndFontSize('y', 'DejaVu Sans', 12))", 1, nullptr, nullptr},
      {"b:getTag()", 1, "invalid 'self'", nullptr},
      {"c = CCControlButton:create('x', 'DejaVu Sans', 12) S():addChild(c) c:setHighlighted(true) "
       "c:removeFromParentAndCleanup(false)",
       1, nullptr, nullptr},
      {"assert(CCControl.init(c))", 1, nullptr, nullptr},
      {"c:getTag()", 1, "invalid 'self'", nullptr}}},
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

    // Objects outside the engine kept without being held.
    {"EditBoxWhoseLabelsAScriptRemoved",
     {{"b = CCEditBox:create(CCSizeMake(100, 20), CCScale9Sprite:create(IMG)) b:retain() S():addChild(b) "
       "b:setText('hi')",
       1, nullptr, nullptr},
      {"b:removeAllChildrenWithCleanup(true)", 1, nullptr, nullptr},
      // The box keeps working on labels it still holds; the removed ones are not drawn again.
      {"b:setFont('a', 10) b:setText('abc') assert(b:getText() == 'abc') "
       "b:setContentSize(CCSizeMake(120, 30)) b:setPlaceHolder('p') b:setFontColor(ccc3(1, 2, 3)) "
       "b:setPlaceholderFontColor(ccc3(4, 5, 6)) b:onExit() b:onEnter() b:setText('') "
       "assert(b:getChildrenCount() == 0)",
       3, nullptr, nullptr},
      {"assert(b:getChildrenCount() == 0 and b:getText() == '') b:release()", 1, nullptr, nullptr}}},
    // The font size saturates at the largest int, for which no font is made: the labels show nothing.
    {"EditBoxTallerThanAnIntFontSize",
     {{"h = CCEditBox:create(CCSizeMake(100, 2^32), CCScale9Sprite:create(IMG)) S():addChild(h) "
       "h:setText('x') assert(h:getText() == 'x')",
       2, nullptr, "no font for size 2147483647"},
      {"h:setFont('a', 10) h:setText('y') assert(h:getText() == 'y') h:removeFromParentAndCleanup(true)", 1,
       nullptr, nullptr}}},

    // Numbers out of an integer's range: the director, the views, input, scripting and the platform.
    {"DesignSizesViewportsAndScissorsPastAnInt",
     {{"v = D:getOpenGLView() v:setDesignResolutionSize(0 / 0, 1 / 0, 99)", 1, nullptr,
       "CCEGLView::setDesignResolutionSize: refused a design size of"},
      // A design a hair tall at a fixed height puts its one point of width 4.8e32 pixels wide.
      {"v:setDesignResolutionSize(320, 1e-30, 3)", 1, nullptr,
       "CCEGLView::setDesignResolutionSize: refused a window of"},
      {"v:setDesignResolutionSize(1e30, 480, 0)", 1, nullptr,
       "CCEGLView::setDesignResolutionSize: refused a window of"},
      {"assert(v:getDesignResolutionSize().width == 320 and v:getScaleX() == 1) "
       "assert(D:getWinSize().height == 480) v:setViewPortInPoints(0, 0, 1e30, 0 / 0)",
       1, nullptr, "CCEGLView::setViewPortInPoints: refused"},
      {"v:setScissorInPoints(-1 / 0, 0, 10, 10)", 1, nullptr, "CCEGLView::setScissorInPoints: refused"},
      // A scroll view clips to its frame in pixels; far off, that frame leaves an int's range.
      {"sv = CCScrollView:create(CCSizeMake(100, 100)) sv:setPosition(1e30, 0) S():addChild(sv)", 2, nullptr,
       "CCEGLView::setScissorInPoints: refused"},
      {"sv:setPosition(0, 0) sv:setViewSize(CCSizeMake(0 / 0, 1e30)) S():addChild(CCScrollView:create("
       "CCSizeMake(0 / 0, 1e30)))",
       2, nullptr, nullptr},
      // The view still maps design points to pixels one to one.
      {"v:setViewPortInPoints(1, 2, 30, 40) v:setDesignResolutionSize(160, 240, 2) "
       "assert(v:getScaleX() == 2 and D:getWinSize().width == 160) v:setDesignResolutionSize(320, 480, 2)",
       1, nullptr, nullptr}}},
    {"StructUnpackStartsThatWouldWrapThePosition",
     {{"struct.unpack('b', 'abc', -2^63)", 1, "data string too short", nullptr},
      {"struct.unpack('bc0', '\\127AB', 2^63)", 1, "data string too short", nullptr},
      {"local v, n = struct.unpack('b', 'abc', 3) assert(v == 99 and n == 4)", 1, nullptr, nullptr}}},

    // Numbers out of an integer's range: drawing, textures and text.
    {"AtlasGridOfATextureAtAVanishingContentScale",
     // The texture's size in points is infinite or past any int once divided by such a scale.
     {{"for _, f in ipairs({0, 1e-30}) do D:setContentScaleFactor(f) "
       "a = CCAtlasNode:create(IMG, 4, 4, 2) D:setContentScaleFactor(1) assert(a) S():addChild(a) end",
       2, nullptr, nullptr}}},
    {"StreakSampleAlphaFromAnInfiniteOrNaNFade",
     // A fade of 1e-40 s fades at an infinite rate: a frame of no time makes the samples NaN.
     {{"m = CCMotionStreak:create(1e-40, 1, 4, ccc3(255, 255, 255), IMG) S():addChild(m) "
       "m:setPosition(ccp(5, 5)) D:getScheduler():setTimeScale(0)",
       2, nullptr, nullptr},
      {"D:getScheduler():setTimeScale(1) n = CCMotionStreak:create(1, 1, 4, ccc3(255, 255, 255), IMG) "
       "S():addChild(n) n:setPosition(ccp(10, 0))",
       1, nullptr, nullptr},
      // A time scale running backwards or NaN brightens the samples past any alpha, or makes them NaN.
      {"n:setPosition(ccp(20, 0)) D:getScheduler():setTimeScale(-1e30)", 1, nullptr, nullptr},
      {"n:setPosition(ccp(30, 0)) D:getScheduler():setTimeScale(0 / 0)", 1, nullptr, nullptr},
      {"D:getScheduler():setTimeScale(1) n:setPosition(ccp(40, 0))", 2, nullptr, nullptr}}},
    {"TextLineWiderThanTheIntRangeIsRefusedNotWrappedToAnEmptyBitmap",
     {{"l = CCLabelTTF:create('kept', 'DejaVu Sans', 900) S():addChild(l) w = l:getContentSize().width "
       "l:setString(string.rep('W', 2500000))",
       1, nullptr, "CCLabelTTF: the text needs"},
      {"assert(l:getString() == 'kept' and l:getContentSize().width == w and w > 0)", 1, nullptr, nullptr}}},
    {"BitmapFontFileNumbersAtTheIntBoundsPlaceGlyphsFarOff",
     {{"local f = io.open(IMG:match('(.*/)') .. 'far.fnt', 'w') "
       "f:write('info face=\"Far\" size=8\\ncommon lineHeight=2147483647 base=8\\npage id=0 "
       "file=\"image.png\"\\n"
       "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=-2147483648 xadvance=2147483647 page=0\\n"
       "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\\n"
       "kerning first=65 second=66 amount=2147483647\\n') f:close() "
       "b = CCLabelBMFont:create('AB', IMG:match('(.*/)') .. 'far.fnt') S():addChild(b)",
       1, nullptr, nullptr},
      {"local a, z = b:getChildByTag(0), b:getChildByTag(1) "
       "assert(a:getPositionX() == 4 and a:getPositionY() > 2^31 and z:getPositionX() > 2^31 and "
       "b:getContentSize().height == 2^31)",
       1, nullptr, nullptr}}},

    // Numbers out of an integer's range: menus, controls, scroll views and the other widgets.
    {"MenuAlignedAroundAnItemOfAnyHugeSize",
     {{"m = CCMenu:create() S():addChild(m) i = CCMenuItemImage:create(IMG, IMG) m:addChild(i) "
       "j = CCMenuItemImage:create(IMG, IMG) m:addChild(j) a = CCArray:create() "
       "a:addObject(CCInteger:create(1)) a:addObject(CCInteger:create(-1)) "
       "i:setContentSize(CCSizeMake(1e30, 1e30)) m:alignItemsInRowsWithArray(a) "
       "assert(math.abs(i:getPositionX()) < 2^31 and math.abs(i:getPositionY()) < 2^31) "
       "m:alignItemsInColumnsWithArray(a)",
       1, nullptr, nullptr},
      {"for _, v in ipairs({-1e30, 0/0, 1/0}) do i:setContentSize(CCSizeMake(v, v)) "
       "m:alignItemsInRowsWithArray(a) m:alignItemsInColumnsWithArray(a) end "
       "m:alignItemsVerticallyWithPadding(0/0) m:alignItemsHorizontallyWithPadding(-1/0)",
       2, nullptr, nullptr}}},
    {"SwitchWhoseMaskIsTooLargeForARenderTexture",
     // A content scale near zero makes a 16 x 8 pixel mask billions of points wide.
     {{"D:setContentScaleFactor(1e-9) local i = CCSprite:create(IMG) "
       "sw = CCControlSwitch:create(i, CCSprite:create(IMG), CCSprite:create(IMG), CCSprite:create(IMG)) "
       "D:setContentScaleFactor(1) S():addChild(sw)",
       2, nullptr, "CCControlSwitchSprite::needsLayout: refused a mask of"},
      {"sw:setOn(false, false) assert(not sw:isOn())", 2, nullptr, nullptr}}},
    {"ColourPickerWithAHugeOrUndefinedBackgroundFrame",
     {{"CCFileUtils:sharedFileUtils():addSearchPath('" TESSERA_SAMPLE_GAME "/pkres/') "
       "local t = CCControlColourPicker:create():getBackground():getTexture() "
       "local fc = CCSpriteFrameCache:sharedSpriteFrameCache() "
       "for _, v in ipairs({1e30, 0/0}) do fc:addSpriteFrame(CCSpriteFrame:createWithTexture(t, "
       "CCRectMake(0, 0, 8, 8), false, CCPointMake(0, 0), CCSizeMake(v, v)), 'colourPickerBackground.png') "
       "local p = CCControlColourPicker:create() S():addChild(p) p:setColor(ccc3(10, 200, 30)) end "
       "CCFileUtils:sharedFileUtils():delSearchPath('" TESSERA_SAMPLE_GAME "/pkres/')",
       2, nullptr, nullptr}}},

    // Numbers out of an integer's range: actions, grids, particles and tile maps.
    {"EasedTimesBeyondZeroAndOneInTiledGridEffects",
     // An elastic ease dips below 0 near its end, a negative rate runs far past 1: every tile stays on below
     // 0 and goes off past 1, and shuffled tiles move by no more than an int of pixels.
     {{"sp = CCSprite:create(IMG) S():addChild(sp) "
       "sp:runAction(CCEaseElasticIn:create(CCTurnOffTiles:create(0.2, CCSizeMake(4, 4), 7), 0.3)) "
       "s2 = CCSprite:create(IMG) S():addChild(s2) "
       "s2:runAction(CCEaseIn:create(CCTurnOffTiles:create(0.05, CCSizeMake(4, 4), 7), -40)) "
       "s3 = CCSprite:create(IMG) S():addChild(s3) "
       "s3:runAction(CCEaseIn:create(CCShuffleTiles:create(0.05, CCSizeMake(4, 4), 7), -40))",
       14, nullptr, nullptr},
      {"assert(sp:numberOfRunningActions() + s2:numberOfRunningActions() + s3:numberOfRunningActions() == 0)",
       1, nullptr, nullptr}}},
    {"EasedTimesBeyondTheEndsOfASpline",
     // Past either end every control point is the end point: the node rests there.
     {{"pts = CCPointArray:create(5) for i = 0, 4 do pts:addControlPoint(ccp(10 * i, 0)) end "
       "n = CCNode:create() S():addChild(n) "
       "n:runAction(CCEaseIn:create(CCCardinalSplineTo:create(0.05, pts, 0), -40)) "
       "n2 = CCNode:create() S():addChild(n2) "
       "n2:runAction(CCEaseElasticIn:create(CCCatmullRomTo:create(0.2, pts), 0.3)) "
       "n3 = CCNode:create() n3:setPosition(5, 5) S():addChild(n3) "
       "n3:runAction(CCEaseIn:create(CCCatmullRomBy:create(0.05, pts), -40))",
       14, nullptr, nullptr},
      {"assert(n:getPositionX() == 40 and n2:getPositionX() == 40 and n3:getPositionX() == 45 and "
       "n3:getPositionY() == 5 and n2:numberOfRunningActions() == 0)",
       1, nullptr, nullptr}}},
    {"TileCoordinatesPastAnIntegerOnEveryOrientation",
     {{"function TMX(o) return '<map orientation=\"' .. o .. '\" width=\"2\" height=\"2\" tilewidth=\"8\" "
       "tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image "
       "source=\"' "
       ".. IMG .. '\"/></tileset><layer name=\"L\" width=\"2\" height=\"2\"><data encoding=\"base64\">"
       "AQAAAAEAAAABAAAAAAAAAA==</data></layer></map>' end "
       "m = CCTMXTiledMap:createWithXML(TMX('hexagonal'), '') S():addChild(m) l = m:layerNamed('L') "
       "H = {0 / 0, 1 / 0, -1 / 0, 2^53, -2^53, 1e30, 2^31, 2^32} "
       "for _, v in ipairs(H) do l:positionAt(ccp(v, 4)) end "
       "local odd, before, far = l:positionAt(ccp(1, 0)), l:positionAt(ccp(-1, 0)), l:positionAt(ccp(2^53, "
       "0)) "
       "assert(odd.x == 6 and odd.y == 4 and before.y == 8 and far.y == 8)",
       1, nullptr, nullptr},
      {"for o = 0, 2 do l:setLayerOrientation(o) for _, v in ipairs(H) do "
       "for _, p in ipairs({ccp(v, 0), ccp(0, v), ccp(v, v)}) do l:positionAt(p) "
       "assert(l:tileAt(p) == nil and l:tileGIDAt(p) == 0) l:setTileGID(2, p) l:removeTileAt(p) end end end "
       "l:setLayerOrientation(1) "
       "assert(l:tileGIDAt(ccp(0, 0)) == 1 and l:getTextureAtlas():getTotalQuads() == 3)",
       1, nullptr, "is outside layer \"L\""},
      // A fractional coordinate names the cell it lies in, also where a tile is put, drawn or taken away.
      {"l:setTileGID(2, ccp(1.9, 1.9)) assert(l:tileGIDAt(ccp(1, 1)) == 2 and l:tileGIDAt(ccp(1.5, 1.2)) == "
       "2 "
       "and l:getTextureAtlas():getTotalQuads() == 4) "
       "local t, at = l:tileAt(ccp(1.5, 1.5)), l:positionAt(ccp(1, 1)) "
       "assert(t:getPositionX() == at.x and t:getPositionY() == at.y) "
       "l:removeTileAt(ccp(1.5, 1.5)) "
       "assert(l:tileGIDAt(ccp(1, 1)) == 0 and l:getTextureAtlas():getTotalQuads() == 3)",
       1, nullptr, nullptr}}},
    {"TileMapAtlasTilesWiderThanAnInt",
     {{"TGA = IMG:match('(.*/)') .. 'map.tga' local f = io.open(TGA, 'wb') "
       "f:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0) .. "
       "string.rep(string.char(0, 0, 1), 4)) f:close() "
       "a = CCTileMapAtlas:create(IMG, TGA, 2147483647, 1) S():addChild(a) "
       "assert(a:getContentSize().width >= 4e9 and a:getContentSize().height == 2) "
       "b = CCTileMapAtlas:create(IMG, TGA, 8, 2147483647) assert(b:getContentSize().height >= 4e9)",
       1, nullptr, nullptr}}},
    {"GridReusedMoreTimesThanAnIntCounts",
     {{"sp = CCSprite:create(IMG) S():addChild(sp) "
       "sp:runAction(CCSequence:createWithTwoActions(CCShaky3D:create(0.02, CCSizeMake(2, 2), 1, false), "
       "CCSequence:createWithTwoActions(CCReuseGrid:create(2147483647), CCReuseGrid:create(2147483647))))",
       4, nullptr, nullptr},
      {"sp:runAction(CCShaky3D:create(0.02, CCSizeMake(2, 2), 1, false))", 3, nullptr, nullptr}}},
    {"TransitionsSizedFromAWindowPastTheIntRange",
     {{"D:getOpenGLView():setDesignResolutionSize(4000, 1e-6, 0) "
       "D:replaceScene(CCTransitionTurnOffTiles:create(0.05, CCScene:create()))",
       6, nullptr, "Grid action: refused grid size 2.14748e+09 x 12"},
      // A tiny content scale lets a window of few pixels be wider in points than an int.
      {"D:setContentScaleFactor(1e-6) D:getOpenGLView():setDesignResolutionSize(3e9, 480, 0) "
       "D:replaceScene(CCTransitionCrossFade:create(0.05, CCScene:create()))",
       6, nullptr, "Render texture: 2147483647 x 480 points"},
      {"D:replaceScene(CCTransitionProgressRadialCW:create(0.05, CCScene:create()))", 6, nullptr,
       "Render texture: 2147483647 x 480 points"},
      {"D:setContentScaleFactor(1) D:getOpenGLView():setDesignResolutionSize(320, 480, 0) "
       "assert(tolua.type(S()) == 'CCScene')",
       1, nullptr, nullptr}}},

    // Engine arrays a node class made for itself, textures taken from what draws with them, and arguments
    // whose last holder the call let go of.
    {"ChildrenArraysOfEveryBatchNodeAreTheEnginesOwn",
     // The particle batch node casts every child to a particle system: a sprite slipped into its array was
     // drawn and renumbered as one.
     {{"b = CCParticleBatchNode:createWithTexture(CCSprite:create(IMG):getTexture()) S():addChild(b) "
       "b:getChildren():addObject(CCSprite:create(IMG))",
       1, "the engine's own array cannot be changed", nullptr},
      {"b:insertChild(CCParticleSnow:create(), 0) b:removeAllChildrenWithCleanup(true) "
       "assert(b:getChildren():count() == 0)",
       2, nullptr, nullptr},
      {"pb = CCParticleBatchNode:create(IMG, 10) pb:getChildren():insertObject(CCNode:create(), 0)", 1,
       "the engine's own array cannot be changed", nullptr},
      {"sb = CCSpriteBatchNode:create(IMG) sb:getChildren():addObject(CCNode:create())", 1,
       "the engine's own array cannot be changed", nullptr},
      {"n = CCNode:create() n:addChild(CCNode:create()) n:getChildren():addObject(CCSprite:create(IMG))", 1,
       "the engine's own array cannot be changed", nullptr}}},
    {"TilesAndChildrenOfAtlasesWhoseTextureAScriptTookAway",
     {{"DIR = IMG:match('(.*/)') "
       "X = '<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
       "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"image.png\"/>"
       "</tileset><layer name=\"L\" width=\"2\" height=\"2\"><data encoding=\"base64\">"
       "AQAAAAEAAAABAAAAAAAAAA==</data></layer></map>' "
       "local f = io.open(DIR .. 'm.tmx', 'wb') f:write(X) f:close() "
       "m = CCTMXTiledMap:create(DIR .. 'm.tmx') S():addChild(m) ts = m:layerNamed('L'):getTileSet() "
       "li = tolua.cast(CCTMXMapInfo:formatWithTMXFile(DIR .. 'm.tmx'):getLayers():objectAtIndex(0), "
       "'CCTMXLayerInfo') "
       "mi = CCTMXMapInfo:formatWithXML(X, DIR) l = CCTMXLayer:create(ts, li, mi) "
       "ta = CCTextureAtlas:create(IMG, 4) ta:setTexture(nil) l:setTextureAtlas(ta) l:setupTiles() "
       "S():addChild(l)",
       2, nullptr, "layer \"L\" has an atlas without a texture; it has no tiles"},
      {"assert(l:tileAt(ccp(0, 0)) == nil and ta:getTotalQuads() == 0) l:setTileGID(1, ccp(1, 1))", 2,
       nullptr, nullptr},
      // A sprite of the batch node's texture, offered once the batch node's atlas lost it.
      {"sb = CCSpriteBatchNode:create(IMG) S():addChild(sb) sb:getTextureAtlas():setTexture(nil) "
       "sb:addChild(CCSprite:create(IMG)) assert(sb:getChildren():count() == 0)",
       2, nullptr, "the batch node has no texture; child refused"},
      {"ml = m:layerNamed('L') ml:getTextureAtlas():setTexture(nil) ml:setTileGID(2, ccp(1, 1)) "
       "assert(ml:tileAt(ccp(0, 0)) ~= nil)",
       2, nullptr, nullptr},
      {"TGA = DIR .. 'map.tga' local f = io.open(TGA, 'wb') "
       "f:write(string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0) .. "
       "string.rep(string.char(0, 0, 1), 4)) f:close() "
       "a = CCTileMapAtlas:create(IMG, TGA, 8, 8) S():addChild(a) a:setTexture(nil) "
       "a:setTile(ccc3(2, 0, 0), ccp(1, 1)) a:updateAtlasValues()",
       2, nullptr, "CCTileMapAtlas::setTile: the atlas has no texture"}}},
    {"ArgumentsWhoseLastHolderTheCallLetsGo",
     // The new thumb replaces the old one, whose last holder the potentiometer was, before the old one is
     // added back as the track.
     {{"p = CCControlPotentiometer:create(IMG, IMG, IMG) S():addChild(p) t = CCSprite:create(IMG) "
       "p:setThumbSprite(t)",
       1, nullptr, nullptr},
      {"assert(p:initWithTrackSprite_ProgressTimer_ThumbSprite(t, "
       "CCProgressTimer:create(CCSprite:create(IMG)), "
       "CCSprite:create(IMG))) assert(t:getParent() == p)",
       2, nullptr, nullptr},
      // The same kind where an init sets its parts again: the button's background given back, and the
      // stepper's minus sprite given back as its plus sprite.
      {"b = CCControlButton:create('x', 'DejaVu Sans', 12) S():addChild(b) bg = CCScale9Sprite:create(IMG) "
       "b:setBackgroundSprite(bg) st = CCControlStepper:create(CCSprite:create(IMG), CCSprite:create(IMG)) "
       "S():addChild(st) m = CCSprite:create(IMG) st:setMinusSprite(m)",
       1, nullptr, nullptr},
      {"b:initWithLabelAndBackgroundSprite(CCLabelTTF:create('y', 'DejaVu Sans', 9), bg) "
       "st:initWithMinusSpriteAndPlusSprite(CCSprite:create(IMG), m) "
       "assert(b:getBackgroundSprite() == bg and st:getPlusSprite() == m)",
       2, nullptr, nullptr},
      // The hold is the call's alone: counts read as before, and a release frees once the call returns.
      {"o = CCNode:create() S():addChild(o)", 1, nullptr, nullptr},
      {"assert(o:retainCount() == 1) o:retain() assert(o:retainCount() == 2) "
       "o:removeFromParentAndCleanup(true)",
       1, nullptr, nullptr},
      {"o:release()", 1, nullptr, nullptr},
      {"o:getTag()", 1, "invalid 'self'", nullptr}}},
};

// Globals for the scripts: S() the running scene, D the director, IMG a loadable 16 x 8 image.
class HostileCallFaultsTest : public test::OwnershipFaultRowTest<Fault> {
protected:
    // The GL-backed Lua fixture is set up first by its qualified name; the image, the extra
    // bindings and the globals below all need its Lua state.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // 16 x 8 pixels of 4 bytes each, every byte 255: 512 bytes of opaque white.
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        // A failed write stops the setup here, since most rows load IMG.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 16, 8, rgba));
        setString("IMG", folder.writeScrambled("image.png", folder.read("plain.png")));
        // The scroll view, rich text and struct bindings are opened here because rows call
        // CCScrollView, CCRichText and struct.unpack.
        luaopen_CCScrollView(L);
        luaopen_CCRichText(L);
        luaopen_struct(L);
        // Pops one value the openers leave on the stack, so the scripts start on an empty stack.
        lua_pop(L, 1);
        // S() asks the director on each call rather than holding a scene, so it follows
        // replaceScene in the transition rows; D is the shared director. The frame then starts the
        // new scene before any row adds children to it.
        ok("function S() return CCDirector:sharedDirector():getRunningScene() end "
           "D = CCDirector:sharedDirector() D:runWithScene(CCScene:create())");
        frame();
    }
    // After the base teardown the shared sprite frame and texture caches are purged. This keeps
    // frames a row stored, such as the colour picker background sized 1e30 or NaN, and the
    // textures of this test's temporary image from reaching the next row.
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }

    // Temporary folder of this test for plain.png, the image behind IMG and the files scripts
    // write beside it.
    test::TempFolder folder;
};

// Worked from the rows: a 320 x 480 window at content scale 32 is 10240 x 15360 pixels, the size
// the refusal names, and the scale still reads 2 after a NaN request. struct.unpack('b', 'abc', 3)
// reads 'c' = 99 and returns the next position 4, while starts of -2^63 or 2^63 end in "data
// string too short". Control points 0 to 40 along x carry a CatmullRomBy from (5, 5) to (45, 5).
TEST_P(HostileCallFaultsTest, EndsInAnErrorOrALogLineAndTheFramesGoOn) { expectSteps(GetParam().steps); }

// RowName supplies the instance names, one per row of kFaults. In
// FrameSizeLargerThanATextureOrSixtyFourMegapixels, for one, the frame size must still read 320 x
// 480 after the 100000 x 480 and 9000 x 9000 requests are refused.
INSTANTIATE_TEST_SUITE_P(Hostile, HostileCallFaultsTest, testing::ValuesIn(kFaults), test::RowName());

}  // namespace
