/*
 * Tests the Lua bindings for TrueType, bitmap font and character map labels, and for atlas nodes,
 * on a real GL context. SetUp writes plain PNGs and scrambled copies into a temporary folder, then
 * a plist and an fnt file. It keeps their paths in the Lua globals charmap, charplist and fnt, and
 * starts a scene that the drawing tests add labels to. Each test drives the bindings through Lua
 * snippets and checks results with text, number and errorOf, or draws one frame and reads back
 * pixels. TearDown purges the bitmap font and texture caches after the base teardown, so no test
 * reuses files cached from another test's folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCTextureCache.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

using Pixel = std::vector<uint8_t>;

// A row of 8 x 8 cells, each a solid colour, as an RGBA image.
std::vector<uint8_t> cells(const std::vector<Pixel>& colours) {
    // Each colour gets an 8-point-wide cell, so three colours give a 24-wide image, matching the
    // 24 x 8 size passed to writeRGBAPng.
    const int width = 8 * static_cast<int>(colours.size());
    // The buffer holds 8 rows of width RGBA pixels: for three colours, 24 * 8 * 4 = 768 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<size_t>(y) * width + x) * 4 + c] = colours[x / 8][c];
    return rgba;
}

// The three label kinds from Lua on a real GL context (320 x 480, one pixel per point). In the folder:
// `charmap` three cells '0' red, '1' green, '2' blue and `charplist` describing it; `fnt` a bitmap font whose
// 'A' is a red and 'B' a green 8 x 8 block on a 16 x 8 page.
class LabelBindingsTest : public test::LuaGLTest {
protected:
    // The base SetUp runs first, since the Lua state and GL view it prepares are used by setString
    // and ok below.
    void SetUp() override {
        test::LuaGLTest::SetUp();
        const Pixel red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
        // Only these plain images are read back below, to be stored again in scrambled form.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain-digits.png"), 24, 8, cells({red, green, blue})));
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain-page.png"), 16, 8, cells({red, green})));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        setString("charmap", folder.writeScrambled("digits.png", folder.read("plain-digits.png")));
        // firstChar 48 maps the character '0' to the first 8 x 8 cell, so '1' and '2' take the
        // next two cells.
        setString("charplist", folder.write("digits.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>textureFilename</key><string>digits.png</string>
<key>itemWidth</key><string>8</string><key>itemHeight</key><string>8</string>
<key>firstChar</key><string>48</string></dict></plist>
)"));
        // The page is not kept in a global: the fnt file names it, and it is found next to the fnt
        // file.
        folder.writeScrambled("page.png", folder.read("plain-page.png"));
        // 'A' is cut from x = 0 and 'B' from x = 8 on the page, each advancing 8, so "AB" lays out
        // 16 points wide.
        setString("fnt", folder.write(
                             "blocks.fnt",
                             "info face=\"Blocks\" size=8\n"
                             "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1\n"
                             "page id=0 file=\"page.png\"\n"
                             "chars count=2\n"
                             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"
                             "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"));
        // The global scene is where the drawing tests attach labels; running it lets frame() draw
        // them.
        ok("scene = CCScene:create() CCDirector:sharedDirector():runWithScene(scene)");
    }
    // The caches are purged after the base teardown, so a later test loads its own font and
    // textures instead of ones cached from this folder.
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::purgeSharedTextureCache();
    }
    // The pixel at (x, y) in design points from the bottom left, after one frame.
    Pixel drawnAt(int x, int y) { return pixelAt(x, 480 - y); }
    // Pixels of a rectangle (design points from the bottom left) brighter than grey in every channel.
    int brightIn(int left, int bottom, int width, int height) {
        // The whole surface is read once and then indexed, rather than read pixel by pixel.
        std::vector<uint8_t> all;  // top row first, as pixelAt reads it
        EXPECT_TRUE(m_view->getSurface()->readPixels(all));
        const int surfaceWidth = m_view->getSurface()->pixelWidth();
        int count = 0;
        for (int y = bottom; y < bottom + height; ++y)
            for (int x = left; x < left + width; ++x) {
                // Row 479 - y flips the bottom-left y into the surface's top-first rows: y = 0 is
                // the last of the 480 rows.
                const uint8_t* p = &all[(static_cast<size_t>(479 - y) * surfaceWidth + x) * 4];
                // A pixel counts only if red, green and blue all exceed 128, so pure red, green or
                // blue text never counts.
                count += p[0] > 128 && p[1] > 128 && p[2] > 128;
            }
        return count;
    }
    // Holds the fixture's image, plist and fnt files; the Lua globals refer to them by the paths
    // it returns.
    test::TempFolder folder;
};

// Expected pixels are compared whole, alpha included, so every one is opaque.
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kWhite = {255, 255, 255, 255};

TEST_F(LabelBindingsTest, TrueTypeLabelsFromEachCreator) {
    ok("l = CCLabelTTF:create()");
    EXPECT_EQ(text("l:getString()"), "");
    EXPECT_EQ(text("tolua.type(l)"), "CCLabelTTF");
    // A label created with no arguments has no text and zero width.
    EXPECT_EQ(number("l:getContentSize().width"), 0);
    ok("l = CCLabelTTF:create('Wide text', 'DejaVu Sans', 20)");
    EXPECT_EQ(text("l:getString()"), "Wide text");
    EXPECT_EQ(text("l:getFontName()"), "DejaVu Sans");
    EXPECT_EQ(number("l:getFontSize()"), 20);
    // The three-argument creator leaves the text centred horizontally and aligned to the top.
    EXPECT_EQ(number("l:getHorizontalAlignment()"), kCCTextAlignmentCenter);
    EXPECT_EQ(number("l:getVerticalAlignment()"), kCCVerticalTextAlignmentTop);
    EXPECT_GT(number("l:getContentSize().width"), number("l:getContentSize().height"));
    ok("l = CCLabelTTF:create('Boxed', 'DejaVu Sans', 12, CCSizeMake(100, 40), kCCTextAlignmentRight)");
    EXPECT_EQ(number("l:getHorizontalAlignment()"), kCCTextAlignmentRight);
    // With dimensions given, the content size is the box of 100 x 40, not the size of the text.
    EXPECT_EQ(number("l:getContentSize().width"), 100);
    EXPECT_EQ(number("l:getContentSize().height"), 40);
    ok("l = CCLabelTTF:create('Boxed', 'DejaVu Sans', 12, CCSizeMake(90, 30), kCCTextAlignmentLeft, "
       "kCCVerticalTextAlignmentBottom)");
    EXPECT_EQ(number("l:getHorizontalAlignment()"), kCCTextAlignmentLeft);
    EXPECT_EQ(number("l:getVerticalAlignment()"), kCCVerticalTextAlignmentBottom);
    EXPECT_EQ(number("l:getDimensions().width"), 90);
    // Dimensions without an alignment fit none of the creators.
    EXPECT_EQ(errorOf("CCLabelTTF:create('x', 'DejaVu Sans', 12, CCSizeMake(9, 9))"),
              "error in function 'create'.");
}

TEST_F(LabelBindingsTest, TrueTypeSettingsAndTheirCopies) {
    ok("l = CCLabelTTF:create('One', 'DejaVu Sans', 12) w = l:getContentSize().width");
    ok("l:setString('One and more')");
    EXPECT_EQ(text("l:getString()"), "One and more");
    EXPECT_GT(number("l:getContentSize().width"), number("w"));
    ok("l:setFontSize(24)");
    EXPECT_EQ(number("l:getFontSize()"), 24);
    EXPECT_GT(number("l:getContentSize().height"), 24);
    ok("l:setFontName('DejaVu Sans Mono')");
    EXPECT_EQ(text("l:getFontName()"), "DejaVu Sans Mono");
    ok("l:setHorizontalAlignment(kCCTextAlignmentRight) "
       "l:setVerticalAlignment(kCCVerticalTextAlignmentCenter)");
    // Both alignments are packed into one number: right (2) times 10 plus vertical centre (1)
    // gives 21.
    EXPECT_EQ(number("l:getHorizontalAlignment() * 10 + l:getVerticalAlignment()"), 21);
    // The dimensions come back as a copy: changing the label later does not reach it.
    ok("l:setDimensions(CCSizeMake(150, 50)) d = l:getDimensions() l:setDimensions(CCSizeMake(60, 20))");
    EXPECT_EQ(number("d.width"), 150);
    EXPECT_EQ(number("l:getContentSize().width"), 60);
    // The label is a sprite to scripts: the sprite's operations reach it.
    ok("l:setFlipX(true) l:setColor(ccc3(1, 2, 3))");
    EXPECT_EQ(text("l:isFlipX()"), "true");
    EXPECT_EQ(number("l:getColor().b"), 3);
}

TEST_F(LabelBindingsTest, TrueTypeLabelDrawsAsTheSampleGameMakesIt) {
    // The sample game's own calls, placed for this smaller view.
    ok(R"(
        local label = CCLabelTTF:create("Playing", "DejaVu Sans", 48)
        label:setPosition(ccp(160, 400))
        scene:addChild(label)
        block = CCLabelTTF:create("\226\150\136\226\150\136", "DejaVu Sans", 40) -- two full blocks
        block:setPosition(ccp(160, 200))
        scene:addChild(block)
    )");
    frame();
    saveFrame("label-ttf");
    // The rectangle 80..240 by 380..420 surrounds the 48-point label centred at (160, 400), so it
    // should hold many white pixels.
    EXPECT_GT(brightIn(80, 380, 160, 40), 200) << "the game's label shows white text";
    // The band from 300 to 360 lies between the two labels and must stay dark.
    EXPECT_EQ(brightIn(0, 300, 320, 60), 0);
    // The two block glyphs centred at (160, 200) fill their middle with white; x = 10 lies outside
    // them.
    EXPECT_EQ(drawnAt(160, 200), kWhite);
    EXPECT_EQ(drawnAt(10, 200), kBlack);
    ok("block:setColor(ccc3(255, 0, 0))");
    frame();
    // The colour tints the white glyph, so red shows after the next frame.
    EXPECT_EQ(drawnAt(160, 200), kRed);
    // Changed text is drawn again: an empty label shows nothing.
    ok("block:setString('')");
    frame();
    // After an empty string the old texture must not be drawn at the glyph's place.
    EXPECT_EQ(drawnAt(160, 200), kBlack);
}

TEST_F(LabelBindingsTest, BitmapFontLabelsFromEachCreator) {
    ok("b = CCLabelBMFont:create()");
    EXPECT_EQ(text("b:getString()"), "");
    EXPECT_EQ(text("tolua.type(b)"), "CCLabelBMFont");
    // One row per create overload, with the width, alignment and first glyph rectangle that
    // overload should leave.
    struct Case {
        const char* create;
        float width;
        int alignment;
        // The offset ccp(8, 0) shifts every glyph's rectangle, so 'A' is then cut from x = 8,
        // where 'B' lies.
        float firstGlyphX;  // where the first glyph's rectangle starts in the page
    } cases[] = {
        {"CCLabelBMFont:create('AB', fnt)", kCCLabelAutomaticWidth, kCCTextAlignmentLeft, 0},
        {"CCLabelBMFont:create('AB', fnt, 50)", 50, kCCTextAlignmentLeft, 0},
        {"CCLabelBMFont:create('AB', fnt, 50, kCCTextAlignmentCenter)", 50, kCCTextAlignmentCenter, 0},
        {"CCLabelBMFont:create('AB', fnt, 40, kCCTextAlignmentRight, ccp(8, 0))", 40, kCCTextAlignmentRight,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        ok(std::string("b = ") + c.create);
        // The width and alignment are checked on the C++ object behind the global, fetched by
        // global.
        auto* label = global<CCLabelBMFont>("b");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getWidth(), c.width);
        EXPECT_EQ(label->getAlignment(), c.alignment);
        EXPECT_EQ(text("b:getString()"), "AB");
        EXPECT_EQ(text("b:getFntFile() == fnt"), "true");
        // Child tag 0 is the first glyph; getChildByTag returns a plain node, so tolua.cast is
        // needed to reach getTextureRect.
        EXPECT_EQ(number("tolua.cast(b:getChildByTag(0), 'CCSprite'):getTextureRect().origin.x"),
                  c.firstGlyphX);
    }
    // A missing font file makes create return nil instead of raising a Lua error.
    EXPECT_EQ(text("CCLabelBMFont:create('AB', 'missing.fnt')"), "nil");
    // A nil offset fits no creator: the offset is a value that must be given.
    EXPECT_EQ(errorOf("CCLabelBMFont:create('AB', fnt, 50, 1, nil)"), "error in function 'create'.");
}

TEST_F(LabelBindingsTest, BitmapFontTextColourAndSettings) {
    ok("b = CCLabelBMFont:create('AB', fnt) glyph = function(i) return tolua.cast(b:getChildByTag(i), "
       "'CCSprite') end");
    // With false the text is laid out but not kept as the label's text.
    ok("b:setString('BA', false)");
    EXPECT_EQ(text("b:getString()"), "AB");
    EXPECT_EQ(number("glyph(0):getTextureRect().origin.x"), 8);
    ok("b:setString('BA', true)");
    EXPECT_EQ(text("b:getString()"), "BA");
    ok("b:setString('AAB')");
    EXPECT_EQ(text("b:getString()"), "AAB");
    // Three glyphs of xadvance 8 give 3 * 8 = 24.
    EXPECT_EQ(number("b:getContentSize().width"), 24);
    ok("b:setCString('B')");
    EXPECT_EQ(text("b:getString()"), "B");
    // The second argument must be a boolean; a number matches no overload.
    EXPECT_EQ(errorOf("b:setString('B', 5)"), "error in function 'setString'.");
    // The colour getter hands out the label's own colour: it follows later changes.
    ok("c = b:getColor() b:setColor(ccc3(10, 20, 30))");
    EXPECT_EQ(number("c.g"), 20);
    EXPECT_EQ(text("tolua.type(c)"), "const ccColor3B");
    // The const colour is accepted by another label's setColor and copied into it: its blue of 30
    // comes through.
    ok("other = CCLabelBMFont:create('A', fnt) other:setColor(c)");
    EXPECT_EQ(number("other:getColor().b"), 30);
    ok("b:setOpacity(300)");
    // 300 is stored as a byte: 300 - 256 = 44.
    EXPECT_EQ(number("b:getOpacity()"), 44);
    ok("b:setOpacityModifyRGB(true)");
    EXPECT_EQ(text("b:isOpacityModifyRGB()"), "true");
    ok("b:setString('AB') b:setAnchorPoint(ccp(0, 0)) b:setScale(2)");
    // setScale sets both axes, so 2 + 2 = 4.
    EXPECT_EQ(number("b:getScaleX() + b:getScaleY()"), 4);
    ok("b:setScaleX(3) b:setScaleY(0.5)");
    // The axes are set separately: 3 * 0.5 = 1.5.
    EXPECT_EQ(number("b:getScaleX() * b:getScaleY()"), 1.5);
    ok("b:setWidth(9) b:setLineBreakWithoutSpace(true) b:setAlignment(kCCTextAlignmentRight)");
    auto* label = global<CCLabelBMFont>("b");
    EXPECT_EQ(label->getWidth(), 9);
    EXPECT_TRUE(label->isLineBreakWithoutSpace());
    // "AB" is 16 wide, past the width of 9, so it breaks between the glyphs into two lines of
    // lineHeight 8.
    EXPECT_EQ(number("b:getContentSize().height"), 16) << "wrapped onto two lines";
    ok("b:setFntFile('missing.fnt')");
    // A font file that does not load leaves the label on its previous file.
    EXPECT_EQ(text("b:getFntFile() == fnt"), "true");
    // Text set after the shared cache is purged still lays out.
    ok("CCLabelBMFont:purgeCachedData() b:setString('A')");
    EXPECT_EQ(text("b:getString()"), "A");
}

TEST_F(LabelBindingsTest, BitmapFontLabelDrawsItsGlyphs) {
    // At scale 10 each glyph is 80 points, so "AB" centred on x = 160 spans 80..240: 'A' covers
    // 80..160 and 'B' 160..240, with y 320..400 around 360.
    ok("b = CCLabelBMFont:create('AB', fnt) b:setScale(10) b:setPosition(160, 360) scene:addChild(b)");
    frame();
    saveFrame("label-bmfont");
    EXPECT_EQ(drawnAt(120, 360), kRed);
    EXPECT_EQ(drawnAt(200, 360), kGreen);
    EXPECT_EQ(drawnAt(60, 360), kBlack);
    // The same places swap colours once the text is reversed.
    ok("b:setString('BA')");
    frame();
    EXPECT_EQ(drawnAt(120, 360), kGreen);
    EXPECT_EQ(drawnAt(200, 360), kRed);
}

TEST_F(LabelBindingsTest, CharacterMapLabelsFromBothCreatorsDraw) {
    // Explicit item size and first character: three 8-point cells give width 24.
    ok("a = CCLabelAtlas:create('012', charmap, 8, 8, string.byte('0'))");
    EXPECT_EQ(text("tolua.type(a)"), "CCLabelAtlas");
    EXPECT_EQ(number("a:getContentSize().width"), 24);
    // The plist creator takes the item size and first character from the file: "21" is 16 wide.
    ok("p = CCLabelAtlas:create('21', charplist)");
    EXPECT_EQ(text("p:getString()"), "21");
    EXPECT_EQ(number("p:getContentSize().width"), 16);
    EXPECT_EQ(text("CCLabelAtlas:create('1', 'missing.plist')"), "nil");
    // Both labels are anchored at the bottom left, so scaled by 10 from x = 40 their cells centre
    // at 80, 160 and 240, and at y 240 and 60.
    ok("a:setScale(10) a:setPosition(40, 200) scene:addChild(a) p:setScale(10) p:setPosition(40, 20) "
       "scene:addChild(p)");
    frame();
    saveFrame("label-atlas");
    EXPECT_EQ(drawnAt(80, 240), kRed);
    EXPECT_EQ(drawnAt(160, 240), kGreen);
    EXPECT_EQ(drawnAt(240, 240), kBlue);
    EXPECT_EQ(drawnAt(80, 60), kBlue);
    EXPECT_EQ(drawnAt(160, 60), kGreen);
    ok("a:setString('2')");
    EXPECT_EQ(text("a:getString()"), "2");
    // A single character leaves one quad to draw, so the second cell turns black.
    EXPECT_EQ(number("a:getQuadsToDraw()"), 1);
    frame();
    EXPECT_EQ(drawnAt(80, 240), kBlue);
    EXPECT_EQ(drawnAt(160, 240), kBlack);
    // The atlas node's colour getter hands out a copy; its setter takes the plain type only.
    ok("c = a:getColor() a:setColor(ccc3(0, 255, 255))");
    EXPECT_EQ(number("c.r"), 255);
    EXPECT_EQ(text("tolua.type(c)"), "ccColor3B");
    frame();
    // The tint multiplies channels: cyan (0, 255, 255) times blue (0, 0, 255) leaves blue.
    EXPECT_EQ(drawnAt(80, 240), kBlue) << "cyan tints blue unchanged";
    ok("a:setColor(ccc3(255, 255, 0))");
    frame();
    // Yellow (255, 255, 0) times blue (0, 0, 255) is (0, 0, 0).
    EXPECT_EQ(drawnAt(80, 240), kBlack) << "yellow takes all of blue away";
    ok("b = CCLabelBMFont:create('A', fnt)");
    // The bitmap label's colour is typed const ccColor3B, which this setter rejects.
    EXPECT_EQ(errorOf("a:setColor(b:getColor())"), "error in function 'setColor'.");
    // Texture swapped for another map: the same cells now come from it.
    ok("a:setColor(ccc3(255, 255, 255)) a:setTexture(p:getTexture()) a:updateAtlasValues()");
    EXPECT_EQ(text("rawequal(a:getTexture(), p:getTexture())"), "true");
}

TEST_F(LabelBindingsTest, AtlasNodesFromATileFile) {
    // The capacity of 5 sets how many tiles the atlas holds, and quadsToDraw starts at that
    // capacity.
    ok("n = CCAtlasNode:create(charmap, 8, 8, 5)");
    EXPECT_EQ(text("tolua.type(n)"), "CCAtlasNode");
    EXPECT_EQ(number("n:getTextureAtlas():getCapacity()"), 5);
    EXPECT_EQ(number("n:getQuadsToDraw()"), 5);
    EXPECT_EQ(number("n:getTexture():getPixelsWide()"), 24);
    EXPECT_EQ(text("type(n:isOpacityModifyRGB())"), "boolean");
    ok("n:setQuadsToDraw(2) n:setOpacity(128)");
    EXPECT_EQ(number("n:getQuadsToDraw()"), 2);
    EXPECT_EQ(number("n:getOpacity()"), 128);
    ok("n:setOpacityModifyRGB(true) n:setColor(ccc3(200, 100, 0))");
    EXPECT_EQ(text("n:isOpacityModifyRGB()"), "true");
    // The getter returns the colour as stored, even with opacityModifyRGB on.
    EXPECT_EQ(number("n:getColor().r"), 200) << "the colour as set, not as drawn";
    // The new atlas holds 3 quads, which is enough for the node's 2 quads to draw.
    ok("atlas = CCTextureAtlas:create(charmap, 3) n:setTextureAtlas(atlas)");
    EXPECT_EQ(text("rawequal(n:getTextureAtlas(), atlas)"), "true");
    ok("n:updateAtlasValues() scene:addChild(n)");
    frame();
    // An image that does not load makes create return nil.
    EXPECT_EQ(text("CCAtlasNode:create('missing.png', 8, 8, 1)"), "nil");
}

TEST_F(LabelBindingsTest, LabelsMadeWithNewBelongToTheScriptOrTheCollector) {
    // new: constructed, not initialised, not autoreleased; delete ends it and empties the box.
    ok("t = CCLabelTTF:new() assert(t:init()) t:setString('made') f = CCLabelBMFont:new() assert(f:init())");
    EXPECT_EQ(text("t:getString()"), "made");
    frame();
    EXPECT_EQ(text("t:getString()"), "made") << "no autorelease pool ends it";
    ok("t:delete() f:delete()");
    // After delete, the userdata no longer holds an object, and every method rejects it as self.
    EXPECT_EQ(errorOf("t:getString()"), "invalid 'self' in function 'getString'");
    EXPECT_EQ(errorOf("f:getString()"), "invalid 'self' in function 'getString'");
    // new_local and calling the class: the collector releases the label, which a parent still holding it
    // keeps.
    ok(R"(
        parent = CCNode:create()
        scene:addChild(parent)
        do
            local a = CCLabelTTF:new_local() a:init() a:setString('kept') parent:addChild(a)
            local b = CCLabelBMFont() b:init() b:setString('') parent:addChild(b)
            local c = CCLabelTTF() c:init()
        end
        collectgarbage() collectgarbage()
    )");
    // a and b stay alive because parent holds them; c had no parent, so the collector ends it. The
    // two collectgarbage calls let finalisers run.
    EXPECT_EQ(number("parent:getChildrenCount()"), 2);
    // Index 0 is the first child added, the TTF label a.
    EXPECT_EQ(text("tolua.cast(parent:getChildren():objectAtIndex(0), 'CCLabelTTF'):getString()"), "kept");
    frame();
    // Calling new with a number instead of the class matches no overload.
    EXPECT_EQ(errorOf("CCLabelTTF.new(5)"), "error in function 'new'.");
    EXPECT_EQ(errorOf("CCLabelBMFont.new_local(5)"), "error in function 'new'.");
}

TEST_F(LabelBindingsTest, BadArgumentsGiveLuaErrorsNeverACrash) {
    ok("t = CCLabelTTF:create('x', 'DejaVu Sans', 12) b = CCLabelBMFont:create('A', fnt) "
       "a = CCLabelAtlas:create('0', charmap, 8, 8, 48) n = CCAtlasNode:create(charmap, 8, 8, 2) "
       "scene:addChild(t) scene:addChild(b) scene:addChild(a) scene:addChild(n)");
    // Each entry pairs a snippet with the Lua error it must raise; an empty message marks a call
    // that must run without a Lua error.
    const std::vector<test::ScriptCall> cases = {
        {"CCLabelTTF.create()", "error in function 'create'."},
        {"CCLabelTTF:create('x', 'DejaVu Sans', 'big')", "error in function 'create'."},
        {"CCLabelTTF:create('x', 'DejaVu Sans', 12, nil, 0)", "error in function 'create'."},
        {"CCLabelTTF:create(nil, nil, 12)", ""},
        {"CCLabelTTF:create('x', 'No Such Font', 12)", ""},
        {"t:setString(nil)", ""},
        {"t:setString({})", "error in function 'setString'."},
        {"t:setFontName(nil)", ""},
        {"t:setString('x') t:setFontSize(-5)", ""},
        {"t:setFontSize(0 / 0)", ""},
        {"t:setFontSize(1e300)", ""},
        {"t:setFontSize(12) t:setHorizontalAlignment(7)", ""},
        {"t:setVerticalAlignment(-3)", ""},
        {"t:setDimensions(nil)", "error in function 'setDimensions'."},
        {"t:setDimensions(CCSizeMake(-10, 1e30))", ""},
        {"t:setDimensions(CCSizeMake(0, 0))", ""},
        {"CCLabelTTF.getString(nil)", "invalid 'self' in function 'getString'"},
        {"CCLabelTTF.getString(b)", "error in function 'getString'."},
        {"CCLabelBMFont:create('A', nil)", ""},
        {"CCLabelBMFont:create(nil, fnt, 0 / 0, 99)", ""},
        {"CCLabelBMFont:create('A', fnt, 10, 0, 'offset')", "error in function 'create'."},
        {"CCLabelBMFont:create('A', fnt, 'wide')", "error in function 'create'."},
        {"b:setString(nil)", ""},
        {"b:setString('AB', 'yes')", "error in function 'setString'."},
        {"b:setAnchorPoint(nil)", "error in function 'setAnchorPoint'."},
        {"b:setColor(nil)", "error in function 'setColor'."},
        {"b:setFntFile(nil)", ""},
        {"b:setWidth(0 / 0) b:setString('ABAB')", ""},
        {"b:setWidth(1e300) b:setAlignment(9) b:setString('AB AB')", ""},
        {"b:setWidth(1) b:setLineBreakWithoutSpace(true) b:setString('ABAB')", ""},
        {"b:setString('\\255\\254 \\237\\160\\128')", ""},
        {"CCLabelAtlas:create('0', nil)", ""},
        {"CCLabelAtlas:create('0', charmap, 0, 0, 48)", ""},
        {"CCLabelAtlas:create('0', charmap, 8, 8, -5)", ""},
        {"CCLabelAtlas:create('0', charmap, 1e12, 8, 48)", ""},
        {"CCLabelAtlas:create('0', charmap, 8)", "error in function 'create'."},
        {"a:setString(nil)", ""},
        {"a:setString(string.rep('1', 20000))", ""},
        {"a:setQuadsToDraw(100000)", "setQuadsToDraw: 100000 quads are past the atlas capacity 1"},
        {"a:setQuadsToDraw(-1)", ""},
        {"a:setTextureAtlas(nil)", "setTextureAtlas: an atlas node needs an atlas"},
        {"a:setTexture(nil) a:updateAtlasValues() a:setString('12')", ""},
        {"n:setTextureAtlas(CCTextureAtlas:create(charmap, 1))",
         "setTextureAtlas: an atlas of 1 quads cannot hold the node's 2 quads to draw"},
        {"n:setQuadsToDraw(3)", "setQuadsToDraw: 3 quads are past the atlas capacity 2"},
        {"n:setColor(nil)", "error in function 'setColor'."},
        {"n:setOpacity(-1)", ""},
        {"CCAtlasNode:create(nil, 8, 8, 1)", ""},
        {"CCAtlasNode:create(charmap, 8, 8, 1e12)", ""},
        {"CCAtlasNode:create(charmap, 0, 0, 1)", ""},
        // The atlas itself shrunk under the node: the node draws only what the atlas holds.
        {"n:getTextureAtlas():resizeCapacity(0)", ""},
    };
    // The cases run against the labels already in the scene, with a step of 1 / 60 second passed
    // along.
    expectCalls(cases, 1.0 / 60);
    // The rejected setTextureAtlas and setQuadsToDraw calls, and the atlas shrinking to 0, left
    // the node's quadsToDraw at 2.
    EXPECT_EQ(number("n:getQuadsToDraw()"), 2);
    // No call leaves values behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
