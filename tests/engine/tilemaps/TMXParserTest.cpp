/*
 * Tests how CCTMXMapInfo parses TMX map documents, given either as strings or as files in the
 * fixture's bundle. Fixture helpers build the XML, and the tests check the map, tileset, layer,
 * property and object data it yields. Other tests cover the tile-rectangle arithmetic of
 * CCTMXTilesetInfo, numbers that saturate past the int range, external tilesets and relative image
 * paths, and broken documents, which are refused or partly read with a log line. The three local
 * helpers let the tests reach into the parsed arrays and dictionaries, reporting a missing string
 * value as "(none)".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/tilemaps/CCTMXLayerInfo.h"
#include "engine/tilemaps/CCTMXMapInfo.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "engine/tilemaps/CCTMXTilesetInfo.h"
#include "tests/engine/tilemaps/TileMapFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// The caller must pass an index below the layer count; the entry is cast without a type check.
CCTMXLayerInfo* layerOf(CCTMXMapInfo* info, unsigned int i) {
    return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
}
// Same precondition as layerOf, for the tileset array.
CCTMXTilesetInfo* tilesetOf(CCTMXMapInfo* info, unsigned int i) {
    return static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
}
// A null dictionary, a missing key and a value that is not a CCString all give "(none)", so a test
// can expect absence as a plain string and also tell it apart from an empty value.
std::string textOf(CCDictionary* d, const char* key) {
    auto* s = d ? dynamic_cast<CCString*>(d->objectForKey(std::string(key))) : nullptr;
    return s ? s->text : "(none)";
}

using TMXParserTest = TileMapTest;

// The same six GIDs must come back unchanged whether the base64 data is plain, zlib-deflated or
// gzipped.
TEST_F(TMXParserTest, LayerDataInEveryEncodingGivesTheSameGIDs) {
    // The last three GIDs each carry one high flag bit on top of a small tile id; the parsed tiles
    // must keep these bits as they are.
    const std::vector<uint32_t> gids = {1, 0, 3, 0x80000002u, 0x40000001u, 0x20000003u};
    // The empty string stands for data without compression, matching the zero attribute chosen
    // below.
    for (const char* compression : {"", "zlib", "gzip"}) {
        SCOPED_TRACE(compression);
        const std::string xml =
            mapDocument("orthogonal", 3, 2, 8, 8,
                        tilesetElement("t", 1, 8, 8, "t.png") +
                            layerElement("L", 3, 2, gids, compression, " opacity=\"0.5\""));
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), "");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 1u);
        CCTMXLayerInfo* layer = layerOf(info, 0);
        ASSERT_NE(layer->m_pTiles, nullptr);
        // Compares the six decoded cells of the 3 x 2 layer with the input as whole vectors.
        EXPECT_EQ(std::vector<uint32_t>(layer->m_pTiles.get(), layer->m_pTiles.get() + 6), gids);
        // An opacity of 0.5 becomes 127 because 0.5 x 255 = 127.5 is truncated, not rounded.
        EXPECT_EQ(layer->m_cOpacity, 127);
        // The character data collected for the data element must be cleared once the layer is
        // read.
        EXPECT_STREQ(info->getCurrentString(), "");
        const int attribs = std::string(compression) == "zlib"   ? TMXLayerAttribZlib
                            : std::string(compression) == "gzip" ? TMXLayerAttribGzip
                                                                 : 0;
        // The expected attributes are the base64 flag plus one flag for the compression in use, or
        // none for plain data.
        EXPECT_EQ(info->getLayerAttribs(), TMXLayerAttribNone | TMXLayerAttribBase64 | attribs);
    }
}

TEST_F(TMXParserTest, MapTilesetAndLayerAttributes) {
    const std::string xml = mapDocument(
        "isometric", 10, 8, 64, 32,
        tilesetElement("a", 1, 32, 32, "a.png", " spacing=\"2\" margin=\"1\"") +
            tilesetElement("b", 65, 16, 16, "b.png") + layerElement("plain", 1, 1, {1}) +
            layerElement("hidden", 1, 1, {1}, "zlib", " visible=\"0\"") +
            layerElement("shown", 1, 1, {1}, "zlib", " visible=\"1\" opacity=\"0\" x=\"2\" y=\"-3\""));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), "");
    ASSERT_NE(info, nullptr);
    // "isometric" in the map element must become the iso orientation constant.
    EXPECT_EQ(info->getOrientation(), CCTMXOrientationIso);
    EXPECT_EQ(info->getMapSize(), CCSize(10, 8));
    EXPECT_EQ(info->getTileSize(), CCSize(64, 32));
    CCTMXTilesetInfo* a = tilesetOf(info, 0);
    EXPECT_EQ(a->m_sName, "a");
    EXPECT_EQ(a->m_uSpacing, 2u);
    EXPECT_EQ(a->m_uMargin, 1u);
    EXPECT_EQ(a->m_sSourceImage, "a.png");
    // The second tileset keeps its own first GID of 65 instead of following on from the first one.
    EXPECT_EQ(tilesetOf(info, 1)->m_uFirstGid, 65u);

    struct Case {
        const char* name;
        bool visible;
        int opacity;
        CCPoint offset;
    } cases[] = {{"plain", true, 255, {0, 0}}, {"hidden", false, 255, {0, 0}}, {"shown", true, 0, {2, -3}}};
    for (unsigned i = 0; i < 3; ++i) {
        CCTMXLayerInfo* layer = layerOf(info, i);
        EXPECT_EQ(layer->m_sName, cases[i].name);
        EXPECT_EQ(layer->m_bVisible, cases[i].visible) << cases[i].name;
        EXPECT_EQ(layer->m_cOpacity, cases[i].opacity) << cases[i].name;
        EXPECT_EQ(layer->m_tOffset, cases[i].offset) << cases[i].name;
    }
}

// Checks rectForGID on a 256 x 128 image of 32-pixel tiles with a margin of 1 and spacing of 2.
// The columns come to (256 - 2 + 2) / 34 = 7, with the fraction dropped.
TEST_F(TMXParserTest, TileRectanglesWithMarginAndSpacing) {
    CCTMXTilesetInfo tileset;
    tileset.m_uFirstGid = 1;
    tileset.m_tTileSize = CCSize(32, 32);
    tileset.m_uSpacing = 2;
    tileset.m_uMargin = 1;
    tileset.m_tImageSize = CCSize(256, 128);
    struct Case {
        unsigned gid;
        CCRect rect;
    } cases[] = {
        {1, {1, 1, 32, 32}},
        {10, {69, 35, 32, 32}},  // id 9: 7 columns
        {7, {205, 1, 32, 32}},
        {0x80000000u | 10, {69, 35, 32, 32}},  // flags ignored
    };
    // The rectangle for a flagged GID must equal the one for the plain GID, so the flag bits are
    // masked off before the lookup.
    for (const Case& c : cases)
        EXPECT_EQ(tileset.rectForGID(c.gid), c.rect) << c.gid;
    // No whole tile across the image: no columns, an empty rectangle instead of a division by zero.
    tileset.m_tImageSize = CCSize(20, 20);
    // (20 - 2 + 2) / 34 gives 0 columns.
    EXPECT_EQ(tileset.columns(), 0);
    EXPECT_EQ(tileset.rectForGID(5), CCRectZero);
    tileset.m_tTileSize = CCSize(0, 0);
    tileset.m_uSpacing = 0;
    // With a tile size and spacing of 0, the column divisor would be 0; an empty rectangle is
    // still expected.
    EXPECT_EQ(tileset.rectForGID(5), CCRectZero);
}

// Checks that each property is stored on its enclosing element. A tileset's own properties, seen
// before any tile, still go to the map; tile properties are keyed by GID, and an object group's
// tile offset is applied to its objects and polygon points.
TEST_F(TMXParserTest, PropertiesLandWhereTheirParentSays) {
    const std::string xml = mapDocument(
        "orthogonal", 2, 1, 8, 8,
        " <properties><property name=\"m\" value=\"map\"/></properties>\n"
        " <tileset firstgid=\"5\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
        "  <properties><property name=\"early\" value=\"still the map\"/></properties>\n"
        "  <image source=\"t.png\"/>\n"
        "  <tile id=\"2\"><properties><property name=\"kind\" value=\"door\"/>"
        "<property name=\"kind\" value=\"gate\"/></properties></tile>\n"
        " </tileset>\n" +
            layerElement("L", 2, 1, {5, 7}, "zlib", "",
                         "  <properties><property name=\"l\" value=\"layer\"/></properties>\n") +
            " <objectgroup name=\"G\" x=\"1\" y=\"2\">\n"
            "  <properties><property name=\"g\" value=\"group\"/></properties>\n"
            "  <object name=\"door\" type=\"Warp\" x=\"10\" y=\"3\" width=\"4\" height=\"5\">\n"
            "   <properties><property name=\"to\" value=\"cave\"/></properties>\n"
            "  </object>\n"
            "  <object name=\"poly\" x=\"20\" y=\"30\"><polygon points=\"0,0 -4,6 8,-2 5\"/></object>\n"
            "  <object name=\"line\" x=\"1\" y=\"1\"><polyline points=\"0,0 1,1\"/></object>\n"
            " </objectgroup>\n");
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), "");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(textOf(info->getProperties(), "m"), "map");
    // The property inside the tileset but outside any tile lands in the map's properties.
    EXPECT_EQ(textOf(info->getProperties(), "early"), "still the map");
    EXPECT_EQ(textOf(layerOf(info, 0)->getProperties(), "l"), "layer");
    // Tile id 2 of the tileset with first GID 5 is stored under GID 7.
    auto* tile = dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(intptr_t{7}));
    // The property name "kind" appears twice on that tile, and the later value "gate" wins.
    EXPECT_EQ(textOf(tile, "kind"), "gate");

    auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_STREQ(group->getGroupName(), "G");
    // The group's offset of (1, 2) tiles becomes (8, 16) pixels with 8-pixel tiles.
    EXPECT_EQ(group->getPositionOffset(), CCPoint(8, 16));
    // A missing group property gives null, not an empty string.
    EXPECT_EQ(group->propertyNamed("g")->text, "group");
    EXPECT_EQ(group->propertyNamed("nothing"), nullptr);
    ASSERT_EQ(group->getObjects()->count(), 3u);
    CCDictionary* door = group->objectNamed("door");
    ASSERT_NE(door, nullptr);
    // x = 10 + 8; y = 1 row x 8 - (3 + 16) - 5, bottom-up to the lower edge.
    struct Entry {
        const char* key;
        const char* value;
    } entries[] = {{"name", "door"}, {"type", "Warp"}, {"width", "4"}, {"height", "5"},
                   {"gid", ""},      {"x", "18"},      {"y", "-16"},   {"to", "cave"}};
    for (const Entry& e : entries)
        EXPECT_EQ(textOf(door, e.key), e.value) << e.key;
    EXPECT_EQ(group->objectNamed("nobody"), nullptr);

    auto* points = dynamic_cast<CCArray*>(group->objectNamed("poly")->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 4u);
    // Each point is shifted by the group's pixel offset (8, 16) only, with no object position and
    // no y flip: (0,0) gives (8,16), (-4,6) gives (4,22) and (8,-2) gives (16,14). The lone "5"
    // gives x 13 and no y key at all.
    const char* expected[][2] = {{"8", "16"}, {"4", "22"}, {"16", "14"}, {"13", "(none)"}};
    for (unsigned i = 0; i < 4; ++i) {
        auto* p = static_cast<CCDictionary*>(points->objectAtIndex(i));
        EXPECT_EQ(textOf(p, "x"), expected[i][0]) << i;
        EXPECT_EQ(textOf(p, "y"), expected[i][1]) << i;
    }
    // Polyline points are not stored under "points", unlike polygon points.
    EXPECT_EQ(group->objectNamed("line")->objectForKey(std::string("points")), nullptr);
}

// Numbers past the int range (a map 2e9 tiles of 2e9 pixels high, offsets of 1e30 tiles) saturate where the
// parser makes whole numbers of them instead of overflowing.
TEST_F(TMXParserTest, NumbersPastTheIntRangeSaturate) {
    const std::string xml = mapDocument("orthogonal", 1, 2000000000, 8, 2000000000,
                                        layerElement("L", 1, 1, {0}, "zlib", " opacity=\"1e30\"") +
                                            " <objectgroup name=\"G\" x=\"1e30\" y=\"-1e30\">\n"
                                            "  <object name=\"far\" x=\"2147483647\" y=\"5\" height=\"0\">"
                                            "<polygon points=\"2147483647,-2147483648\"/></object>\n"
                                            " </objectgroup>\n");
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), "");
    ASSERT_NE(info, nullptr);
    // An opacity of 1e30 is clamped to 255.
    EXPECT_EQ(layerOf(info, 0)->m_cOpacity, 255);
    auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    CCDictionary* far = group->objectNamed("far");
    ASSERT_NE(far, nullptr);
    // x: 2147483647 + the offset's 2147483647; y: the map's 2147483647 pixels - (5 + the offset's
    // -2147483648).
    EXPECT_EQ(textOf(far, "x"), "4294967294");
    // 5 + (-2147483648) = -2147483643, and 2147483647 - (-2147483643) = 4294967290. The object's
    // height of 0 subtracts nothing.
    EXPECT_EQ(textOf(far, "y"), "4294967290");
    auto* points = dynamic_cast<CCArray*>(far->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 1u);
    auto* point = static_cast<CCDictionary*>(points->objectAtIndex(0));
    // The point's x of 2147483647 plus the offset's 2147483647.
    EXPECT_EQ(textOf(point, "x"), "4294967294");
    // The point's y of -2147483648 plus the offset's -2147483648 gives -4294967296, again without
    // wrapping.
    EXPECT_EQ(textOf(point, "y"), "-4294967296");
}

// Checks an external .tsx tileset in a subdirectory. The map's first GID overrides the one in the
// .tsx, and the image and tile properties come from the .tsx file.
TEST_F(TMXParserTest, ExternalTilesetsAndRelativePaths) {
    bundle.write(
        "maps/set.tsx",
        "<?xml version=\"1.0\"?>\n<tileset name=\"ext\" firstgid=\"99\" tilewidth=\"16\" tileheight=\"16\">\n"
        " <image source=\"tiles.png\"/>\n <tile id=\"1\"><properties><property name=\"p\" value=\"v\"/>"
        "</properties></tile>\n</tileset>\n");
    bundle.write("maps/level.tmx", mapDocument("orthogonal", 1, 1, 16, 16,
                                               " <tileset firstgid=\"7\" source=\"set.tsx\"/>\n" +
                                                   layerElement("L", 1, 1, {7})));
    // Reads the map through the bundle, so its name resolves to a full path and relative sources
    // resolve against its directory.
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("maps/level.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::string(info->getTMXFileName()), bundle.at("maps/level.tmx"));
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    EXPECT_EQ(tilesetOf(info, 0)->m_sName, "ext");
    // The map's firstgid of 7 replaces the 99 written in the .tsx.
    EXPECT_EQ(tilesetOf(info, 0)->m_uFirstGid, 7u);
    // The image source is resolved against the directory of the .tsx, which is also the map's.
    EXPECT_EQ(tilesetOf(info, 0)->m_sSourceImage, bundle.at("maps/tiles.png"));
    // Tile id 1 of the external tileset is stored under GID 7 + 1 = 8.
    EXPECT_EQ(textOf(dynamic_cast<CCDictionary*>(info->getTileProperties()->objectForKey(intptr_t{8})), "p"),
              "v");

    struct Case {
        const char* resources;
        const char* image;
    } cases[] = {{"maps", "maps/tiles.png"}, {"", "tiles.png"}};
    const std::string xml = mapDocument("orthogonal", 1, 1, 8, 8, tilesetElement("t", 1, 8, 8, "tiles.png"));
    for (const Case& c : cases) {
        CCTMXMapInfo* fromString = CCTMXMapInfo::formatWithXML(xml.c_str(), c.resources);
        ASSERT_NE(fromString, nullptr);
        EXPECT_EQ(tilesetOf(fromString, 0)->m_sSourceImage, c.image) << c.resources;
    }
}

TEST_F(TMXParserTest, UnreadableDocumentsGiveNull) {
    // A missing file, an unclosed element, an empty string and text that is not XML each give
    // null, both as map info and as a tiled map.
    EXPECT_EQ(CCTMXMapInfo::formatWithTMXFile("missing.tmx"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("<map><layer></map>", ""), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("", ""), nullptr);
    EXPECT_EQ(CCTMXTiledMap::create("missing.tmx"), nullptr);
    EXPECT_EQ(CCTMXTiledMap::createWithXML("not xml at all <", ""), nullptr);
}

// Each document is read without a crash or a hang: the bad part is refused or ignored with a log line, and
// the tiled map made from it (tileset image present) has only the layers that could be made.
TEST_F(TMXParserTest, BadDocumentsAreRefusedWithALogLine) {
    // The fixture's tileset image for the tiled maps built below.
    writeTileset("t.png", 8, 8, 2, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    // A tileset file that refers to itself as a source, to test the recursion guard.
    bundle.write("self.tsx",
                 "<tileset name=\"s\" tilewidth=\"8\" tileheight=\"8\"><tileset source=\"self.tsx\"/>"
                 "<image source=\"t.png\"/></tileset>");
    const std::string tileset = tilesetElement("t", 1, 8, 8, "t.png");
    struct Case {
        const char* what;
        std::string body;
        const char* log;
        int layersDrawn;
    } cases[] = {
        {"data shorter than the layer", tileset + layerElement("L", 2, 2, {1, 1, 1}),
         "12 bytes of data for 2 x 2", 0},
        {"data longer than the layer", tileset + layerElement("L", 2, 1, {1, 1, 1}),
         "12 bytes of data for 2 x 1", 0},
        {"uncompressed data of the wrong length", tileset + layerElement("L", 1, 1, {1, 2}, ""),
         "8 bytes of data", 0},
        {"no width",
         tileset + " <layer name=\"L\" height=\"1\"><data encoding=\"base64\">AQAAAA==</data></layer>\n",
         "size of 0 x 1", 0},
        {"zero height", tileset + layerElement("L", 1, 0, {1}), "size of 1 x 0", 0},
        {"a huge layer", tileset + layerElement("L", 100000, 100000, {1}), "size of 100000 x 100000", 0},
        {"compressed data that does not inflate",
         tileset +
             " <layer name=\"L\" width=\"1\" height=\"1\"><data encoding=\"base64\" compression=\"zlib\">"
             "AQAAAA==</data></layer>\n",
         "does not inflate", 0},
        {"a tileset that includes itself",
         " <tileset firstgid=\"1\" source=\"self.tsx\"/>\n" + layerElement("L", 1, 1, {1}), "includes itself",
         1},
        {"tile and image before any tileset",
         " <tile id=\"3\"/><image source=\"t.png\"/>\n" + tileset + layerElement("L", 1, 1, {1}),
         "tile element outside any tileset", 1},
        {"object before any object group",
         tileset + " <object name=\"o\" x=\"1\" y=\"1\"/><polygon points=\"1,1\"/>\n" +
             layerElement("L", 1, 1, {1}),
         "object element outside any object group", 1},
        {"data before any layer", tileset + " <data encoding=\"base64\">AQAAAA==</data>\n",
         "data element outside", 0},
        {"CSV data",
         tileset + " <layer name=\"L\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>\n",
         "encoding \"csv\" is not read", 0},
        {"staggered orientation", tileset + layerElement("L", 1, 1, {1}), "orientation \"staggered\"", 1},
        {"infinite map",
         tileset + " <layer name=\"L\" width=\"1\" height=\"1\"><data encoding=\"base64\">"
                   "<chunk x=\"0\" y=\"0\" width=\"1\" height=\"1\">AQAAAA==</chunk></data></layer>\n",
         "the map is infinite (chunked layer data)", 0},
        {"GIDs beyond every tile", tileset + layerElement("L", 2, 1, {1, 40}), "1 cells name tiles beyond",
         1},
        {"a layer without any tileset", layerElement("L", 1, 1, {1}), "uses no tileset", 0},
        {"a tileset with zero columns",
         " <tileset firstgid=\"1\" name=\"z\" tilewidth=\"0\" tileheight=\"0\"><image "
         "source=\"t.png\"/></tileset>\n" +
             layerElement("L", 1, 1, {1}),
         "has no whole tile across", 1},
    };
    // Every case is read both as map info and as a tiled map, under one log capture. Both must
    // exist, the log must hold the expected text, and the map's child count is the number of
    // layers made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the orientation varies per case; every map is 2 x 2 cells of 8 pixels, whatever
        // size its layer claims.
        std::string orientation = std::string(c.what) == "staggered orientation" ? "staggered" : "orthogonal";
        if (std::string(c.what) == "infinite map")
            orientation += "\" infinite=\"1";
        const std::string xml = mapDocument(orientation, 2, 2, 8, 8, c.body);
        bundle.write("bad.tmx", xml);
        captureLog();
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile("bad.tmx");
        CCTMXTiledMap* map = CCTMXTiledMap::create("bad.tmx");
        const std::string log = logged();
        ASSERT_NE(info, nullptr);
        ASSERT_NE(map, nullptr);
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_EQ(static_cast<int>(map->getChildrenCount()), c.layersDrawn) << log;
        // Drawing the partly built map must also work.
        render(map);
    }
}

TEST_F(TMXParserTest, AStoredGzipFlagInflatesLaterLayersToo) {
    // The flags are kept for the whole document: a later layer without compression is still inflated and so
    // cannot be read; the map goes on without it.
    const std::string xml =
        mapDocument("orthogonal", 1, 1, 8, 8,
                    tilesetElement("t", 1, 8, 8, "t.png") + layerElement("A", 1, 1, {1}, "gzip") +
                        layerElement("B", 1, 1, {1}, ""));
    captureLog();
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(xml.c_str(), "");
    const std::string log = logged();
    ASSERT_NE(info, nullptr);
    // Layer A, gzipped, decodes.
    EXPECT_NE(layerOf(info, 0)->m_pTiles, nullptr);
    // Layer B is plain but is still inflated under the stored flag, so it is left without tiles.
    EXPECT_EQ(layerOf(info, 1)->m_pTiles, nullptr);
    EXPECT_NE(log.find("layer \"B\": the compressed data does not inflate"), std::string::npos) << log;
}

}  // namespace
