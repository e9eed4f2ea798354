/*
 * Builds tiled maps from generated TMX files and strings, renders them through the fixture and
 * checks the colour of each cell in the frame. Further tests cover flip flags, editing cells with
 * setTileGID and removeTileAt, the atlas index list and the quads it orders, and positionAt for
 * each orientation and content scale. They also cover vertex z and the alpha test set from layer
 * properties, lookups by name, and the refusal of cells outside the layer. solidMap writes a strip
 * of five 8-pixel tiles and a one-layer map, and cell maps a point in a cell to a pixel of the
 * frame.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/CCDirector.h"
#include "engine/base/CCString.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "tests/engine/tilemaps/TileMapFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Reference colours compared with rendered pixels through near().
const ccColor4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// Tiles of 8 x 8 pixels drawn one screen pixel per map pixel.
class TMXTiledMapTest : public TileMapTest {
protected:
    // A map of 4 solid tiles (GIDs 1 red, 2 green, 3 blue, 4 yellow) and one asymmetric tile (GID 5: red,
    // green, blue, white quadrants from the top-left).
    CCTMXTiledMap* solidMap(int width, int height, const std::vector<uint32_t>& gids,
                            const std::string& layerExtra = "", const std::string& properties = "") {
        std::vector<ccColor4B> colours = {kRed, kGreen, kBlue, kYellow};
        // Called per pixel of the 40 x 8 image: below x = 32 it picks solid[x / 8] (x = 17 gives
        // index 2, blue); the last 8 columns hold the quadrant tile, GID 5.
        writePng("tiles.png", 40, 8, [](int x, int y) {
            static const ccColor4B solid[] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
            return x < 32 ? solid[x / 8] : quadrants(x - 32, y, 8, 8);
        });
        const std::string xml =
            mapDocument("orthogonal", width, height, 8, 8,
                        tilesetElement("solid", 1, 8, 8, "tiles.png") +
                            layerElement("Ground", width, height, gids, "zlib", layerExtra, properties));
        bundle.write("solid.tmx", xml);
        CCTMXTiledMap* map = CCTMXTiledMap::create("solid.tmx");
        EXPECT_NE(map, nullptr);
        return map;
    }
    // The colour at the centre of cell (x, y) (row 0 at the top) of a map `height` cells high.
    ccColor4B cell(const std::vector<unsigned char>& frame, int x, int y, int height, int dx = 4,
                   int dy = 4) {
        // The frame's rows count from the bottom, so both the cell row and the in-cell dy are
        // flipped. For a map 3 high, cell (1, 0) at its centre reads pixel (12, 2 x 8 + 3) = (12,
        // 19).
        return atPoint(frame, x * 8 + dx, (height - 1 - y) * 8 + (7 - dy));
    }
};

TEST_F(TMXTiledMapTest, EachCellShowsItsTileWhereTheMapPutsIt) {
    // Three of the 12 GIDs are 0, so 9 cells get a quad, and the content size is 4 x 8 by 3 x 8.
    CCTMXTiledMap* map = solidMap(4, 3, {1, 2, 3, 4, 0, 4, 3, 2, 2, 0, 0, 1});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), CCSize(32, 24));
    CCTMXLayer* layer = map->layerNamed("Ground");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 9u);
    std::vector<unsigned char> frame = render(map);
    saveFrame("tilemap_solid");
    const ccColor4B expected[3][4] = {
        {kRed, kGreen, kBlue, kYellow}, {kBlack, kYellow, kBlue, kGreen}, {kGreen, kBlack, kBlack, kRed}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(near(cell(frame, x, y, 3), expected[y][x]))
                << x << "," << y << " " << str(cell(frame, x, y, 3));
    // Pixel x 40 lies past the 32-pixel-wide map, so it must show the clear colour.
    EXPECT_TRUE(near(atPoint(frame, 40, 4), kBlack)) << "nothing right of the map";
}

// Each case puts GID 5 with one combination of flags in its own cell of a row 8 wide. It then
// reads a point near the middle of each quadrant, matching the red, green, blue and white
// quadrants of the plain tile as turned by the flags.
TEST_F(TMXTiledMapTest, FlipFlagsTurnTheTile) {
    struct Case {
        uint32_t flags;
        ccColor4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, kRed, kGreen, kBlue, kWhite},
        {kCCTMXTileHorizontalFlag, kGreen, kRed, kWhite, kBlue},
        {kCCTMXTileVerticalFlag, kBlue, kWhite, kRed, kGreen},
        {kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag, kWhite, kBlue, kGreen, kRed},
        {kCCTMXTileDiagonalFlag, kRed, kBlue, kGreen, kWhite},
        {kCCTMXTileDiagonalFlag | kCCTMXTileHorizontalFlag, kBlue, kRed, kWhite, kGreen},
        {kCCTMXTileDiagonalFlag | kCCTMXTileVerticalFlag, kGreen, kWhite, kRed, kBlue},
        {kCCFlipedAll, kWhite, kGreen, kBlue, kRed},
    };
    std::vector<uint32_t> gids;
    for (const Case& c : cases)
        gids.push_back(5 | c.flags);
    CCTMXTiledMap* map = solidMap(8, 1, gids);
    ASSERT_NE(map, nullptr);
    std::vector<unsigned char> frame = render(map);
    saveFrame("tilemap_flips");
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(cell(frame, i, 0, 1, 2, 2), c.topLeft)) << str(cell(frame, i, 0, 1, 2, 2));
        EXPECT_TRUE(near(cell(frame, i, 0, 1, 6, 2), c.topRight)) << str(cell(frame, i, 0, 1, 6, 2));
        EXPECT_TRUE(near(cell(frame, i, 0, 1, 2, 6), c.bottomLeft)) << str(cell(frame, i, 0, 1, 2, 6));
        EXPECT_TRUE(near(cell(frame, i, 0, 1, 6, 6), c.bottomRight)) << str(cell(frame, i, 0, 1, 6, 6));
    }
    // The sprite of a flipped cell shows the plain tile.
    CCSprite* sprite = map->layerNamed("Ground")->tileAt(CCPoint(1, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isFlipX());
    EXPECT_EQ(map->layerNamed("Ground")->tileGIDAt(CCPoint(1, 0)), 5u);
}

TEST_F(TMXTiledMapTest, SetTileGIDAndRemoveTileAtChangeThePicture) {
    CCTMXTiledMap* map = solidMap(3, 1, {1, 0, 2});
    ASSERT_NE(map, nullptr);
    CCTMXLayer* layer = map->layerNamed("Ground");
    // Filling an empty cell must add a quad in the right place.
    layer->setTileGID(3, CCPoint(1, 0));                            // into an empty cell
    layer->setTileGID(4, CCPoint(0, 0));                            // a cell without a sprite
    // GID 5 flipped horizontally has green at its top left.
    layer->setTileGID(5, CCPoint(2, 0), kCCTMXTileHorizontalFlag);  // with flags
    std::vector<unsigned char> frame = render(map);
    EXPECT_TRUE(near(cell(frame, 0, 0, 1), kYellow)) << str(cell(frame, 0, 0, 1));
    EXPECT_TRUE(near(cell(frame, 1, 0, 1), kBlue)) << str(cell(frame, 1, 0, 1));
    EXPECT_TRUE(near(cell(frame, 2, 0, 1, 2, 2), kGreen)) << str(cell(frame, 2, 0, 1, 2, 2));
    EXPECT_EQ(layer->tileGIDAt(CCPoint(2, 0)), 5u);

    // A cell with its own sprite changes through the sprite.
    CCSprite* sprite = layer->tileAt(CCPoint(1, 0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(layer->tileAt(CCPoint(1, 0)), sprite);
    layer->setTileGID(1, CCPoint(1, 0));
    layer->removeTileAt(CCPoint(0, 0));
    frame = render(map);
    EXPECT_TRUE(near(cell(frame, 0, 0, 1), kBlack)) << str(cell(frame, 0, 0, 1));
    EXPECT_TRUE(near(cell(frame, 1, 0, 1), kRed)) << str(cell(frame, 1, 0, 1));
    // Setting GID 0 on a cell with a sprite removes the sprite and its quad. Only cell 2 is left:
    // one quad and no children.
    layer->setTileGID(0, CCPoint(1, 0));
    frame = render(map);
    EXPECT_TRUE(near(cell(frame, 1, 0, 1), kBlack)) << str(cell(frame, 1, 0, 1));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 1u);
}

// The atlas index list holds the filled cells' indices x + y x 4 in ascending order, and quad i
// belongs to list entry i. The sprite of cell 10 must have its atlas index moved as cells are
// inserted before it or removed.
TEST_F(TMXTiledMapTest, AtlasIndicesFollowInsertsAndRemovals) {
    // A 4 x 4 layer with cells 1, 3, 5 and 10 filled.
    std::vector<uint32_t> gids(16, 0);
    for (int z : {1, 3, 5, 10})
        gids[z] = 1;
    CCTMXTiledMap* map = solidMap(4, 4, gids);
    ASSERT_NE(map, nullptr);
    CCTMXLayer* layer = map->layerNamed("Ground");
    CCSprite* sprite = layer->tileAt(CCPoint(2, 2));  // cell 10
    ASSERT_NE(sprite, nullptr);
    // Kept alive so its parent can still be checked after its cell is removed; released at the
    // end.
    sprite->retain();
    struct Step {
        const char* what;
        std::function<void()> action;
        std::vector<unsigned int> cells;
        int spriteIndex;  // -1: no longer a child
    } steps[] = {
        {"start", [] {}, {1, 3, 5, 10}, 3},
        {"insert cell 2", [&] { layer->setTileGID(2, CCPoint(2, 0)); }, {1, 2, 3, 5, 10}, 4},
        {"insert cell 15", [&] { layer->setTileGID(2, CCPoint(3, 3)); }, {1, 2, 3, 5, 10, 15}, 4},
        {"insert cell 0", [&] { layer->setTileGID(3, CCPoint(0, 0)); }, {0, 1, 2, 3, 5, 10, 15}, 5},
        {"remove cell 1", [&] { layer->removeTileAt(CCPoint(1, 0)); }, {0, 2, 3, 5, 10, 15}, 4},
        {"remove an empty cell", [&] { layer->removeTileAt(CCPoint(0, 1)); }, {0, 2, 3, 5, 10, 15}, 4},
        {"update cell 5", [&] { layer->setTileGID(4, CCPoint(1, 1)); }, {0, 2, 3, 5, 10, 15}, 4},
        {"remove the sprite's cell", [&] { layer->removeTileAt(CCPoint(2, 2)); }, {0, 2, 3, 5, 15}, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.action();
        EXPECT_EQ(layer->getAtlasIndexArray(), s.cells);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), s.cells.size());
        if (s.spriteIndex >= 0) {
            EXPECT_EQ(sprite->getParent(), layer);
            EXPECT_EQ(sprite->getAtlasIndex(), static_cast<unsigned int>(s.spriteIndex));
        } else {
            EXPECT_EQ(sprite->getParent(), nullptr);
        }
        // Every quad sits at its cell.
        for (unsigned int i = 0; i < s.cells.size(); ++i) {
            // The bottom-left vertex of quad i must equal positionAt for its cell, found as (z %
            // 4, z / 4).
            const ccV3F_C4B_T2F_Quad& q = layer->getTextureAtlas()->getQuads()[i];
            const CCPoint at = layer->positionAt(
                CCPoint(static_cast<float>(s.cells[i] % 4), static_cast<float>(s.cells[i] / 4)));
            EXPECT_EQ(q.bl.vertices.x, at.x) << i;
            EXPECT_EQ(q.bl.vertices.y, at.y) << i;
        }
    }
    // The layer's own removeChild clears the sprite's cell.
    CCSprite* other = layer->tileAt(CCPoint(3, 3));
    ASSERT_NE(other, nullptr);
    // Removing the sprite through the layer's removeChild also clears GID 15 from the cell and
    // from the list.
    layer->removeChild(other, true);
    EXPECT_EQ(layer->tileGIDAt(CCPoint(3, 3)), 0u);
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{0, 2, 3, 5}));
    sprite->release();
}

TEST_F(TMXTiledMapTest, PositionsInEveryOrientation) {
    writeTileset("t.png", 64, 32, 1, 1, {kRed});
    struct Case {
        const char* orientation;
        int width, height, tileWidth, tileHeight;
        CCPoint cell, position;
    } cases[] = {
        {"orthogonal", 10, 8, 32, 32, {0, 0}, {0, 224}}, {"orthogonal", 10, 8, 32, 32, {9, 7}, {288, 0}},
        {"isometric", 4, 4, 64, 32, {0, 0}, {96, 96}},   {"isometric", 4, 4, 64, 32, {3, 3}, {96, 0}},
        {"isometric", 4, 4, 64, 32, {3, 0}, {192, 48}},  {"hexagonal", 4, 4, 64, 32, {0, 0}, {0, 96}},
        {"hexagonal", 4, 4, 64, 32, {1, 0}, {48, 80}},   {"hexagonal", 4, 4, 64, 32, {2, 1}, {96, 64}},
        {"hexagonal", 4, 4, 64, 32, {3, 3}, {144, -16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string(c.cell.x) + "," +
                     std::to_string(c.cell.y));
        const std::string xml = mapDocument(
            c.orientation, c.width, c.height, c.tileWidth, c.tileHeight,
            tilesetElement("t", 1, 64, 32, "t.png") +
                layerElement("L", c.width, c.height, std::vector<uint32_t>(c.width * c.height, 1)));
        CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(xml.c_str(), bundle.path().c_str());
        ASSERT_NE(map, nullptr);
        CCTMXLayer* layer = map->layerNamed("L");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->positionAt(c.cell), c.position);
        // 10 x 32 by 8 x 32 pixels.
        if (std::string(c.orientation) == "orthogonal")
            EXPECT_EQ(layer->getContentSize(), CCSize(320, 256));
    }
    // At content scale 2 positions are in points.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    const std::string xml = mapDocument("orthogonal", 10, 8, 32, 32,
                                        tilesetElement("t", 1, 64, 32, "t.png") +
                                            layerElement("L", 10, 8, std::vector<uint32_t>(80, 1)));
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(xml.c_str(), bundle.path().c_str());
    ASSERT_NE(map, nullptr);
    // Cell (9, 0) at (288, 224) pixels halves to (144, 112) points.
    EXPECT_EQ(map->layerNamed("L")->positionAt(CCPoint(9, 0)), CCPoint(144, 112));
}

TEST_F(TMXTiledMapTest, VertexZFromLayerProperties) {
    const std::string automatic = "  <properties><property name=\"cc_vertexz\" value=\"automatic\"/>"
                                  "<property name=\"cc_alpha_func\" value=\"0.5\"/></properties>\n";
    // Automatic vertex z on an orthogonal map of height 10 gives each quad -(10 - row).
    CCTMXTiledMap* map = solidMap(4, 10, std::vector<uint32_t>(40, 1), "", automatic);
    ASSERT_NE(map, nullptr);
    CCTMXLayer* layer = map->layerNamed("Ground");
    // Cell (3, 4) is quad 19.
    EXPECT_EQ(layer->getTextureAtlas()->getQuads()[19].bl.vertices.z, -6.0f);
    EXPECT_EQ(layer->getTextureAtlas()->getQuads()[0].bl.vertices.z, -10.0f);
    // A cc_alpha_func property switches the layer to the alpha-test shader.
    EXPECT_EQ(layer->getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest));

    CCTMXTiledMap* fixed =
        solidMap(2, 2, {1, 1, 1, 1}, "",
                 "  <properties><property name=\"cc_vertexz\" value=\"-100\"/></properties>\n");
    ASSERT_NE(fixed, nullptr);
    CCTextureAtlas* atlas = fixed->layerNamed("Ground")->getTextureAtlas();
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i)
        EXPECT_EQ(atlas->getQuads()[i].tr.vertices.z, -100.0f);
}

TEST_F(TMXTiledMapTest, TheAlphaTestDropsTransparentTexels) {
    // Tile 1 opaque red, tile 2 red at a quarter alpha, tile 3 red at three quarters.
    writeTileset("alpha.png", 8, 8, 3, 1, {kRed, {255, 0, 0, 64}, {255, 0, 0, 192}});
    auto build = [&](const std::string& properties) {
        const std::string xml = mapDocument("orthogonal", 3, 1, 8, 8,
                                            tilesetElement("a", 1, 8, 8, "alpha.png") +
                                                layerElement("L", 3, 1, {1, 2, 3}, "zlib", "", properties));
        return CCTMXTiledMap::createWithXML(xml.c_str(), bundle.path().c_str());
    };
    // Vertex z of -1 leaves the default depth range; the projection here keeps it.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, static_cast<float>(m_surfaceWidth), 0,
                                 static_cast<float>(m_surfaceHeight), -1024, 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);

    // Automatic z on a map one row high gives each quad -(1 - 0) = -1.
    CCTMXTiledMap* tested = build("  <properties><property name=\"cc_vertexz\" value=\"automatic\"/>"
                                  "<property name=\"cc_alpha_func\" value=\"0.5\"/></properties>\n");
    CCTMXTiledMap* blended = build("");
    ASSERT_NE(tested, nullptr);
    ASSERT_NE(blended, nullptr);
    std::vector<unsigned char> frame = render(tested);
    saveFrame("tilemap_alpha_test");
    EXPECT_TRUE(near(atPoint(frame, 4, 4), kRed)) << str(atPoint(frame, 4, 4));
    // Alpha 64 falls below the 0.5 threshold, so the tile is discarded and the clear colour shows.
    EXPECT_TRUE(near(atPoint(frame, 12, 4), kBlack)) << "dropped: " << str(atPoint(frame, 12, 4));
    // Alpha 192 passes the test; blended over black its red still exceeds 150.
    EXPECT_GT(atPoint(frame, 20, 4).r, 150) << str(atPoint(frame, 20, 4));
    frame = render(blended);
    // Without the test the quarter-alpha tile blends to about 64 red, above 40.
    EXPECT_GT(atPoint(frame, 12, 4).r, 40) << "blended without the test: " << str(atPoint(frame, 12, 4));
}

TEST_F(TMXTiledMapTest, LookupsByName) {
    writeTileset("t.png", 8, 8, 1, 1, {kRed});
    const std::string xml = mapDocument(
        "orthogonal", 2, 1, 8, 8,
        " <properties><property name=\"music\" value=\"cave.ogg\"/></properties>\n" +
            tilesetElement("t", 1, 8, 8, "t.png") + layerElement("Back", 2, 1, {1, 1}) +
            layerElement("Hidden", 2, 1, {1, 1}, "zlib", " visible=\"0\"") +
            layerElement("Front", 2, 1, {0, 1}, "zlib", "",
                         "  <properties><property name=\"solid\" value=\"yes\"/></properties>\n") +
            " <objectgroup name=\"Spawns\"><object name=\"hero\" x=\"1\" y=\"2\"/></objectgroup>\n"
            " <objectgroup name=\"Spawns\"><object name=\"second\" x=\"1\" y=\"2\"/></objectgroup>\n");
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(xml.c_str(), bundle.path().c_str());
    ASSERT_NE(map, nullptr);
    // The hidden layer is not made into a node, so only two layers are children.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    CCTMXLayer* back = map->layerNamed("Back");
    CCTMXLayer* front = map->layerNamed("Front");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->getZOrder(), 0);
    EXPECT_EQ(back->getTag(), 0);
    EXPECT_EQ(front->getZOrder(), 1);
    // Z order and tag follow the order of the layers that are made, so Front is 1, not 2.
    EXPECT_EQ(front->getTag(), 1);

    struct Case {
        const char* name;
        bool layer, group, property;
    } cases[] = {{"Back", true, false, false},   {"Hidden", false, false, false},
                 {"Spawns", false, true, false}, {"music", false, false, true},
                 {"", false, false, false},      {"front", false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(map->layerNamed(c.name) != nullptr, c.layer) << c.name;
        EXPECT_EQ(map->objectGroupNamed(c.name) != nullptr, c.group) << c.name;
        EXPECT_EQ(map->propertyNamed(c.name) != nullptr, c.property) << c.name;
    }
    // Of two groups with the same name, the first one in the document is returned.
    EXPECT_NE(map->objectGroupNamed("Spawns")->objectNamed("hero"), nullptr) << "the first group of the name";
    EXPECT_EQ(front->propertyNamed("solid")->text, "yes");
    EXPECT_EQ(front->propertyNamed("nothing"), nullptr);
    EXPECT_EQ(map->propertyNamed("music")->text, "cave.ogg");

    // A node that is no layer is not found by name, even under the same name.
    CCNode* stranger = CCNode::create();
    // Added with tag 5; the name lookup must skip nodes that are not layers.
    map->addChild(stranger, 5, 5);
    EXPECT_EQ(map->layerNamed("Back"), back);
}

TEST_F(TMXTiledMapTest, CellsOutsideTheLayerAreRefused) {
    CCTMXTiledMap* map = solidMap(2, 2, {1, 1, 1, 1});
    ASSERT_NE(map, nullptr);
    CCTMXLayer* layer = map->layerNamed("Ground");
    // Each point fails the bounds check in its own way: negative, equal to the size, fractional
    // below zero, very large, or NaN.
    const CCPoint outside[] = {{-1, 0}, {2, 0}, {0, 2}, {0, -0.5f}, {1e9f, 1e9f}, {NAN, 0}};
    for (const CCPoint& p : outside) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        captureLog();
        EXPECT_EQ(layer->tileGIDAt(p), 0u);
        EXPECT_EQ(layer->tileAt(p), nullptr);
        layer->setTileGID(2, p);
        layer->removeTileAt(p);
        const std::string log = logged();
        EXPECT_NE(log.find("is outside layer \"Ground\""), std::string::npos) << log;
    }
    // None of the refused setTileGID calls added a quad.
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 4u);
    captureLog();
    // GID 99 is past the last tile, so the cell keeps GID 1.
    layer->setTileGID(99, CCPoint(0, 0));
    EXPECT_NE(logged().find("GID 99 is not a tile"), std::string::npos);
    EXPECT_EQ(layer->tileGIDAt(CCPoint(0, 0)), 1u);

    // Once the layer's cell data is released, lookups give 0 and edits are refused with a log
    // line. The quads already in the atlas still draw.
    layer->releaseMap();
    captureLog();
    EXPECT_EQ(layer->tileGIDAt(CCPoint(0, 0)), 0u);
    layer->setTileGID(2, CCPoint(0, 0));
    EXPECT_NE(logged().find("has no tiles"), std::string::npos);
    std::vector<unsigned char> frame = render(map);
    EXPECT_TRUE(near(cell(frame, 0, 0, 2), kRed)) << "a released layer still draws";
}

}  // namespace
