/*
 * Checks the engine's reading of real TMX maps from the corpus against facts listed by hand in
 * allMaps. CCTMXMapInfo is read straight from the corpus path to check orientation, sizes, layer
 * names, chosen cells and objects, plus tilesets and properties of a few maps. CCTMXTiledMap is
 * then built from the map name relative to the corpus and drawn, which needs the copies that SetUp
 * writes into the bundle with the PNG pictures scrambled. EveryMapIsListed ties the table to the
 * corpus, so a map added to the folder fails until it is described here.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"
#include "tests/engine/tilemaps/TileMapFixture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace tessera;
using namespace tessera::test;

namespace {

// Maps made by the common tile-map editor, read where they lie in the corpus. Drawing needs the tileset
// pictures in the scrambled form every engine image has, so the map folders are copied into the bundle with
// their pictures scrambled.
class TMXCorpusTest : public TileMapTest {
protected:
    void SetUp() override {
        // The check comes before the base SetUp, so an absent corpus skips the test before any
        // context or copying.
        if (!fs::exists(std::string(TESSERA_CORPUS_DIR) + "/tmx"))
            GTEST_SKIP() << "no corpus at " << TESSERA_CORPUS_DIR;
        TileMapTest::SetUp();
        // Only regular files are copied; directories are recreated by writing each file under its
        // path relative to the corpus.
        for (const auto& entry : fs::recursive_directory_iterator(std::string(TESSERA_CORPUS_DIR) + "/tmx")) {
            if (!entry.is_regular_file())
                continue;
            // Keeping each file's relative path keeps tileset pictures and external tilesets where
            // their maps refer to them.
            const std::string relative =
                fs::relative(entry.path(), std::string(TESSERA_CORPUS_DIR) + "/tmx").string();
            const std::string bytes = readFileBytes(entry.path().string());
            // Only an extension of exactly ".png" is scrambled; every other file, maps and tileset
            // files included, is copied byte for byte.
            if (entry.path().extension() == ".png")
                bundle.writeScrambled(relative, bytes);
            else
                bundle.write(relative, bytes);
        }
    }
    // Absolute path of a corpus file, used where the map is read directly rather than through the
    // bundle.
    static std::string corpus(const std::string& relative) {
        return std::string(TESSERA_CORPUS_DIR) + "/tmx/" + relative;
    }
};

// Expected facts of one layer, compared in file order with the parsed layers.
struct LayerFacts {
    const char* name;
    int width, height;
    // (x, y, GID with flags) at chosen cells; empty when the layer data is not read.
    std::vector<std::array<uint32_t, 3>> cells;
};

// Expected object attributes as strings, since they are compared with the text the map info
// stores.
struct ObjectFacts {
    const char* group;
    const char* object;
    const char* x;
    const char* y;
    const char* type;
};

// Orientation holds the integer getOrientation must return for the map.
struct MapFacts {
    const char* file;
    int orientation;
    int width, height, tileWidth, tileHeight;
    std::vector<LayerFacts> layers;
    std::vector<ObjectFacts> objects;
    // Layer children the tiled map gets.
    unsigned int drawnLayers;
};

// The table is built once, on the first call, and shared by every test; the formosa maps in three
// data encodings share their layer and object facts.
const std::vector<MapFacts>& allMaps() {
    static const LayerFacts formosaGrass{"Grass and Water", 15, 15, {{0, 0, 18}, {14, 14, 107}}};
    static const LayerFacts formosaOne{"Tile Layer 1", 15, 15, {{12, 0, 243}, {13, 0, 244}, {14, 14, 0}}};
    static const LayerFacts formosaTwo{"Tile Layer 2", 15, 15, {{0, 5, 1073742154u}, {1, 5, 3221225802u}}};
    static const ObjectFacts castle{"Object Layer 1", "Castle", "192", "224", ""};
    // The csv and xml formosa rows list no cells and zero drawn layers because their layer data is
    // not read, so their layers' tiles stay null.
    static const std::vector<MapFacts> maps = {
        {"pytmx-legacy/formosa-base64.tmx",
         0,
         15,
         15,
         16,
         16,
         {formosaGrass, formosaOne, formosaTwo},
         {castle},
         3},
        {"pytmx-legacy/formosa-base64-gzip.tmx",
         0,
         15,
         15,
         16,
         16,
         {formosaGrass, formosaOne, formosaTwo},
         {castle},
         3},
        {"pytmx-legacy/formosa-base64-zlib.tmx",
         0,
         15,
         15,
         16,
         16,
         {formosaGrass, formosaOne, formosaTwo},
         {castle},
         3},
        {"pytmx-legacy/formosa-csv.tmx",
         0,
         15,
         15,
         16,
         16,
         {{"Grass and Water", 15, 15, {}}, {"Tile Layer 1", 15, 15, {}}, {"Tile Layer 2", 15, 15, {}}},
         {castle},
         0},
        {"pytmx-legacy/formosa-xml.tmx",
         0,
         15,
         15,
         16,
         16,
         {{"Grass and Water", 15, 15, {}}, {"Tile Layer 1", 15, 15, {}}, {"Tile Layer 2", 15, 15, {}}},
         {castle},
         0},
        {"tiled-examples/desert.tmx",
         0,
         40,
         40,
         32,
         32,
         {{"Ground", 40, 40, {{0, 0, 30}, {39, 39, 30}}}},
         {},
         1},
        {"tiled-examples/desert_gzip_2009.tmx",
         0,
         40,
         40,
         32,
         32,
         {{"Ground", 40, 40, {{0, 0, 30}, {39, 39, 30}}}},
         {},
         1},
        {"tiled-examples/hexagonal-mini.tmx",
         1,
         20,
         20,
         14,
         12,
         {{"Ground", 20, 20, {{0, 0, 15}, {19, 19, 3}}}},
         {},
         1},
        {"tiled-examples/isometric_grass_and_water.tmx",
         2,
         25,
         25,
         64,
         32,
         {{"Tile Layer 1", 25, 25, {{0, 0, 24}, {2, 0, 23}, {24, 24, 1}}}},
         {},
         1},
        {"tiled-examples/isometric_grass_and_water_gzip_2011.tmx",
         2,
         25,
         25,
         64,
         32,
         {{"Tile Layer 1", 25, 25, {{0, 0, 24}, {2, 0, 23}, {24, 24, 1}}}},
         {},
         1},
        // Staggered maps are drawn as orthogonal; their data comes in chunks, which is not read.
        {"tiled-examples/isometric_staggered_grass_and_water.tmx",
         0,
         25,
         50,
         64,
         32,
         {{"Tile Layer 1", 25, 50, {}}},
         {},
         0},
        {"tiled-examples/orthogonal-outside.tmx",
         0,
         45,
         31,
         16,
         16,
         {{"Ground", 45, 31, {{0, 0, 223}, {1, 0, 271}, {44, 30, 101}}},
          {"Fringe", 45, 31, {{1, 0, 93}, {1, 1, 117}}}},
         {{"Objects", "maggots", "435", "323", "Location"},
          {"Objects", "discover chest", "201", "169", "Trigger"}},
         2},
        {"tiled-examples/perspective_walls.tmx",
         0,
         32,
         32,
         31,
         31,
         {{"Walls", 32, 32, {{6, 11, 5}, {7, 11, 14}}},
          {"Walls level 2", 32, 32, {{21, 13, 3}}},
          {"Walls level 3", 32, 32, {{20, 12, 3}}}},
         {},
         3},
        {"tiled-examples/sewers.tmx",
         0,
         50,
         50,
         24,
         24,
         {{"Bottom", 50, 50, {{0, 0, 13}, {2, 0, 34}, {49, 49, 28}}},
          {"Top", 50, 50, {{36, 0, 54}, {49, 49, 0}}}},
         {},
         2},
        {"tiled-examples/sewers_gzip_2009.tmx",
         0,
         50,
         50,
         24,
         24,
         {{"Bottom", 50, 50, {{0, 0, 13}, {2, 0, 34}, {49, 49, 28}}},
          {"Top", 50, 50, {{36, 0, 54}, {49, 49, 0}}}},
         {},
         2},
        {"tiled-examples/test_hexagonal_tile_60x60x30.tmx",
         1,
         20,
         20,
         60,
         60,
         {{"Tile Layer 1", 20, 20, {}}},
         {},
         0},
        {"tiled-libtiled-java-tests/desert/desert.tmx",
         0,
         40,
         40,
         32,
         32,
         {{"Ground", 40, 40, {{0, 0, 30}, {39, 39, 30}}}},
         {},
         1},
        // Tileset images are taken relative to the map, also in an external tileset of another folder: this
        // one's picture is not beside the map, so its layer cannot be drawn.
        {"tiled-libtiled-java-tests/flipped/flipped.tmx",
         0,
         4,
         1,
         32,
         32,
         {{"Layer1", 4, 1, {{0, 0, 2147483694u}, {1, 0, 1073741870u}, {2, 0, 3221225518u}, {3, 0, 46}}}},
         {},
         0},
        // All cells empty: no tileset is needed and none is there; the layer is left out.
        {"tiled-tests/mapobject.tmx",
         0,
         100,
         80,
         32,
         32,
         {{"Ground", 100, 80, {{0, 0, 0}, {99, 79, 0}}}},
         {{"Objects", "Some object", "200", "2296", "WARP"}},
         0},
    };
    // Rows follow the corpus folders; EveryMapIsListed requires one row per .tmx file.
    return maps;
}

// Returns the text stored under key, or "(none)" when the dictionary is null, the key is missing
// or the value is not a CCString. An expected "" therefore means the key is present with empty
// text, as for the castle's type.
std::string entry(CCDictionary* d, const char* key) {
    auto* s = d ? dynamic_cast<CCString*>(d->objectForKey(std::string(key))) : nullptr;
    return s ? s->text : "(none)";
}

// Counts the .tmx files in the corpus itself, not the bundle copy; the extension match is
// case-sensitive.
TEST_F(TMXCorpusTest, EveryMapIsListed) {
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(TESSERA_CORPUS_DIR) + "/tmx"))
        files += e.path().extension() == ".tmx";
    EXPECT_EQ(files, static_cast<int>(allMaps().size()));
}

// SCOPED_TRACE labels each failure with the map file, since one test walks the whole table.
TEST_F(TMXCorpusTest, MapsReadAsTheFileSays) {
    for (const MapFacts& m : allMaps()) {
        SCOPED_TRACE(m.file);
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(corpus(m.file).c_str());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getOrientation(), m.orientation);
        EXPECT_EQ(info->getMapSize(), CCSize(static_cast<float>(m.width), static_cast<float>(m.height)));
        EXPECT_EQ(info->getTileSize(),
                  CCSize(static_cast<float>(m.tileWidth), static_cast<float>(m.tileHeight)));
        // Layers are matched by position, so the table must list them in file order.
        ASSERT_EQ(info->getLayers()->count(), m.layers.size());
        for (unsigned i = 0; i < m.layers.size(); ++i) {
            const LayerFacts& want = m.layers[i];
            auto* layer = static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
            EXPECT_EQ(layer->m_sName, want.name);
            EXPECT_EQ(layer->m_tLayerSize,
                      CCSize(static_cast<float>(want.width), static_cast<float>(want.height)));
            // No listed cells means the layer's data is expected to be left unread, with no tile
            // array at all.
            if (want.cells.empty()) {
                EXPECT_EQ(layer->m_pTiles, nullptr) << want.name;
                continue;
            }
            ASSERT_NE(layer->m_pTiles, nullptr) << want.name;
            // Tiles are stored row by row: in a 15-wide layer, cell (14, 14) is index 14 + 14 * 15
            // = 224. Expected values keep their flag bits, as the file stores them.
            for (const auto& c : want.cells)
                EXPECT_EQ(layer->m_pTiles[c[0] + c[1] * want.width], c[2]) << c[0] << "," << c[1];
        }
        for (const ObjectFacts& o : m.objects) {
            CCTMXObjectGroup* group = nullptr;
            // The search keeps the last group whose name matches, so a map with two groups of one
            // name would be checked against the later one.
            for (unsigned i = 0; i < info->getObjectGroups()->count(); ++i) {
                auto* g = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(i));
                if (std::string(g->getGroupName()) == o.group)
                    group = g;
            }
            ASSERT_NE(group, nullptr) << o.group;
            CCDictionary* object = group->objectNamed(o.object);
            ASSERT_NE(object, nullptr) << o.object;
            // Coordinates are compared as the stored text, "192" and not a number.
            EXPECT_EQ(entry(object, "x"), o.x) << o.object;
            EXPECT_EQ(entry(object, "y"), o.y) << o.object;
            EXPECT_EQ(entry(object, "type"), o.type) << o.object;
        }
    }
}

TEST_F(TMXCorpusTest, TilesetsPropertiesAndObjectsOfChosenMaps) {
    CCTMXMapInfo* desert = CCTMXMapInfo::formatWithTMXFile(corpus("tiled-examples/desert.tmx").c_str());
    ASSERT_NE(desert, nullptr);
    // The desert map's first tileset is checked for its name, first GID 1 and 1-pixel spacing and
    // margin.
    auto* tileset = static_cast<CCTMXTilesetInfo*>(desert->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(tileset->m_sName, "Desert");
    EXPECT_EQ(tileset->m_uFirstGid, 1u);
    EXPECT_EQ(tileset->m_uSpacing, 1u);
    EXPECT_EQ(tileset->m_uMargin, 1u);
    // The tileset's image path is resolved against the map's own folder, giving the full corpus
    // path.
    EXPECT_EQ(tileset->m_sSourceImage, corpus("tiled-examples/tmw_desert_spacing.png"));

    CCTMXMapInfo* walls =
        CCTMXMapInfo::formatWithTMXFile(corpus("tiled-examples/perspective_walls.tmx").c_str());
    ASSERT_NE(walls, nullptr);
    // Tile properties are keyed by the GID as an intptr_t, and each value is a dictionary of the
    // tile's own properties.
    auto* door = dynamic_cast<CCDictionary*>(walls->getTileProperties()->objectForKey(intptr_t{14}));
    EXPECT_EQ(entry(door, "door"), "true");
    auto* pickup = dynamic_cast<CCDictionary*>(walls->getTileProperties()->objectForKey(intptr_t{16}));
    EXPECT_EQ(entry(pickup, "pickup"), "true");

    CCTMXMapInfo* outside =
        CCTMXMapInfo::formatWithTMXFile(corpus("tiled-examples/orthogonal-outside.tmx").c_str());
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(entry(outside->getProperties(), "enemyTint"), "#ffa33636");
    auto* objects = static_cast<CCTMXObjectGroup*>(outside->getObjectGroups()->objectAtIndex(0));
    // The first object group of the outside map holds 29 objects.
    EXPECT_EQ(objects->getObjects()->count(), 29u);

    CCTMXMapInfo* formosa =
        CCTMXMapInfo::formatWithTMXFile(corpus("pytmx-legacy/formosa-base64.tmx").c_str());
    ASSERT_NE(formosa, nullptr);
    auto* group = static_cast<CCTMXObjectGroup*>(formosa->getObjectGroups()->objectAtIndex(0));
    bool polygon = false;
    for (unsigned i = 0; i < group->getObjects()->count(); ++i) {
        auto* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(i));
        auto* points = dynamic_cast<CCArray*>(object->objectForKey(std::string("points")));
        // More than two points rules out a single line segment, so some object keeps a polygon's
        // point list.
        if (points && points->count() > 2)
            polygon = true;
    }
    EXPECT_TRUE(polygon) << "the polygon object keeps its points";
}

TEST_F(TMXCorpusTest, MapsBuildTheirLayersAndDraw) {
    for (const MapFacts& m : allMaps()) {
        SCOPED_TRACE(m.file);
        // The map is created from its relative name, resolved against the bundle copy whose
        // pictures are scrambled as engine images are read.
        CCTMXTiledMap* map = CCTMXTiledMap::create(m.file);
        ASSERT_NE(map, nullptr);
        // Only layers that could be built and drawn become children; drawnLayers is 0 for maps
        // whose layer data is unread or whose tileset picture is missing.
        EXPECT_EQ(map->getChildrenCount(), m.drawnLayers);
        for (const LayerFacts& want : m.layers) {
            // A layer that was not built is absent from the map and skipped.
            CCTMXLayer* layer = map->layerNamed(want.name);
            if (!layer)
                continue;
            // tileGIDAt returns the GID with kCCFlippedMask applied, so the expected value from
            // the table is masked the same way before comparing.
            for (const auto& c : want.cells)
                EXPECT_EQ(layer->tileGIDAt(CCPoint(static_cast<float>(c[0]), static_cast<float>(c[1]))),
                          c[2] & kCCFlippedMask);
            // A built layer must have placed at least one quad in its atlas.
            EXPECT_GT(layer->getTextureAtlas()->getTotalQuads(), 0u);
        }
        render(map);
    }
    // One picture for a person to look at.
    CCTMXTiledMap* desert = CCTMXTiledMap::create("tiled-examples/desert.tmx");
    ASSERT_NE(desert, nullptr);
    // The map is moved one 32-pixel tile down and to the left before the saved picture is drawn.
    desert->setPosition(CCPoint(-32, -32));
    std::vector<unsigned char> frame = render(desert);
    saveFrame("tilemap_corpus_desert");
    // Every fourth pixel in each direction is sampled; a sample counts when its red channel
    // exceeds 40, and more than 100 such samples must be found.
    int lit = 0;
    for (int y = 0; y < m_surfaceHeight; y += 4)
        for (int x = 0; x < m_surfaceWidth; x += 4)
            lit += pixel(frame, x, y).r > 40;
    EXPECT_GT(lit, 100) << "the desert is drawn";
}

}  // namespace
