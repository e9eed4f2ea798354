/*
 * Exercises the Lua bindings of menus, menu items and parallax nodes. Scripts build the objects,
 * C++ renders frames and sends taps through the view, and results come back through the fixture's
 * number and text helpers. Each test starts with two white images written scrambled into a
 * temporary folder and a label handed over from C++. Coverage runs from taps reaching script
 * handlers through each item kind's accessors, menu layout arithmetic and parallax positions and
 * pixels, to argument errors, logged refusals and calls on freed objects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCInteger.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCTextureCache.h"
#include "engine/ui/CCMenuItemFont.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;

namespace {

// Menus, menu items and parallax nodes built from Lua on a 320 x 480 headless view, tapped through the GL
// view's touch entry. Lua globals: `button` a 20 x 10 white image, `digits` a character map of ten 12 x 16
// cells from '0', `ttf` a TrueType label made in C++ (the label classes' own bindings are not needed here).
class MenuBindingsTest : public test::LuaGLTest {
protected:
    // The base fixture goes first, so the Lua state and the GL view exist before the globals are
    // set.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // The digits image is 120 wide, which makes ten 12 x 16 cells.
        writeImage("button.png", 20, 10);
        writeImage("digits.png", 120, 16);
        setString("button", folder.at("button.png"));
        setString("digits", folder.at("digits.png"));
        // The label is handed to Lua typed as CCNode.
        give("ttf", CCLabelTTF::create("Label", "DejaVu Sans", 20), "CCNode");
        // The font name is class-wide, so it applies to every font item created afterwards.
        CCMenuItemFont::setFontName("DejaVu Sans");
    }
    // The shared texture cache is purged after the base teardown, so textures loaded from this
    // test's files are dropped.
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCTextureCache::purgeSharedTextureCache();
    }
    // Every byte is 255, so the image is opaque white. The plain PNG is written first, and its
    // bytes are then stored scrambled under the requested name, which is the path the scripts get.
    void writeImage(const std::string& name, int w, int h) {
        // The size_t cast keeps w * h * 4 from being computed in int.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        // ASSERT returns from this helper only; SetUp goes on, so a failed write shows up later as
        // failed loads.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain-" + name), w, h, rgba));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        folder.writeScrambled(name, folder.read("plain-" + name));
    }
    // A tap at a point of the window in design points (origin bottom left).
    void tapAt(float x, float y) { test::TouchDriver(*m_view).tap(1, x, 480 - y); }
    // Runs the Lua expression giving a node; taps the centre of that node's box in the window.
    void tapNode(const std::string& node) {
        // Takes the centre of the node's content box into world space and leaves it in the global
        // __p for number() to read. The node expression is evaluated once.
        ok("local n = " + node +
           " local s = n:getContentSize() __p = n:convertToWorldSpace(ccp(s.width / 2, s.height / 2))");
        tapAt(static_cast<float>(number("__p.x")), static_cast<float>(number("__p.y")));
    }

    test::TempFolder folder;
};

// Each item gets tag i * 10 in list order, and its handler appends "name:tag:same", where same
// tells whether the sender is the very box held in items. A tap on every item in turn must
// therefore append exactly one matching entry.
TEST_F(MenuBindingsTest, AMenuOfEveryItemKindBuiltFromLuaAnswersTaps) {
    ok(R"(
        names = {'label', 'font', 'atlas', 'sprite', 'image', 'toggle'}
        -- Held in Lua, so their boxes (and the classes they carry) outlive any collection meanwhile.
        normalSprite, selectedSprite = CCSprite:create(button), CCSprite:create(button)
        onItem, offItem = CCMenuItemFont:create('On'), CCMenuItemFont:create('Off')
        items = {
            label = CCMenuItemLabel:create(ttf),
            font = CCMenuItemFont:create('Font'),
            atlas = CCMenuItemAtlasFont:create('123', digits, 12, 16, 48),
            sprite = CCMenuItemSprite:create(normalSprite, selectedSprite),
            image = CCMenuItemImage:create(button, button, button),
            toggle = CCMenuItemToggle:create(onItem),
        }
        items.toggle:addSubItem(offItem)
        taps = {}
        local list = CCArray:create()
        for i, name in ipairs(names) do
            local item = items[name]
            item:setTag(i * 10)
            item:registerScriptTapHandler(function(tag, sender)
                taps[#taps + 1] = name .. ':' .. tag .. ':' .. tostring(rawequal(sender, items[name]))
            end)
            list:addObject(item)
        end
        menu = CCMenu:createWithArray(list)
        menu:alignItemsVertically()
        scene = CCScene:create()
        scene:addChild(menu)
        CCDirector:sharedDirector():runWithScene(scene)
    )");
    // The atlas item keeps its own class across the round trip into a CCArray and the menu.
    EXPECT_EQ(text("tolua.type(items.atlas)"), "CCMenuItemAtlasFont");
    // A getter declares CCNode: an image first pushed there is a CCNode box, one made in Lua keeps its class.
    EXPECT_EQ(text("tolua.type(items.image:getNormalImage())"), "CCNode");
    EXPECT_EQ(text("tolua.type(items.sprite:getNormalImage())"), "CCSprite");
    // "123" is three 12-wide cells, so the width is 36.
    EXPECT_EQ(number("items.atlas:getContentSize().width"), 36);
    EXPECT_EQ(text("rawequal(items.label:getLabel(), ttf)"), "true");
    frame();
    saveFrame("menu_from_lua");

    std::string expected;
    const char* names[] = {"label", "font", "atlas", "sprite", "image", "toggle"};
    // After two taps the expected text is "label:10:true,font:20:true", so each step also checks
    // that earlier handlers did not fire again.
    for (int i = 0; i < 6; ++i) {
        tapNode(std::string("items.") + names[i]);
        expected += std::string(i ? "," : "") + names[i] + ":" + std::to_string(10 * (i + 1)) + ":true";
        EXPECT_EQ(text("table.concat(taps, ',')"), expected) << names[i];
    }
    // The toggle's handler sees its new state.
    EXPECT_EQ(number("items.toggle:getSelectedIndex()"), 1);
    // The sub-item's own box may have been collected, so the result comes typed as the declared CCMenuItem.
    EXPECT_EQ(text("tolua.cast(items.toggle:selectedItem(), 'CCMenuItemFont'):getLabel() ~= nil"), "true");

    // A tap outside every item, and taps on disabled items or a disabled menu, reach no handler.
    tapAt(5, 5);
    // The tap at (5, 5) misses every item. A disabled item, and then an item of a disabled menu,
    // must also leave the count at 6.
    ok("items.font:setEnabled(false)");
    tapNode("items.font");
    ok("menu:setEnabled(false)");
    tapNode("items.atlas");
    EXPECT_EQ(number("#taps"), 6);
    EXPECT_EQ(text("menu:isEnabled()"), "false");
    ok("menu:setEnabled(true) items.font:setEnabled(true)");

    // A second handler replaces the first; activate from Lua runs it like a tap.
    ok("items.font:registerScriptTapHandler(function(tag, sender) taps[#taps + 1] = 'second:' .. tag end)");
    tapNode("items.font");
    // Both the tap and activate append "second:20", 20 being the font item's tag, as the 7th and
    // 8th entries.
    ok("items.font:activate()");
    EXPECT_EQ(text("taps[7] .. ' ' .. taps[8]"), "second:20 second:20");
    ok("items.font:unregisterScriptTapHandler()");
    tapNode("items.font");
    // After unregistering, a tap adds nothing, so the count stays at 8.
    EXPECT_EQ(number("#taps"), 8);
}

// Checks each item kind's accessors from Lua: copied against referenced colour boxes, class-wide
// against per-item font settings, the sprite items' two- and three-node forms, image items from
// files and frames, and toggles with their selected index.
TEST_F(MenuBindingsTest, ItemKindsFromLua) {
    // Label items: colours by copy, the disabled colour by reference, text through the label.
    ok(R"(
        label = CCMenuItemLabel:create(ttf)
        disabled = label:getDisabledColor()
        label:setDisabledColor(ccc3(1, 2, 3))
        label:setColor(ccc3(200, 100, 50))
        colour = label:getColor()
        label:setColor(ccc3(0, 0, 0))
        label:setString('Longer label')
        label:setOpacity(300)
    )");
    // The disabled colour was read before it was set to (1, 2, 3), yet its b reads 3.
    EXPECT_EQ(number("disabled.b"), 3) << "the reference box follows the item's field";
    EXPECT_EQ(text("tolua.type(disabled)"), "const ccColor3B");
    EXPECT_EQ(number("colour.r"), 200) << "the copy keeps the colour it was made from";
    EXPECT_EQ(text("tolua.type(colour)"), "ccColor3B");
    // Opacity 300 is stored modulo 256, which gives 44.
    EXPECT_EQ(number("label:getOpacity()"), 44);
    EXPECT_EQ(number("label:getContentSize().width"), number("label:getLabel():getContentSize().width"));
    EXPECT_EQ(text("label:isOpacityModifyRGB()"), "false");
    ok("label:setEnabled(false) label:selected()");
    EXPECT_EQ(text("label:isSelected()"), "false") << "a disabled label item ignores selection";
    ok("other = CCMenuItemLabel:create(CCNode:create()) other:setDisabledColor(label:getDisabledColor())");
    // The const box from one item is accepted as an argument by another, which copies its value (g
    // is 2).
    EXPECT_EQ(number("other:getDisabledColor().g"), 2) << "the const box is accepted too";
    ok("label:setDisabledColor(colour) label:setLabel(CCNode:create())");
    EXPECT_EQ(number("label:getDisabledColor().r"), 200);
    // An empty node as the label has zero width, and the item's size follows it.
    EXPECT_EQ(number("label:getContentSize().width"), 0);

    // Font items: class-wide defaults from the class table, per-item font from the item.
    ok("before = CCMenuItemFont:create('A') CCMenuItemFont:setFontSize(40) "
       "CCMenuItemFont:setFontName('DejaVu Serif')");
    EXPECT_EQ(number("CCMenuItemFont:fontSize()"), 40);
    EXPECT_EQ(text("CCMenuItemFont:fontName()"), "DejaVu Serif");
    // "before" was made when the class-wide size was still 32, so it keeps 32 after the class-wide
    // change.
    EXPECT_EQ(number("before:fontSizeObj()"), 32);
    ok("after = CCMenuItemFont:create('A')");
    EXPECT_EQ(number("after:fontSizeObj()"), 40);
    EXPECT_EQ(text("after:fontNameObj()"), "DejaVu Serif");
    // Size 40 text is taller than size 32 text; after the per-item change to 12 it becomes
    // shorter.
    EXPECT_GT(number("after:getContentSize().height"), number("before:getContentSize().height"));
    ok("after:setFontSizeObj(12) after:setFontNameObj('DejaVu Sans')");
    EXPECT_EQ(number("after:fontSizeObj()"), 12);
    EXPECT_EQ(text("after:fontNameObj()"), "DejaVu Sans");
    EXPECT_LT(number("after:getContentSize().height"), number("before:getContentSize().height"));

    // Atlas font items.
    ok("atlas = CCMenuItemAtlasFont:create('4567', digits, 12, 16, string.byte('0'))");
    // "4567" is four 12-wide cells and 16 high, so 48 * 100 + 16 = 4816.
    EXPECT_EQ(number("atlas:getContentSize().width * 100 + atlas:getContentSize().height"), 4816);

    // Sprite items: two nodes give no disabled image, an explicit nil reaches the three-node form.
    ok(R"(
        n, s, d = CCSprite:create(button), CCSprite:create(button), CCSprite:create(button)
        two = CCMenuItemSprite:create(n, s)
        three = CCMenuItemSprite:create(CCSprite:create(button), CCSprite:create(button), d)
        withNil = CCMenuItemSprite:create(CCSprite:create(button), CCSprite:create(button), nil)
    )");
    EXPECT_EQ(text("two:getDisabledImage()"), "nil");
    EXPECT_EQ(text("rawequal(two:getNormalImage(), n) and rawequal(two:getSelectedImage(), s)"), "true");
    EXPECT_EQ(text("rawequal(three:getDisabledImage(), d)"), "true");
    EXPECT_EQ(text("withNil:getDisabledImage()"), "nil");
    ok("two:selected()");
    // Selecting hides the normal image and shows the selected one, so both parts of the expression
    // are false.
    EXPECT_EQ(text("n:isVisible() or not s:isVisible()"), "false");
    ok("two:unselected() three:setEnabled(false)");
    // A disabled item with a disabled image shows that image and hides the normal one.
    EXPECT_EQ(text("d:isVisible() and not three:getNormalImage():isVisible()"), "true");
    ok("two:setColor(ccc3(10, 20, 30)) two:setOpacity(128)");
    // g is 20 and the opacity is 128, which sum to 148.
    EXPECT_EQ(number("two:getColor().g + two:getOpacity()"), 148);
    ok("two:setDisabledImage(CCSprite:create(button)) two:setNormalImage(CCSprite:create(button))");
    // The disabled image adds a third child, and replacing the normal image leaves three.
    EXPECT_EQ(number("two:getChildrenCount()"), 3);

    // Image items: none, two or three files; frames as images.
    ok(R"(
        empty = CCMenuItemImage:create()
        pair = CCMenuItemImage:create(button, button)
        triple = CCMenuItemImage:create(button, button, button)
        frame = CCSpriteFrame:create(button, CCRectMake(0, 0, 5, 5))
        empty:setNormalSpriteFrame(frame)
        empty:setSelectedSpriteFrame(frame)
        empty:setDisabledSpriteFrame(frame)
    )");
    EXPECT_EQ(text("pair:getDisabledImage()"), "nil");
    EXPECT_EQ(text("triple:getDisabledImage() ~= nil"), "true");
    // The size comes from the 20-wide button image.
    EXPECT_EQ(number("pair:getContentSize().width"), 20);
    // The frame cut from the button is 5 x 5. Setting all three frames gives three children.
    EXPECT_EQ(number("empty:getContentSize().width"), 5);
    EXPECT_EQ(number("empty:getChildrenCount()"), 3);

    // Toggles: sub-items one by one or as an array; the selected index and item.
    ok(R"(
        a, b, c = CCMenuItemFont:create('A'), CCMenuItemFont:create('BB'), CCMenuItemFont:create('CCC')
        toggle = CCMenuItemToggle:create(a)
        toggle:addSubItem(b)
        toggle:addSubItem(c)
        toggle:setSelectedIndex(2)
    )");
    // Index 2 is the third sub-item, c.
    EXPECT_EQ(text("rawequal(toggle:selectedItem(), c)"), "true");
    EXPECT_EQ(number("toggle:getSubItems():count()"), 3);
    // Activating moves the index on and wraps from the last sub-item, 2, back to 0.
    ok("toggle:activate()");
    EXPECT_EQ(number("toggle:getSelectedIndex()"), 0);
    ok("toggle:setEnabled(false) toggle:activate()");
    EXPECT_EQ(number("toggle:getSelectedIndex()"), 0) << "a disabled toggle does not advance";
    // Disabling the toggle disables its sub-items as well.
    EXPECT_EQ(text("b:isEnabled()"), "false");
    // The new array has c then a, so index 1 is a.
    ok("toggle:setEnabled(true) list = CCArray:create() list:addObject(c) list:addObject(a) "
       "toggle:setSubItems(list)");
    ok("toggle:setSelectedIndex(1)");
    EXPECT_EQ(text("rawequal(toggle:selectedItem(), a)"), "true");
    ok("toggle:selected()");
    EXPECT_EQ(text("a:isSelected()"), "true");
    ok("toggle:unselected() toggle:setColor(ccc3(5, 6, 7))");
    EXPECT_EQ(number("toggle:getColor().b"), 7);
    // A toggle created from nil has no sub-item, and selectedItem gives nil.
    ok("none = CCMenuItemToggle:create(nil)");
    EXPECT_EQ(text("none:selectedItem()"), "nil");
}

// Checks menu layouts on two items 20 x 20 and 40 x 40. Vertical: the total height 20 + 40 +
// padding is centred, so with the default padding of 5 the total is 65, small is at 32.5 - 10 =
// 22.5 and big at 32.5 - 20 - 5 - 20 = -12.5. Horizontal works the same way with the widths.
TEST_F(MenuBindingsTest, LayoutsFromLua) {
    // Two plain items 20 x 20 and 40 x 40.
    ok(R"(
        function sized(w, h) local i = CCMenuItemImage:create() i:setContentSize(CCSizeMake(w, h)) return i end
        small, big = sized(20, 20), sized(40, 40)
        menu = CCMenu:create()
        menu:addChild(small)
        menu:addChild(big, 3, 77)
    )");
    // z order 0 and tag -1 give 0 * 1000 - 1 = -1; z 3 and tag 77 give 3077.
    EXPECT_EQ(number("small:getZOrder() * 1000 + small:getTag()"), -1) << "zOrder 0 and tag -1 by default";
    EXPECT_EQ(number("big:getZOrder() * 1000 + big:getTag()"), 3077);
    EXPECT_EQ(number("menu:getChildrenCount()"), 2);

    ok("menu:alignItemsVertically()");
    EXPECT_EQ(number("small:getPositionY()"), 22.5);
    EXPECT_EQ(number("big:getPositionY()"), -12.5);
    EXPECT_EQ(number("small:getPositionX() + big:getPositionX()"), 0);
    // With padding 15 the total is 75, so small is at 37.5 - 10 = 27.5 and big at 37.5 - 20 - 15 -
    // 20 = -17.5.
    ok("menu:alignItemsVerticallyWithPadding(15)");
    EXPECT_EQ(number("small:getPositionY()"), 27.5);
    EXPECT_EQ(number("big:getPositionY()"), -17.5);
    ok("menu:alignItemsHorizontally()");
    EXPECT_EQ(number("small:getPositionX()"), -22.5);
    EXPECT_EQ(number("big:getPositionX()"), 12.5);
    // With no padding the total width is 60, so small is at -30 + 10 = -20 and big at -30 + 20 +
    // 20 = 10.
    ok("menu:alignItemsHorizontallyWithPadding(0)");
    EXPECT_EQ(number("small:getPositionX()"), -20);
    EXPECT_EQ(number("big:getPositionX()"), 10);

    // Counts are CCInteger objects, which scripts get from the engine (their class is bound elsewhere).
    auto counts = [](std::vector<int> values) {
        // Each count becomes a CCInteger; the array is handed to Lua typed as CCArray.
        CCArray* array = CCArray::create();
        for (int v : values)
            array->addObject(CCInteger::create(v));
        return array;
    };
    give("oneRowOfTwo", counts({2}), "CCArray");
    give("twoRowsOfOne", counts({1, 1}), "CCArray");
    // One row of two in a 320-point window: columns at a third and two thirds of the width.
    ok("menu:alignItemsInColumnsWithArray(oneRowOfTwo)");
    // Menu coordinates run from -160 at the window's left edge, so the columns sit at -160 +
    // 106.67 and -160 + 213.33.
    EXPECT_NEAR(number("small:getPositionX()"), -160 + 320 / 3.0, 0.01);
    EXPECT_NEAR(number("big:getPositionX()"), -160 + 640 / 3.0, 0.01);
    // The row is 40 high, centred: items hang from its top edge, y 20 less half their height.
    EXPECT_EQ(number("small:getPositionY()"), 10);
    EXPECT_EQ(number("big:getPositionY()"), 0);
    ok("menu:alignItemsInColumnsWithArray(twoRowsOfOne)");
    // Two rows of one item each put the items in one column, with the first above the second.
    EXPECT_EQ(number("small:getPositionX() - big:getPositionX()"), 0);
    EXPECT_GT(number("small:getPositionY()"), number("big:getPositionY()"));
    // Rows: the same counts name columns.
    ok("menu:alignItemsInRowsWithArray(oneRowOfTwo)");
    EXPECT_EQ(number("small:getPositionX() - big:getPositionX()"), 0);
    EXPECT_GT(number("small:getPositionY()"), number("big:getPositionY()"));
    ok("menu:alignItemsInRowsWithArray(twoRowsOfOne)");
    EXPECT_LT(number("small:getPositionX()"), number("big:getPositionX()"));
    // No counts at all: the children stay where they are.
    ok("menu:alignItemsInRowsWithArray(nil) menu:alignItemsInColumnsWithArray(CCArray:create())");
    EXPECT_LT(number("small:getPositionX()"), number("big:getPositionX()"));

    // The engine's variadic creators and alignments have no bindings.
    EXPECT_EQ(text("menu.alignItemsInColumns == nil and menu.alignItemsInRows == nil"), "true");
    EXPECT_EQ(text("CCMenu.createWithItems == nil"), "true");

    // Menu colour and opacity: a copy that does not follow later changes.
    ok("menu:setColor(ccc3(9, 8, 7)) c = menu:getColor() menu:setColor(ccc3(1, 1, 1)) menu:setOpacity(257)");
    EXPECT_EQ(number("c.r"), 9);
    EXPECT_EQ(number("menu:getColor().r"), 1);
    EXPECT_EQ(number("menu:getOpacity()"), 1);
    ok("menu:setOpacityModifyRGB(true) menu:setHandlerPriority(-200)");
    // The menu still reports false after being asked for true.
    EXPECT_EQ(text("menu:isOpacityModifyRGB()"), "false");
    // -128 plus the tracking state gives -127.
    EXPECT_EQ(number("kCCMenuHandlerPriority + kCCMenuStateTrackingTouch"), -127);
}

// Each parallax child's on-screen position is the node's position times the child's ratio plus its
// offset. With the node at (100, 40): slow, ratio 0.5 and offset 0, is at (50, 20), and fast,
// ratio (2, 1) and offset (20, 100), is at (220, 140).
TEST_F(MenuBindingsTest, ParallaxChildrenMoveByTheirRatio) {
    ok(R"(
        p = CCParallaxNode:create()
        slow = CCLayerColor:create(ccc4(255, 0, 0, 255), 10, 10)
        fast = CCLayerColor:create(ccc4(0, 0, 255, 255), 10, 10)
        plain = CCNode:create()
        p:addChild(slow, 1, ccp(0.5, 0.5), ccp(0, 0))
        p:addChild(fast, 2, ccp(2, 1), ccp(20, 100))
        p:addChild(plain, 3, 9)
        scene = CCScene:create()
        scene:addChild(p)
        CCDirector:sharedDirector():runWithScene(scene)
    )");
    // The (child, z, tag) form adds nothing, so plain is not counted.
    EXPECT_EQ(number("p:getChildrenCount()"), 2) << "the (child, z, tag) form adds nothing";
    EXPECT_EQ(number("fast:getZOrder()"), 2);
    ok("p:setPosition(ccp(100, 40))");
    // Two frames are drawn before the capture and the pixel reads.
    frame();
    frame();
    saveFrame("parallax_from_lua");
    // On screen each child sits at the node's position x its ratio + its offset.
    EXPECT_EQ(number("p:getPositionX() + slow:getPositionX()"), 50);
    EXPECT_EQ(number("p:getPositionY() + fast:getPositionY()"), 140);
    // y is flipped against the 480-pixel height, minus one for the last row index.
    auto pixel = [&](int x, int y) { return pixelAt(x, 480 - 1 - y); };
    // Each sample lies 5 pixels inside a 10 x 10 layer: red at (55, 25), blue at (225, 145), and
    // black at the node's own position, where nothing draws.
    EXPECT_EQ(pixel(55, 25), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(225, 145), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(105, 45), (std::vector<uint8_t>{0, 0, 0, 255}));
    ok("p:setPosition(ccp(0, 0)) p:visit()");
    // At the origin, fast's position is its offset, 20.
    EXPECT_EQ(number("fast:getPositionX()"), 20);

    // The retain keeps fast alive through the removal, and the release at the end balances it.
    ok("fast:retain() p:removeChild(fast, true)");
    EXPECT_EQ(number("p:getChildrenCount()"), 1);
    ok("p:setPosition(ccp(30, 30)) p:visit()");
    EXPECT_EQ(number("fast:getPositionX()"), 20) << "a removed child no longer follows";
    ok("p:removeAllChildrenWithCleanup(true) p:visit() fast:release()");
    EXPECT_EQ(number("p:getChildrenCount()"), 0);
}

// Each bad call must raise exactly the listed error, without its position prefix, and leave the
// objects unchanged. Input that Lua accepts but the engine refuses must log a line instead, and
// calls through boxes of freed objects must raise the "invalid 'self'" error.
TEST_F(MenuBindingsTest, BadArgumentsRaiseErrorsAndNeverCrash) {
    ok(R"(
        item = CCMenuItemFont:create('x')
        menu = CCMenu:create()
        toggle = CCMenuItemToggle:create(CCMenuItemFont:create('a'))
        p = CCParallaxNode:create()
        node = CCNode:create()
        label = CCMenuItemLabel:create(ttf)
        sprite = CCMenuItemSprite:create(CCNode:create(), CCNode:create())
    )");
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"CCMenu:create(1)", "error in function 'create'."},
        {"CCMenu.create()", "error in function 'create'."},
        {"CCMenu:createWithItem(node)", "error in function 'createWithItem'."},
        {"CCMenu:createWithArray(node)", "error in function 'createWithArray'."},
        {"menu:addChild(node)", "error in function 'addChild'."},
        {"menu:addChild(nil)", "error in function 'addChild'."},
        {"menu:addChild(item, 'z')", "error in function 'addChild'."},
        {"menu:addChild(item, 1, 2, 3)", "error in function 'addChild'."},
        {"menu:setColor(nil)", "error in function 'setColor'."},
        {"menu:setColor(label:getDisabledColor())", "error in function 'setColor'."},
        {"item:setColor(label:getDisabledColor())", "error in function 'setColor'."},
        {"menu:alignItemsInColumnsWithArray(node)", "error in function 'alignItemsInColumnsWithArray'."},
        {"menu:alignItemsVerticallyWithPadding('wide')",
         "error in function 'alignItemsVerticallyWithPadding'."},
        {"CCMenu.alignItemsVertically(nil)", "invalid 'self' in function 'alignItemsVertically'"},
        {"CCMenu.setEnabled(nil, true)", "invalid 'self' in function 'setEnabled'"},
        {"item:registerScriptTapHandler(nil)", "error in function 'registerScriptTapHandler'."},
        {"item:registerScriptTapHandler('f')", "error in function 'registerScriptTapHandler'."},
        {"CCMenuItemFont:create({})", "error in function 'create'."},
        {"CCMenuItemFont:setFontSize()", "error in function 'setFontSize'."},
        {"CCMenuItemFont.fontName(item)", "error in function 'fontName'."},
        {"item:setFontNameObj({})", "error in function 'setFontNameObj'."},
        {"CCMenuItemAtlasFont:create('1', digits, 12, 16)", "error in function 'create'."},
        {"CCMenuItemLabel:create(item, 1)", "error in function 'create'."},
        {"label:setDisabledColor(nil)", "error in function 'setDisabledColor'."},
        {"label:setLabel(CCArray:create())", "error in function 'setLabel'."},
        {"CCMenuItemImage:create(button)", "error in function 'create'."},
        {"CCMenuItemImage:create(button, button, button, button)", "error in function 'create'."},
        {"CCMenuItemSprite:create(node)", "error in function 'create'."},
        {"CCMenuItemSprite:create(node, node, node, node)", "error in function 'create'."},
        {"sprite:setNormalImage(CCArray:create())", "error in function 'setNormalImage'."},
        {"toggle:addSubItem(nil)", "error in function 'addSubItem'."},
        {"toggle:addSubItem(node)", "error in function 'addSubItem'."},
        {"toggle:addSubItem(toggle)", "a toggle cannot be its own sub-item in function 'addSubItem'"},
        {"toggle:setSubItems(nil)", "error in function 'setSubItems'."},
        {"toggle:setSubItems(CCArray:createWithObject(node))",
         "sub-items must be menu items other than the toggle in function 'setSubItems'"},
        {"toggle:setSubItems(CCArray:createWithObject(toggle))",
         "sub-items must be menu items other than the toggle in function 'setSubItems'"},
        {"toggle:setSelectedIndex(1)", "index out of range in function 'setSelectedIndex'"},
        {"toggle:setSelectedIndex()", "error in function 'setSelectedIndex'."},
        {"CCMenuItemToggle.selectedItem(nil)", "invalid 'self' in function 'selectedItem'"},
        {"p:addChild(nil, 1, ccp(0, 0), ccp(0, 0))", "error in function 'addChild'."},
        {"p:addChild(node, 1, nil, ccp(0, 0))", "error in function 'addChild'."},
        {"p:addChild(node, 1, CCSizeMake(1, 1), ccp(0, 0))", "error in function 'addChild'."},
        {"p:addChild(node, 1, ccp(0, 0))", "error in function 'addChild'."},
        {"p:addChild(nil, 1, 2)", "error in function 'addChild'."},
        {"p:removeAllChildrenWithCleanup('yes')", "error in function 'removeAllChildrenWithCleanup'."},
        {"CCParallaxNode.visit(nil)", "invalid 'self' in function 'visit'"},
    };
    // errorOf strips Lua's position prefix and also fails when no error is raised at all.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.code), c.error) << c.code;
    // None of the rejected addChild calls added a child to the menu or the parallax node.
    EXPECT_EQ(number("menu:getChildrenCount() + p:getChildrenCount()"), 0);
    // The rejected sub-items left the toggle with its single original item.
    EXPECT_EQ(number("toggle:getSubItems():count()"), 1);

    // Input the engine takes without a Lua error leaves the objects sound, with a log line where it is
    // refused.
    const struct {
        const char* code;
        const char* log;
    } logged[] = {
        {"a = CCMenuItemAtlasFont:create('12', digits, -12, 16, 48)", "is negative; the item has no label"},
        {"menu:addChild(item) sprite:setNormalImage(item)", "could not become a child of the item"},
        {"label:setLabel(item)", "could not become a child of the item"},
        {"p:addChild(item, 1, ccp(2, 2), ccp(0, 0))", "it gets no parallax ratio"},
        {"CCMenuItemFont:setFontSize(-1) huge = CCMenuItemFont:create('x') CCMenuItemFont:setFontSize(32)",
         "no font for size"},
        {"item:setFontSizeObj(4000000000)", "no font for size"},
    };
    // Stdout is captured around each chunk; the chunk itself must succeed, and the log must
    // contain the listed phrase.
    for (const auto& c : logged) {
        testing::internal::CaptureStdout();
        ok(c.code);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.code << ": " << log;
    }
    // The item made with a negative cell width has no label.
    EXPECT_EQ(text("a:getLabel()"), "nil");
    // huge was created while the class-wide size was -1, which reads back as 2^32 - 1 =
    // 4294967295.
    EXPECT_EQ(number("huge:fontSizeObj()"), 4294967295.0) << "the class-wide size is taken as an int";
    EXPECT_EQ(number("huge:getContentSize().width + item:getContentSize().width"), 0)
        << "no text at such sizes";
    // The refused image move left item in the menu, and the sprite item kept its original normal
    // image.
    EXPECT_EQ(text("rawequal(item:getParent(), menu)"), "true");
    EXPECT_EQ(text("tolua.type(sprite:getNormalImage())"), "CCNode");
    EXPECT_EQ(text("rawequal(label:getLabel(), ttf)"), "true");
    // item already has the menu as parent, so the parallax node refused it and stays empty.
    EXPECT_EQ(number("p:getChildrenCount()"), 0);
    // Items with a nil or missing image must activate without raising a Lua error.
    ok("CCMenuItemAtlasFont:create('12', nil, 12, 16, 48):activate() CCMenuItemImage:create('no.png', "
       "nil):activate()");
    // The out-of-range index -1 is refused without a Lua error, and the index stays at 0.
    ok("toggle:setSelectedIndex(-1) toggle:activate() toggle:selected() toggle:unselected()");
    EXPECT_EQ(number("toggle:getSelectedIndex()"), 0);

    // Boxes of objects the engine has freed are empty: calls through them raise the "invalid 'self'" error.
    ok("gone = CCMenuItemFont:create('gone') goneMenu = CCMenu:create() goneP = CCParallaxNode:create()");
    frame();  // the frame's pool frees what nothing retained
    // The pool emptied by the frame freed all three objects, so each call through its box raises
    // the "invalid 'self'" error.
    EXPECT_EQ(errorOf("gone:activate()"), "invalid 'self' in function 'activate'");
    EXPECT_EQ(errorOf("goneMenu:alignItemsVertically()"),
              "invalid 'self' in function 'alignItemsVertically'");
    EXPECT_EQ(errorOf("goneP:visit()"), "invalid 'self' in function 'visit'");
}

}  // namespace
