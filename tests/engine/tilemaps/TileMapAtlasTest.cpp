/*
 * Builds a small tileset picture and 24-bit TGA maps in the test bundle, then checks that
 * CCTileMapAtlas turns each non-zero map pixel into one textured quad. Quads are laid out column
 * by column, indexed under an "x,y" key, and drawn in the tile's colour. The red value of a map
 * pixel picks the tileset item, and a red of zero marks an empty cell. Further tests cover
 * in-place tile edits, refused cells and zero tiles, use after the map is released, and files that
 * creation must reject with a log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/render/CCTGAlib.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/tilemaps/CCTileMapAtlas.h"
#include "tests/engine/tilemaps/TileMapFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// An uncompressed TGA of the given depth; rows as given, stored bottom row first (descriptor bit 5 clear),
// so file row y is map row y. Pixels are given as red values; green = 10 x red, blue = 7.
std::string tga(int width, int height, const std::vector<int>& reds, int depth = 24, int type = 2) {
    // The 18-byte header stays zero except for the image type (byte 2), little-endian width and
    // height (bytes 12 to 15) and bits per pixel (byte 16), so there is no ID field, no colour map
    // and descriptor 0.
    std::string file(18, '\0');
    file[2] = static_cast<char>(type);
    file[12] = static_cast<char>(width & 0xFF);
    file[13] = static_cast<char>(width >> 8);
    file[14] = static_cast<char>(height & 0xFF);
    file[15] = static_cast<char>(height >> 8);
    file[16] = static_cast<char>(depth);
    for (int red : reds) {
        const unsigned char bgr[4] = {7, static_cast<unsigned char>(red * 10),
                                      static_cast<unsigned char>(red), 255};
        // Keeps only the first depth / 8 bytes of the blue, green, red, alpha record: 3 for 24
        // bits, 4 for 32, 2 for 16, and just blue for 8.
        file.append(reinterpret_cast<const char*>(bgr), static_cast<size_t>(depth / 8));
    }
    return file;
}

class TileMapAtlasTest : public TileMapTest {
protected:
    void SetUp() override {
        TileMapTest::SetUp();
        if (HasFatalFailure())
            return;
        // Item 0 white, 1 red, 2 green, 3 blue, 4 yellow.
        writeTileset(
            "sheet.png", 8, 8, 5, 1,
            {{255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}});
        // Rows {0,1,2} and {3,0,4} leave cells (0,0) and (1,1) empty, so four filled cells hold
        // items 1, 2, 3 and 4.
        bundle.write("level.tga", tga(3, 2, {0, 1, 2, 3, 0, 4}));
    }
};

TEST_F(TileMapAtlasTest, QuadsFollowTheCellsColumnByColumn) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("sheet.png", "level.tga", 8, 8);
    ASSERT_NE(atlas, nullptr);
    // There is one quad per non-zero cell, with capacity sized exactly to them, and the content
    // size is 3 x 8 by 2 x 8.
    EXPECT_EQ(atlas->getItemsToRender(), 4);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(atlas->getTextureAtlas()->getCapacity(), 4u);
    EXPECT_EQ(atlas->getContentSize(), CCSize(24, 16));
    struct Case {
        const char* key;
        int quad;
        float x, y;  // lower-left corner of the quad
        float left;  // u of the item
    } cases[] = {
        {"0,1", 0, 0, 8, 0.6f}, {"1,0", 1, 8, 0, 0.2f}, {"2,0", 2, 16, 0, 0.4f}, {"2,1", 3, 16, 8, 0.8f}};
    EXPECT_EQ(atlas->getPosToAtlasIndex()->count(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* index = dynamic_cast<CCInteger*>(atlas->getPosToAtlasIndex()->objectForKey(std::string(c.key)));
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->getValue(), c.quad);
        const ccV3F_C4B_T2F_Quad& q = atlas->getTextureAtlas()->getQuads()[c.quad];
        EXPECT_EQ(q.bl.vertices.x, c.x);
        EXPECT_EQ(q.bl.vertices.y, c.y);
        EXPECT_EQ(q.tr.vertices.x, c.x + 8);
        EXPECT_EQ(q.tr.vertices.y, c.y + 8);
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.left);
        EXPECT_FLOAT_EQ(q.br.texCoords.u, c.left + 0.2f);
        // The sheet has a single row, so v spans its whole height, from 0 at the top to 1 at the
        // bottom.
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1.0f);
    }
}

TEST_F(TileMapAtlasTest, ItemTextureCoordinatesOnALargerSheet) {
    writePng("big.png", 128, 64, [](int, int) { return ccColor4B{255, 255, 255, 255}; });
    bundle.write("one.tga", tga(1, 1, {10}));
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("big.png", "one.tga", 16, 16);
    ASSERT_NE(atlas, nullptr);
    const ccV3F_C4B_T2F_Quad& q = atlas->getTextureAtlas()->getQuads()[0];
    // The 128 x 64 sheet holds 8 x 4 tiles of 16. Item 10 sits in column 10 % 8 = 2 and row 10 / 8
    // = 1, so u runs from 32/128 to 48/128 and v from 16/64 to 32/64.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.375f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.5f);
}

TEST_F(TileMapAtlasTest, PixelsOfASmallMapAndSetTile) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("sheet.png", "level.tga", 8, 8);
    ASSERT_NE(atlas, nullptr);
    std::vector<unsigned char> frame = render(atlas);
    saveFrame("tilemap_atlas");
    const ccColor4B black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        yellow{255, 255, 0, 255};
    // Indexed [y][x] from the bottom-left, as atPoint reads, and sampled at each cell's centre (x
    // * 8 + 4, y * 8 + 4). Empty cells show black.
    const ccColor4B expected[2][3] = {{black, red, green}, {blue, black, yellow}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(near(atPoint(frame, x * 8 + 4, y * 8 + 4), expected[y][x]))
                << x << "," << y << " " << str(atPoint(frame, x * 8 + 4, y * 8 + 4));

    // A filled cell changes in place; an empty one stays empty.
    atlas->setTile(ccColor3B{3, 0, 0}, CCPoint(1, 0));
    atlas->setTile(ccColor3B{1, 0, 0}, CCPoint(0, 0));
    // Item 3 replaces item 1 in the quad already at index 1, while the empty (0,0) gets no quad.
    // Green reads back as 10 x red, which is 40 for item 4.
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 3);
    EXPECT_EQ(atlas->tileAt(CCPoint(0, 0)).r, 0);
    EXPECT_EQ(atlas->tileAt(CCPoint(2, 1)).g, 40);
    EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 4u);
    EXPECT_EQ(atlas->getTextureAtlas()->getQuads()[1].bl.vertices.x, 8.0f);
    frame = render(atlas);
    EXPECT_TRUE(near(atPoint(frame, 12, 4), blue)) << str(atPoint(frame, 12, 4));
    EXPECT_TRUE(near(atPoint(frame, 4, 4), black)) << str(atPoint(frame, 4, 4));
}

TEST_F(TileMapAtlasTest, CellsOutsideTheMapAndZeroTilesAreRefused) {
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("sheet.png", "level.tga", 8, 8);
    ASSERT_NE(atlas, nullptr);
    // Uses one point past each edge, a negative column, and a column too large for any map; both
    // reading and writing must log the refusal.
    for (const CCPoint& p : {CCPoint(3, 0), CCPoint(0, 2), CCPoint(-1, 0), CCPoint(1e9f, 0)}) {
        captureLog();
        EXPECT_EQ(atlas->tileAt(p).r, 0);
        atlas->setTile(ccColor3B{2, 0, 0}, p);
        EXPECT_NE(logged().find("is outside the map of 3 x 2"), std::string::npos);
    }
    captureLog();
    // A zero red would turn a filled cell empty, so it is refused and item 1 stays.
    atlas->setTile(ccColor3B{0, 0, 0}, CCPoint(1, 0));
    EXPECT_NE(logged().find("would empty"), std::string::npos);
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 1);
    // After releaseMap, reads give zero, while writes and rebuilds only log; the atlas must still
    // render afterwards.
    atlas->releaseMap();
    captureLog();
    EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 0);
    atlas->setTile(ccColor3B{2, 0, 0}, CCPoint(1, 0));
    atlas->updateAtlasValues();
    EXPECT_NE(logged().find("the map is released"), std::string::npos);
    render(atlas);
}

TEST_F(TileMapAtlasTest, MapsThatAreNot24BitPicturesAreRefused) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"32 bits", tga(2, 1, {1, 2}, 32)},
        {"16 bits", tga(2, 1, {1, 2}, 16)},
        {"8-bit greyscale", tga(2, 1, {1, 2}, 8, 3)},
        {"colour-mapped", tga(2, 1, {1, 2}, 24, 1)},
        {"shorter than announced", tga(4, 4, {1, 2}, 24)},
        {"header only", std::string(17, '\0')},
        {"no pixels", tga(0, 0, {}, 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so each create reads its own case's bytes: a wrong
        // depth, a greyscale or colour-mapped type, pixels shorter than width x height, a 17-byte
        // header, or a 0 x 0 picture.
        bundle.write("bad.tga", c.file);
        captureLog();
        EXPECT_EQ(CCTileMapAtlas::create("sheet.png", "bad.tga", 8, 8), nullptr);
        EXPECT_NE(logged().find("is no 24-bit TGA map"), std::string::npos);
    }
    // The final logged() only ends the capture, keeping the messages about missing files and zero
    // tile width out of the output.
    captureLog();
    EXPECT_EQ(CCTileMapAtlas::create("sheet.png", "missing.tga", 8, 8), nullptr);
    EXPECT_EQ(CCTileMapAtlas::create("missing.png", "level.tga", 8, 8), nullptr);
    EXPECT_EQ(CCTileMapAtlas::create("sheet.png", "level.tga", 0, 8), nullptr);
    logged();
}

}  // namespace
