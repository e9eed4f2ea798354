/*
 * Drives Lua scripts that tie nodes to each other's atlases, render textures, labels and tile
 * layers, one parameterised test per row of faults(). SetUp writes the tile map into a per-test
 * temporary folder and starts a scene. Each step's code then runs and is followed by its frames,
 * and the Lua error and log of every step are joined into one text. That text must contain the
 * row's expected words, the check must read back as its value, and after two more frames a running
 * scene must still be there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCTextureCache.h"
#include "tests/scripting/OwnershipFaultRows.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// A chunk of Lua and the frames drawn after it.
struct Step {
    const char* code;
    // Frames drawn after the code; 0 lets the next step run before any drawing, as
    // LabelIsInitialisedOnce does between its two steps.
    int frames;
};

// Scripts that once crashed or hung the host through what nodes keep of each other: the steps run in order,
// then `expected` must be in a Lua error or a log line (when given) and `check` must read back as `value`
// (when given). Globals: S() the running scene, D the director, IMG an 16 x 8 image, FNT a bitmap font on it
// ('A' and 'B'), TMX a 2 x 2 map of 8 x 8 tiles whose layer 'L' holds GIDs 1 2 / 2 1.
struct OwnershipFault {
    const char* name;
    std::vector<Step> steps;
    // Null skips the search; it is searched for in the errors and logs of every step, not only the
    // last.
    const char* expected;
    // Null skips the read-back, and value is then unused.
    const char* check;
    const char* value;
};

// Names the row in test listings instead of its bytes.
void PrintTo(const OwnershipFault& fault, std::ostream* out) { *out << fault.name; }

// A function-local static, so the rows are built once, on the first call, which
// INSTANTIATE_TEST_SUITE_P makes.
const std::vector<OwnershipFault>& faults() {
    static const std::vector<OwnershipFault> table = {
        {"LayerSizeIsTheTilesOwn",
         {{"m = CCTMXTiledMap:create(TMX) S():addChild(m) l = m:layerNamed('L') "
           "l:setLayerSize(CCSizeMake(100, 100)) v = l:tileGIDAt(ccp(50, 50)) "
           "l:setTileGID(1, ccp(50, 50)) l:setupTiles()",
           1}},
         "setLayerSize: refused 100 x 100",
         "l:getLayerSize().width .. ',' .. v .. ',' .. l:tileGIDAt(ccp(1, 0)) .. ',' .. "
         "l:getTextureAtlas():getTotalQuads()",
         "2,0,2,4"},
        {"RenderTextureSpriteTakesNoChildDrawingIt",
         {{"rt = CCRenderTexture:create(8, 8) s = CCSprite:create(IMG) rt:setSprite(s) s:addChild(rt) "
           "S():addChild(s)",
           1}},
         "child that draws its new parent",
         "s:getChildrenCount()",
         "0"},
        {"RenderTextureTakesNoSpriteDrawingIt",
         {{"rt = CCRenderTexture:create(8, 8) s = CCSprite:create(IMG) s:addChild(rt) rt:setSprite(s) "
           "S():addChild(s)",
           1}},
         "setSprite: refused",
         "rt:getSprite():getScaleY()",
         "-1"},
        {"BatchAtlasShrunk",
         {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) "
           "for i = 1, 4 do b:addChild(CCSprite:createWithTexture(b:getTexture())) end "
           "b:getTextureAtlas():resizeCapacity(1)",
           1}},
         "no longer holds the node's 4 quads",
         "b:getTextureAtlas():getTotalQuads()",
         "4"},
        {"BatchAtlasEmptied",
         {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) "
           "for i = 1, 4 do b:addChild(CCSprite:createWithTexture(b:getTexture())) end "
           "b:getTextureAtlas():removeAllQuads() b:appendChild(CCSprite:createWithTexture(b:getTexture()))",
           1}},
         "no longer holds the node's 4 quads",
         "b:getTextureAtlas():getTotalQuads()",
         "5"},
        {"BatchAtlasReplaced",
         {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) "
           "for i = 1, 4 do b:addChild(CCSprite:createWithTexture(b:getTexture())) end "
           "b:setTextureAtlas(CCTextureAtlas:createWithTexture(b:getTexture(), 4)) "
           "b:appendChild(CCSprite:createWithTexture(b:getTexture()))",
           1}},
         "no longer holds the node's 4 quads",
         "b:getTextureAtlas():getTotalQuads()",
         "5"},
        {"BatchAtlasTakenFromAnotherOwner",
         {{"m = CCTMXTiledMap:create(TMX) S():addChild(m) l = m:layerNamed('L') "
           "b = CCSpriteBatchNode:create(IMG) S():addChild(b) b:setTextureAtlas(l:getTextureAtlas()) "
           "b:appendChild(CCSprite:createWithTexture(b:getTexture()))",
           1}},
         "refused an atlas another node keeps its quads in",
         "l:getTextureAtlas():getTotalQuads() .. ',' .. b:getTextureAtlas():getTotalQuads()",
         "4,1"},
        {"LayerAtlasEmptied",
         {{"m = CCTMXTiledMap:create(TMX) S():addChild(m) l = m:layerNamed('L') "
           "l:getTextureAtlas():removeAllQuads() l:setTileGID(2, ccp(0, 0)) l:removeTileAt(ccp(1, 1))",
           1}},
         "no longer holds the node's 4 quads",
         "l:getTextureAtlas():getTotalQuads() .. ',' .. l:tileGIDAt(ccp(0, 0))",
         "3,2"},
        {"LabelIsInitialisedOnce",
         {{"l = CCLabelBMFont:create('AB', FNT) S():addChild(l) s = "
           "CCSprite:createWithTexture(l:getTexture()) "
           "s:retain() l:addChild(s) l:init()",
           0},
          {"s:setColor(ccc3(1, 2, 3)) s:release()", 1}},
         "a label is initialised only once",
         "l:getString() .. ',' .. l:getTextureAtlas():getTotalQuads()",
         "AB,3"},
        {"TransitionInsideAnAddedSubtree",
         {{"l = CCLayer:create() l:addChild(CCTransitionFade:create(1, CCScene:create())) S():addChild(l)",
           1},
          {"D:replaceScene(CCScene:create())", 2}},
         "child that draws its new parent",
         nullptr,
         nullptr},
        {"BatchIndexWalkPassesPlainNodes",
         {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) s = CCSprite:createWithTexture(b:getTexture()) "
           "s:addChild(CCNode:create()) s:addChild(CCSprite:createWithTexture(b:getTexture())) "
           "b:insertChild(s, 0)",
           1}},
         nullptr,
         "b:getTextureAtlas():getTotalQuads() .. ',' .. "
         "tolua.cast(s:getChildren():objectAtIndex(1), 'CCSprite'):getAtlasIndex()",
         "2,1"},
    };
    return table;
}

// Row fixture with its own TempFolder per test, the IMG, FNT and TMX globals, and a running scene.
class OwnershipFaultsNodesTest : public test::OwnershipFaultRowTest<OwnershipFault> {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // IMG and FNT come from this call, with their files written under folder.
        defineImageAndFont(folder);
        // The tileset's image is named page.png relative to the map; TMX holds the path that
        // folder.write returns for level.tmx.
        setString("TMX",
                  folder.write("level.tmx",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
                               "tilewidth=\"8\" tileheight=\"8\">\n"
                               " <tileset firstgid=\"1\" name=\"blocks\" tilewidth=\"8\" tileheight=\"8\">\n"
                               "  <image source=\"page.png\"/>\n"
                               " </tileset>\n"
                               " <layer name=\"L\" width=\"2\" height=\"2\">\n"
                               "  <data encoding=\"base64\">AQAAAAIAAAACAAAAAQAAAA==</data>\n"
                               " </layer>\n"
                               "</map>\n"));
        // D and S() are defined in the same chunk that starts the first scene.
        ok("D = CCDirector:sharedDirector() function S() return D:getRunningScene() end "
           "D:runWithScene(CCScene:create())");
        frame();
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        // The font and texture caches are purged after the base teardown, so fonts and textures
        // from this test's folder do not reach the next test.
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::purgeSharedTextureCache();
    }
    // A fresh folder for each test; its files back IMG, FNT and TMX.
    test::TempFolder folder;
};

TEST_P(OwnershipFaultsNodesTest, EndsInAnErrorOrALogLineAndFramesGoOn) {
    const OwnershipFault& fault = GetParam();
    std::string said;
    for (const Step& step : fault.steps) {
        // A failure names the code of the step it happened in.
        SCOPED_TRACE(step.code);
        const test::StepOutcome outcome = runStep(step.code, step.frames);
        // Error and log are both kept even when empty, split by a newline, so expected may match
        // either one.
        said += outcome.error + "\n" + outcome.log;
    }
    if (fault.expected)
        EXPECT_NE(said.find(fault.expected), std::string::npos) << said;
    // On a mismatch, prints every step's joined errors and logs.
    if (fault.check)
        EXPECT_EQ(text(fault.check), fault.value) << said;
    // Two more frames after the checks, so a fault left in what the nodes keep shows up while
    // drawing. Then the scene must still be reachable from Lua.
    frame();
    frame();
    EXPECT_EQ(text("S() ~= nil"), "true");
}

// faults() supplies the rows, and test::RowName names each instance.
INSTANTIATE_TEST_SUITE_P(Faults, OwnershipFaultsNodesTest, testing::ValuesIn(faults()), test::RowName());

}  // namespace
