/*
 * Drives the sprite, sprite frame, frame cache, batch node and texture atlas bindings from Lua
 * scripts and checks the results through the fixture's helpers: `ok` runs a chunk, `number` and
 * `text` evaluate an expression, `errorOf` captures the raised message and `expectCalls` runs a
 * table of script/expected-error pairs. SetUp writes the image files and the plist into a
 * temporary folder and exposes their paths as Lua globals. Each test then builds objects only
 * through those paths. TearDown empties the shared frame and texture caches, which would otherwise
 * carry one test's entries into the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCScene.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// Sprites, batch nodes, frames and the atlas from Lua on a real GL context. `sheet` is a 4 x 2 image, red on
// its left half and blue on its right, `plist` a sheet describing the halves as "red.png" and "blue.png";
// `folder` holds both (and the plist names the image).
class SpriteBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // The RGBA bytes of the 4 x 2 red/blue image; the same buffer backs every image file
        // below.
        const std::vector<uint8_t> rgba = test::redBlueSheet();
        // The unscrambled PNG is only a source: its bytes are read back and rewritten scrambled
        // under the names the scripts use.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 4, 2, rgba));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        std::string sheet = folder.writeScrambled("sheet.png", folder.read("plain.png"));
        // A second file with identical pixels under another path, so the frame-cache test can load
        // a texture that is a different cache entry from the plist's own `sheet.png`.
        folder.writeScrambled("other.png", folder.read("plain.png"));
        std::string plist = folder.write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>
 <key>red.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{2,2}}</string><key>sourceSize</key><string>{2,2}</string></dict>
 <key>blue.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{2,2}}</string><key>sourceSize</key><string>{2,2}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>
 <key>size</key><string>{4,2}</string></dict>
</dict></plist>
)");
        // The scripts see only these three globals; `other` is a full path, while `sheet` and
        // `plist` are the paths the folder's write calls returned.
        setString("sheet", sheet);
        setString("plist", plist);
        setString("other", folder.at("other.png"));
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        // The shared caches are purged after the base teardown, so no frame or texture from this
        // test is found by the next one.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    test::TempFolder folder;
};

TEST_F(SpriteBindingsTest, SpritesFromFilesTexturesAndFrames) {
    ok("s = CCSprite:create()");
    // A sprite made with no file has an empty texture rect, so its width is 0.
    EXPECT_EQ(number("s:getTextureRect().size.width"), 0);
    ok("s = CCSprite:create(sheet)");
    // Without a rect the sprite takes the whole 4-pixel-wide sheet as its content.
    EXPECT_EQ(number("s:getContentSize().width"), 4);
    ok("s = CCSprite:create(sheet, CCRectMake(2, 0, 2, 2))");
    EXPECT_EQ(number("s:getTextureRect().origin.x"), 2);
    // An explicit nil in the rect slot matches no overload and raises the generic binding error,
    // unlike a missing file, which just yields nil.
    EXPECT_EQ(errorOf("CCSprite:create(sheet, nil)"), "error in function 'create'.");
    EXPECT_EQ(text("CCSprite:create('missing.png')"), "nil");
    ok("t = CCTextureCache:sharedTextureCache():addImage(sheet)");
    EXPECT_EQ(number("CCSprite:createWithTexture(t):getContentSize().width"), 4);
    // The rect, not the texture, sets the content size: a 1 x 2 rect gives width 1 although the
    // texture is 4 wide.
    EXPECT_EQ(number("CCSprite:createWithTexture(t, CCRectMake(0, 0, 1, 2)):getContentSize().width"), 1);
    ok("f = CCSpriteFrame:create(sheet, CCRectMake(2, 0, 2, 1))");
    EXPECT_EQ(number("CCSprite:createWithSpriteFrame(f):getTextureRect().origin.x"), 2);
    EXPECT_EQ(text("CCSprite:createWithSpriteFrame(nil)"), "nil");
    ok("CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile(plist)");
    // After the plist is loaded, frames are found by their key; "blue.png" starts at x 2, the
    // right half of the sheet.
    EXPECT_EQ(number("CCSprite:createWithSpriteFrameName('blue.png'):getTextureRect().origin.x"), 2);
    EXPECT_EQ(text("CCSprite:createWithSpriteFrameName('none.png')"), "nil");
    // The sprite starts on the red frame and is switched to the cached blue one, which is then
    // what isFrameDisplayed and displayFrame report.
    ok("s = CCSprite:createWithSpriteFrameName('red.png') "
       "s:setDisplayFrame(CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('blue.png'))");
    EXPECT_EQ(
        text("s:isFrameDisplayed(CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('blue.png'))"),
        "true");
    EXPECT_EQ(number("s:displayFrame():getRect().origin.x"), 2);
}

TEST_F(SpriteBindingsTest, SpriteValuesCopiesAndReferences) {
    // The frame is built with rect 0,0,2,2, not rotated, offset (0.5, 0.25) and original size 3 x
    // 3; the checks below read those values back.
    ok("s = CCSprite:create(sheet) f = CCSpriteFrame:create(sheet, CCRectMake(0, 0, 2, 2), false, ccp(0.5, "
       "0.25), CCSizeMake(3, 3))");
    // A const point from a frame: the sprite's setAnchorPoint takes it, the plain node's refuses it.
    ok("s:setAnchorPoint(f:getOffset())");
    // The anchor is copied from the offset, so y reads 0.25.
    EXPECT_EQ(number("s:getAnchorPoint().y"), 0.25);
    EXPECT_EQ(errorOf("CCNode:create():setAnchorPoint(f:getOffset())"),
              "error in function 'setAnchorPoint'.");
    // Colours: the sprite's setColor tests the plain name, refusing an RGBA node's reference.
    ok("m = CCNodeRGBA:new_local() m:init()");
    EXPECT_EQ(errorOf("s:setColor(m:getColor())"), "error in function 'setColor'.");
    ok("o = CCSprite:create(sheet) o:setColor(ccc3(1, 2, 3)) s:setColor(o:getColor())");
    EXPECT_EQ(number("s:getColor().b"), 3);
    EXPECT_EQ(text("tolua.type(s:getColor())"), "ccColor3B");
    // Frame sizes: points and pixels kept apart or in step as their setters say.
    ok("size = f:getOriginalSize() f:setOriginalSize(CCSizeMake(7, 8))");
    // The earlier `size` value was returned by reference, so setting 7 x 8 afterwards shows
    // through it as width 7.
    EXPECT_EQ(number("size.width"), 7) << "the reference follows the frame";
    // Each original-size setter writes its own form only; the other is left as it was.
    EXPECT_EQ(number("f:getOriginalSizeInPixels().width"), 3);
    ok("f:setOriginalSizeInPixels(CCSizeMake(9, 9))");
    // Both widths are packed into one number, 7 * 100 + 9 = 709: the point size kept 7 from
    // setOriginalSize and the pixel size took 9.
    EXPECT_EQ(number("f:getOriginalSize().width * 100 + f:getOriginalSizeInPixels().width"), 709);
    ok("f:setRect(CCRectMake(1, 0, 1, 1))");
    // Unlike the original-size setters, setRect updates both forms: origin x is 1 in points and 1
    // in pixels, summing to 2.
    EXPECT_EQ(number("f:getRect().origin.x + f:getRectInPixels().origin.x"), 2);
    ok("f:setRotated(true) f:setOffsetInPixels(ccp(2, 2))");
    EXPECT_EQ(text("f:isRotated()"), "true");
    // Setting the offset in pixels to (2, 2) also reads back as x 2 through getOffset.
    EXPECT_EQ(number("f:getOffset().x"), 2);
    EXPECT_EQ(number("f:getTexture():getPixelsWide()"), 4) << "the texture loads from the frame's file";
    // Plain sprite properties.
    ok("s:setFlipX(true) s:setOpacity(300) s:setBlendFunc(s:getBlendFunc()) s:setDirty(true)");
    EXPECT_EQ(text("s:isFlipX() and not s:isFlipY() and s:isDirty()"), "true");
    // 300 does not fit a byte and comes back as 44, that is 300 - 256.
    EXPECT_EQ(number("s:getOpacity()"), 44);
    // The sheet is 2 high, so the top-left vertex of the sprite's quad sits at y 2.
    EXPECT_EQ(number("s:getQuad().tl.vertices.y"), 2);
    EXPECT_EQ(text("s:getBatchNode()"), "nil");
    EXPECT_EQ(text("s:isTextureRectRotated()"), "false");
    // The second call passes an untrimmed size of 2 x 1, which becomes the content size, so width
    // reads 2 after the first call's 1 x 1 rect.
    ok("s:setTextureRect(CCRectMake(0, 0, 1, 1)) s:setTextureRect(CCRectMake(0, 0, 2, 1), false, "
       "CCSizeMake(2, 1))");
    EXPECT_EQ(number("s:getContentSize().width"), 2);
}

TEST_F(SpriteBindingsTest, TheFrameCacheReadsSheetsThreeWays) {
    ok("cache = CCSpriteFrameCache:sharedSpriteFrameCache() t = "
       "CCTextureCache:sharedTextureCache():addImage(other)");
    // With an explicit texture the frames use it rather than the image named in the plist.
    ok("cache:addSpriteFramesWithFile(plist, t)");
    EXPECT_EQ(text("rawequal(cache:spriteFrameByName('red.png'):getTexture(), t)"), "true");
    // Given a path, the cache resolves it through the texture cache, where `other` is already
    // loaded as `t`, so the frames again share `t`.
    ok("cache:removeSpriteFrames() cache:addSpriteFramesWithFile(plist, other)");
    EXPECT_EQ(text("rawequal(cache:spriteFrameByName('red.png'):getTexture(), t)"), "true");
    // With no texture argument the plist's own `sheet.png` is loaded, a separate cache entry, so
    // the frames no longer point at `t`.
    ok("cache:removeSpriteFrames() cache:addSpriteFramesWithFile(plist)");
    EXPECT_EQ(text("rawequal(cache:spriteFrameByName('red.png'):getTexture(), t)"), "false");
    ok("cache:addSpriteFrame(CCSpriteFrame:createWithTexture(t, CCRectMake(0, 0, 1, 1)), 'one.png')");
    EXPECT_EQ(number("cache:spriteFrameByName('one.png'):getRect().size.width"), 1);
    ok("cache:removeSpriteFrameByName('one.png')");
    EXPECT_EQ(text("cache:spriteFrameByName('one.png')"), "nil");
    // Removal by file, by texture and of unused frames together leave "red.png" gone.
    ok("cache:removeSpriteFramesFromFile(plist) cache:removeSpriteFramesFromTexture(t) "
       "cache:removeUnusedSpriteFrames()");
    EXPECT_EQ(text("cache:spriteFrameByName('red.png')"), "nil");
    ok("CCSpriteFrameCache:purgeSharedSpriteFrameCache()");
}

TEST_F(SpriteBindingsTest, BatchNodesDrawTheirSpritesFromOneAtlas) {
    // Default-capacity batch nodes are expected to start at 29 quads, explicit capacities keep the
    // number given, and a new batch has no quads. Each 2 x 2 frame scaled by 50 covers 100 x 100,
    // so centres at x 60 and x 200 give spans 10..110 and 150..250, which do not overlap. Children
    // take atlas indexes in the order added: red 0, blue 1.
    ok(R"(
        batch = CCSpriteBatchNode:create(sheet)
        assert(batch:getTextureAtlas():getCapacity() == 29)
        assert(CCSpriteBatchNode:createWithTexture(batch:getTexture()):getTextureAtlas():getCapacity() == 29)
        assert(CCSpriteBatchNode:create(sheet, 5):getTextureAtlas():getCapacity() == 5)
        assert(CCSpriteBatchNode:createWithTexture(batch:getTexture(), 7):getTextureAtlas():getCapacity() == 7)
        assert(tolua.type(batch:getDescendants()) == 'CCArray' and batch:getTextureAtlas():getTotalQuads() == 0)
        CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile(plist)
        red = CCSprite:createWithSpriteFrameName('red.png')
        blue = CCSprite:createWithSpriteFrameName('blue.png')
        red:setScale(50) blue:setScale(50)
        red:setPosition(60, 60) blue:setPosition(200, 60)
        batch:addChild(red) batch:addChild(blue, 1, 9)
        assert(rawequal(red:getBatchNode(), batch) and batch:getTextureAtlas():getTotalQuads() == 2)
        assert(red:getAtlasIndex() == 0 and blue:getAtlasIndex() == 1)
        assert(batch:highestAtlasIndexInChild(blue) == 1 and batch:lowestAtlasIndexInChild(red) == 0)
    )");
    // The Lua-made batch node is taken back as a C++ pointer so it can be placed in a scene; the
    // pop leaves the Lua stack as it was.
    lua_getglobal(L, "batch");
    CCNode* batch = static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    CCScene* scene = CCScene::create();
    scene->addChild(batch);
    m_director->runWithScene(scene);
    frame();
    saveFrame("sprite-batch");
    // Each sprite is read at its own centre with y given as 480 minus the node's y; red has full
    // red and no blue, blue the reverse.
    std::vector<uint8_t> left = pixelAt(60, 480 - 60);
    std::vector<uint8_t> right = pixelAt(200, 480 - 60);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
}

TEST_F(SpriteBindingsTest, ScriptsCannotPointSpritesOrAtlasesAtMemoryTheyDoNotOwn) {
    // A batch with capacity 2 holding one sprite `s`, the batch's atlas, a sprite `lone` outside
    // any batch, and `s`'s quad `q` are the fixtures for the call table.
    ok("batch = CCSpriteBatchNode:create(sheet, 2) s = CCSprite:create(sheet) batch:addChild(s) "
       "atlas = batch:getTextureAtlas() lone = CCSprite:create(sheet) q = s:getQuad()");
    // An empty expected string means the call must succeed; any other string is the exact error
    // message the binding must raise. Indexes are checked against capacity 2 and the quad count,
    // and atlases and quad arrays are accepted only when they belong to the sprite or batch node
    // concerned.
    const std::vector<test::ScriptCall> cases = {
        {"s:setAtlasIndex(1)", ""},
        {"s:setAtlasIndex(2)", "setAtlasIndex: index 2 is past the atlas capacity 2"},
        {"s:setTextureAtlas(atlas)", ""},
        {"s:setTextureAtlas(CCTextureAtlas:create(sheet, 4))",
         "setTextureAtlas: a sprite takes only its batch node's atlas (nil without one)"},
        {"s:setTextureAtlas(nil)",
         "setTextureAtlas: a sprite takes only its batch node's atlas (nil without one)"},
        {"lone:setTextureAtlas(nil)", ""},
        {"atlas:updateQuad(q, 1)", ""},
        {"atlas:updateQuad(q, 2)", "updateQuad: index 2 is past the capacity 2"},
        {"atlas:updateQuad(nil, 0)", "updateQuad: no quad given"},
        {"atlas:insertQuad(q, 0)", "insertQuad: the atlas is full (2 quads)"},
        {"atlas:removeQuadAtIndex(5)", "removeQuadAtIndex: index 5 is past the 2 quads"},
        {"atlas:insertQuadFromIndex(0, 3)", "insertQuadFromIndex: indexes 0 and 3 must be below the 2 quads"},
        {"atlas:increaseTotalQuadsWith(1)", "increaseTotalQuadsWith: 1 more quads do not fit the capacity 2"},
        {"atlas:moveQuadsFromIndex(0, 2, 1)",
         "moveQuadsFromIndex: the 2 quads do not stay within the capacity 2"},
        {"atlas:moveQuadsFromIndex(3, 0)",
         "moveQuadsFromIndex: quads from 3 moved to 0 do not fit the capacity 2"},
        {"atlas:fillWithEmptyQuadsFromIndex(1, 2)",
         "fillWithEmptyQuadsFromIndex: quads 1 to 3 are past the capacity 2"},
        {"atlas:drawNumberOfQuads(3)", "drawNumberOfQuads: quads 0 to 3 are past the capacity 2"},
        {"atlas:drawNumberOfQuads(1, 2)", "drawNumberOfQuads: quads 2 to 3 are past the capacity 2"},
        {"atlas:drawNumberOfQuads(2)", ""},
        {"atlas:setQuads(q)", "setQuads: an atlas takes back only its own quad array"},
        {"atlas:setQuads(nil)", "setQuads: an atlas takes back only its own quad array"},
        {"batch:setTextureAtlas(nil)", "setTextureAtlas: a batch node needs an atlas"},
        {"batch:insertChild(s, 0)", "insertChild: the sprite already draws in a batch node"},
        {"batch:appendChild(nil)", "appendChild: no sprite given"},
        {"batch:removeSpriteFromAtlas(lone)",
         "removeSpriteFromAtlas: the sprite is not one of this batch node's"},
        {"batch:rebuildIndexInOrder(s, 5)", "rebuildIndexInOrder: numbering from 5 runs past the atlas"},
        {"batch:atlasIndexForChild(nil, 0)",
         "atlasIndexForChild: the sprite is not one of this batch node's"},
        {"batch:removeChildAtIndex(9, true)", ""},
    };
    expectCalls(cases);
    // After the whole table, the atlas holds two quads.
    EXPECT_EQ(number("atlas:getTotalQuads()"), 2);
    // getQuads still returns the array typed as ccV3F_C4B_T2F_Quad, packed into 1 or 0 so `number`
    // can read it.
    EXPECT_EQ(number("tolua.type(atlas:getQuads()) == 'ccV3F_C4B_T2F_Quad' and 1 or 0"), 1);
}

}  // namespace
