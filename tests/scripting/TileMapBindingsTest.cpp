/*
 * Checks the Lua bindings of the tile-map classes on a real GL context. SetUp writes a 4 x 2 TMX
 * map, its red and blue tileset picture and a 2 x 2 TGA into a temporary folder, then hands their
 * paths to Lua as globals. Each test runs snippets through ok, text, number and errorOf and
 * compares the results. Maps are built from a file, from text, or by hand from the parser's
 * records, and parser events are also fed in directly. Objects that must outlive frame() are
 * retained through hold and released in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/render/CCTextureCache.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// A 4 x 2 map of 2 x 2 tiles (GID 1 red, 2 blue) with a hidden layer, an object group and properties.
// Layer "Ground" rows from the top: 1 2 0 1 / 2 1 1 0.
const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="4" height="2" tilewidth="2" tileheight="2">
 <properties><property name="music" value="cave.ogg"/></properties>
 <tileset firstgid="1" name="colours" tilewidth="2" tileheight="2">
  <image source="tiles.png"/>
  <tile id="1"><properties><property name="solid" value="yes"/></properties></tile>
 </tileset>
 <layer name="Ground" width="4" height="2">
  <properties><property name="depth" value="3"/></properties>
  <data encoding="base64">AQAAAAIAAAAAAAAAAQAAAAIAAAABAAAAAQAAAAAAAAA=</data>
 </layer>
 <layer name="Hidden" width="4" height="2" visible="0">
  <data encoding="base64">AQAAAAIAAAAAAAAAAQAAAAIAAAABAAAAAQAAAAAAAAA=</data>
 </layer>
 <objectgroup name="Spawns">
  <properties><property name="kind" value="start"/></properties>
  <object name="hero" type="Player" x="2" y="1" width="1" height="1"/>
 </objectgroup>
</map>
)";

// Tile maps from Lua on a real GL context; `mapFile` is the map above beside its tileset picture, `mapText`
// the same document and `folder` the folder of both.
class TileMapBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 4, 2, test::redBlueSheet()));
        folder.writeScrambled("tiles.png", folder.read("plain.png"));
        // Each cell of the TGA map: red values 1 2 / 0 1 (a 2 x 2, 24-bit picture, bottom row first).
        std::string tga(18, '\0');
        // Per the TGA header layout, byte 2 is the image type (2, uncompressed true colour), bytes
        // 12 and 14 are the low bytes of width and height, and byte 16 is the bits per pixel;
        // every other header byte stays zero.
        tga[2] = 2;
        tga[12] = 2;
        tga[14] = 2;
        tga[16] = 24;
        // TGA pixels are stored blue, green, red, so each cell's value goes in the third byte,
        // which the atlas reads as the red channel.
        for (int red : {1, 2, 0, 1})
            tga += std::string{0, 0, static_cast<char>(red)};
        folder.write("level.tga", tga);
        // write returns the path of the written file, which becomes the Lua global mapFile;
        // tiles.png sits in the same folder, so the map's relative image source resolves beside
        // level.tmx.
        setString("mapFile", folder.write("level.tmx", kMap));
        setString("mapText", kMap);
        setString("folder", folder.path());
        setString("sheet", folder.at("tiles.png"));
        setString("tga", folder.at("level.tga"));
    }
    // Held objects are released before the base fixture tears down, and the texture cache is
    // purged last so no texture from one test is still cached in the next.
    void TearDown() override {
        for (CCObject* object : held)
            object->release();
        test::LuaGLTest::TearDown();
        CCTextureCache::purgeSharedTextureCache();
    }
    // Keeps the engine object of a Lua global alive across frames (frames drain the autorelease pool).
    void hold(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            CCObject* object = global<CCObject>(name);
            // ASSERT_NE in a void helper returns only from hold itself; the calling test carries
            // on, so a missing global shows up as this failure followed by later ones.
            ASSERT_NE(object, nullptr) << name;
            object->retain();
            held.push_back(object);
        }
    }
    // Holds the map, both pictures and the TGA; held lists every object retained by hold, each
    // released once in TearDown.
    test::TempFolder folder;
    std::vector<CCObject*> held;
};

TEST_F(TileMapBindingsTest, MapsFromAFileAndFromText) {
    // Both ways of loading must give the same map, so every check below runs once per constructor,
    // and SCOPED_TRACE names the one that failed.
    for (const char* make :
         {"m = CCTMXTiledMap:create(mapFile)", "m = CCTMXTiledMap:createWithXML(mapText, folder)"}) {
        SCOPED_TRACE(make);
        ok(make);
        EXPECT_EQ(text("tolua.type(m)"), "CCTMXTiledMap");
        // Only the visible Ground layer becomes a child; the Hidden layer is skipped, which is
        // also why layerNamed('Hidden') gives nil below.
        EXPECT_EQ(number("m:getChildrenCount()"), 1);
        // Width 4 and height 2, packed as 4 * 10 + 2 = 42.
        EXPECT_EQ(number("m:getMapSize().width * 10 + m:getMapSize().height"), 42);
        EXPECT_EQ(number("m:getTileSize().width"), 2);
        // The document's orthogonal orientation reads back as 0.
        EXPECT_EQ(number("m:getMapOrientation()"), 0);
        EXPECT_EQ(text("m:propertyNamed('music'):getCString()"), "cave.ogg");
        // Tile id 1 in a tileset with firstgid 1 is GID 1 + 1 = 2, so 'solid' belongs to GID 2 and
        // GID 1 has no properties.
        EXPECT_EQ(text("m:propertiesForGID(2):valueForKey('solid'):getCString()"), "yes");
        EXPECT_EQ(text("m:propertiesForGID(1)"), "nil");
        EXPECT_EQ(text("m:layerNamed('Hidden')"), "nil");
        ok("g = m:objectGroupNamed('Spawns') hero = g:objectNamed('hero')");
        EXPECT_EQ(text("g:getGroupName()"), "Spawns");
        EXPECT_EQ(text("g:propertyNamed('kind'):getCString()"), "start");
        EXPECT_EQ(text("hero:valueForKey('type'):getCString()"), "Player");
        // x is kept as written, while y is flipped against the map's pixel height of 2 rows of 2
        // px, minus the object's own height.
        EXPECT_EQ(number("tonumber(hero:valueForKey('x'):getCString())"), 2);
        EXPECT_EQ(number("tonumber(hero:valueForKey('y'):getCString())"), 2);  // 4 - 1 - 1, bottom-up
        EXPECT_EQ(number("g:getObjects():count()"), 1);
        EXPECT_EQ(number("m:getObjectGroups():count()"), 1);

        ok("l = m:layerNamed('Ground')");
        EXPECT_EQ(text("tolua.type(l)"), "CCTMXLayer");
        EXPECT_EQ(text("l:getLayerName()"), "Ground");
        EXPECT_EQ(text("l:propertyNamed('depth'):getCString()"), "3");
        // Row 0 from the top is 1 2 0 1 and row 1 is 2 1 1 0, so both cells hold GID 2, packed as
        // 2 * 10 + 2 = 22.
        EXPECT_EQ(number("l:tileGIDAt(ccp(1, 0)) * 10 + l:tileGIDAt(ccp(0, 1))"), 22);
        // Cell (2, 0) holds GID 0, so no sprite exists for it.
        EXPECT_EQ(text("l:tileAt(ccp(2, 0))"), "nil");
        // x is 3 * 2 = 6, and y counts rows from the bottom: (2 - 0 - 1) * 2 = 2, packed as 6 * 10
        // + 2 = 62.
        EXPECT_EQ(number("l:positionAt(ccp(3, 0)).x * 10 + l:positionAt(ccp(3, 0)).y"), 62);
        EXPECT_EQ(number("l:getLayerSize().width"), 4);
        EXPECT_EQ(number("l:getMapTileSize().height"), 2);
        // One quad per non-empty cell: three in each row, six in all.
        EXPECT_EQ(number("l:getTextureAtlas():getTotalQuads()"), 6);
    }
    // A missing file and malformed XML both give nil rather than raising a Lua error.
    EXPECT_EQ(text("CCTMXTiledMap:create(folder .. '/missing.tmx')"), "nil");
    EXPECT_EQ(text("CCTMXTiledMap:createWithXML('<map', folder)"), "nil");
}

TEST_F(TileMapBindingsTest, TilesReadAndChanged) {
    ok("m = CCTMXTiledMap:create(mapFile) l = m:layerNamed('Ground')");
    // m is retained so that frame() draining the autorelease pool leaves the map, and with it the
    // layer, usable.
    hold({"m"});
    // Two arguments take the two-argument form after the three-argument one refused them.
    ok("l:setTileGID(2, ccp(2, 0))");
    EXPECT_EQ(number("l:tileGIDAt(ccp(2, 0))"), 2);
    ok("l:setTileGID(1, ccp(2, 0), kCCTMXTileHorizontalFlag)");
    EXPECT_EQ(number("l:tileGIDAt(ccp(2, 0))"), 1) << "flags are never returned";
    auto* layer = global<CCTMXLayer>("l");
    ASSERT_NE(layer, nullptr);
    // Reading from C++ with a flags pointer shows that the layer stores the horizontal flag as bit
    // 31, while the GID comes back without it.
    unsigned int flags = 0;
    EXPECT_EQ(layer->tileGIDAt(CCPoint(2, 0), &flags), 1u);
    EXPECT_EQ(flags, 0x80000000u);
    // A GID with bit 31 keeps it.
    ok("l:setTileGID(2147483650, ccp(1, 1))");
    // 2147483650 is 2^31 + 2, so the GID part is 2 and the flag part is 0x80000000.
    EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 1), &flags), 2u);
    EXPECT_EQ(flags, 0x80000000u);
    // A single argument matches neither overload and gives the generic binding error.
    EXPECT_EQ(errorOf("l:setTileGID(2)"), "error in function 'setTileGID'.");

    ok("s = l:tileAt(ccp(0, 0))");
    EXPECT_EQ(text("tolua.type(s)"), "CCSprite");
    // rawequal shows that the second call returns the same Lua userdata, so the sprite is made
    // once and then reused.
    EXPECT_EQ(text("rawequal(s, l:tileAt(ccp(0, 0)))"), "true");
    ok("l:removeTileAt(ccp(0, 0))");
    EXPECT_EQ(number("l:tileGIDAt(ccp(0, 0))"), 0);
    EXPECT_EQ(text("l:tileAt(ccp(0, 0))"), "nil");
    EXPECT_EQ(text("type(l:getTiles())"), "userdata");
    EXPECT_EQ(number("l:setTiles(-1)"), 0);
    EXPECT_EQ(number("l:setTiles(7)"), 7);
    EXPECT_EQ(number("l:tileGIDAt(ccp(1, 0))"), 2) << "the layer keeps its own tiles";
    // frame() drains the autorelease pool; the held map keeps l valid for the checks that follow.
    frame();

    // Cells outside the layer: neutral results and a log line, never a read or write past the tiles.
    testing::internal::CaptureStdout();
    // (4, 0) is one column past the 4-wide layer and (0, 2) one row past its height of 2; negative
    // and huge cells take the same path.
    EXPECT_EQ(number("l:tileGIDAt(ccp(4, 0))"), 0);
    EXPECT_EQ(text("l:tileAt(ccp(-1, 0))"), "nil");
    ok("l:setTileGID(1, ccp(0, 2)) l:setTileGID(1, ccp(0, -3), 0) l:removeTileAt(ccp(100000, 100000))");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is outside layer \"Ground\""), std::string::npos);
    // Once the map is released, getTiles is nil and tile reads give GID 0.
    ok("l:releaseMap()");
    EXPECT_EQ(text("l:getTiles()"), "nil");
    EXPECT_EQ(number("l:tileGIDAt(ccp(1, 0))"), 0);
    frame();
}

TEST_F(TileMapBindingsTest, TheTileMapAtlas) {
    // Tiles are 2 x 2 pixels from the sheet, and the map comes from the TGA written in SetUp; a is
    // held for the frame at the end.
    ok("a = CCTileMapAtlas:create(sheet, tga, 2, 2)");
    hold({"a"});
    EXPECT_EQ(text("tolua.type(a)"), "CCTileMapAtlas");
    // Cell (1, 0) holds red 2, as written in SetUp.
    EXPECT_EQ(number("a:tileAt(ccp(1, 0)).r"), 2);
    ok("a:setTile(ccc3(1, 0, 0), ccp(1, 0))");
    EXPECT_EQ(number("a:tileAt(ccp(1, 0)).r"), 1);
    // One quad per cell with a non-zero value: the picture's 1 2 0 1 become 1 1 0 1 after the
    // write, so three of the four cells count.
    EXPECT_EQ(number("a:getTextureAtlas():getTotalQuads()"), 3);
    testing::internal::CaptureStdout();
    // Reading past the 2 x 2 map gives a zero colour, and writing past it only logs.
    EXPECT_EQ(number("a:tileAt(ccp(5, 5)).r"), 0);
    ok("a:setTile(ccc3(1, 0, 0), ccp(-1, 9))");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("outside the map"), std::string::npos);
    ok("a:releaseMap()");
    // A missing TGA makes create return nil.
    EXPECT_EQ(text("CCTileMapAtlas:create(sheet, folder .. '/none.tga', 2, 2)"), "nil");
    frame();
}

TEST_F(TileMapBindingsTest, TheParserRecordsAndItsEventsByHand) {
    // formatWithTMXFile only parses, so its records keep both layers, the hidden one included,
    // unlike the map, which builds only Ground.
    ok("info = CCTMXMapInfo:formatWithTMXFile(mapFile)");
    EXPECT_EQ(number("info:getLayers():count()"), 2);
    EXPECT_EQ(number("info:getTilesets():count()"), 1);
    EXPECT_EQ(number("info:getMapSize().width"), 4);
    EXPECT_EQ(text("info:getTMXFileName()"), folder.at("level.tmx"));
    // Array elements come back as plain objects; tolua.cast gives access to the record types' own
    // methods.
    ok("ts = info:getTilesets():objectAtIndex(0) tolua.cast(ts, 'CCTMXTilesetInfo')");
    ok("li = tolua.cast(info:getLayers():objectAtIndex(0), 'CCTMXLayerInfo')");
    EXPECT_EQ(text("li:getProperties():valueForKey('depth'):getCString()"), "3");

    // A layer made by hand from the records; setting it up gives the tileset its image size.
    EXPECT_EQ(number("ts:rectForGID(2).size.width"), 0) << "no image size yet";
    ok("made = CCTMXLayer:create(ts, li, info)");
    EXPECT_EQ(text("tolua.type(made)"), "CCTMXLayer");
    ok("made:setupTiles()");
    EXPECT_EQ(number("made:getTextureAtlas():getTotalQuads()"), 6);
    // After setupTiles the tileset knows its 4 x 2 image, which holds 2 tiles of 2 px per row, so
    // GID 2 (index 2 - 1 = 1) starts at x = 1 * 2 = 2.
    EXPECT_EQ(number("ts:rectForGID(2).origin.x"), 2);
    EXPECT_EQ(text("ts:rectForGID(-1).origin.x == ts:rectForGID(0).origin.x"), "true") << "-1 becomes GID 0";
    EXPECT_EQ(number("ts:rectForGID(2147483650).origin.x"), 2) << "flag bits are kept and ignored";
    // A second layer built from the same records works too and reads the same tiles.
    ok("again = CCTMXLayer:create(ts, li, info) again:setupTiles()");
    EXPECT_EQ(number("again:tileGIDAt(ccp(1, 0))"), 2) << "a record makes more than one layer";
    // A nil tileset yields nil, while a nil layer record or map record is refused by the binding
    // with an error.
    EXPECT_EQ(text("CCTMXLayer:create(nil, li, info)"), "nil");
    EXPECT_EQ(errorOf("CCTMXLayer:create(ts, nil, info)"), "error in function 'create'.");
    EXPECT_EQ(errorOf("CCTMXLayer:create(ts, li, nil)"), "error in function 'create'.");

    // Events by hand: a map element, a layer, base64 text and its end.
    ok("h = CCTMXMapInfo:formatWithXML('<map/>', '')");
    // startElement returns the attribute-name argument; a layer element adds a layer record and
    // sets the parent element to 2.
    EXPECT_EQ(text("h:startElement(nil, 'layer', 'width')"), "width");
    EXPECT_EQ(number("h:getLayers():count()"), 1);
    EXPECT_EQ(number("h:getParentElement()"), 2);
    ok("h:startElement(nil, 'data', 'encoding')");
    EXPECT_EQ(text("h:getStoringCharacters()"), "false") << "the one attribute name has an empty value";
    // textHandler appends at most the given length: 'abcdef' with 3 adds 'abc', and 'xy' with 99
    // stops at the string's end, giving 'abcxy'.
    ok("h:setStoringCharacters(true) h:textHandler(nil, 'abcdef', 3) h:textHandler(nil, 'xy', 99)");
    EXPECT_EQ(text("h:getCurrentString()"), "abcxy");
    // Ending the layer sets the parent element back to 0.
    ok("h:textHandler(nil, 'zz', -4) h:endElement(nil, 'layer')");
    EXPECT_EQ(number("h:getParentElement()"), 0);
    // An empty string and a missing file both fail to parse, while a valid string updates this
    // same parser's map size.
    EXPECT_EQ(text("h:parseXMLString('')"), "false");
    EXPECT_EQ(text("h:parseXMLFile(folder .. '/none.tmx')"), "false");
    EXPECT_EQ(text("h:parseXMLString('<map width=\"3\"/>')"), "true");
    EXPECT_EQ(number("h:getMapSize().width"), 3);
}

// Every registered function of the seven classes, called once with arguments of its signature, then a
// wrong call of each kind of refusal.
TEST_F(TileMapBindingsTest, EveryFunctionAndItsRefusals) {
    // These globals are shared by every entry below, and later entries rely on changes made by
    // earlier ones.
    ok("m = CCTMXTiledMap:create(mapFile) l = m:layerNamed('Ground') g = m:objectGroupNamed('Spawns')");
    ok("info = CCTMXMapInfo:formatWithTMXFile(mapFile)");
    ok("li = tolua.cast(info:getLayers():objectAtIndex(0), 'CCTMXLayerInfo')");
    ok("ts = tolua.cast(info:getTilesets():objectAtIndex(0), 'CCTMXTilesetInfo')");
    ok("a = CCTileMapAtlas:create(sheet, tga, 2, 2) d = CCDictionary:create() arr = CCArray:create()");
    // Holding these keeps them alive for the whole list, whatever the autorelease pool drains
    // between entries.
    hold({"m", "info", "a", "d", "arr"});
    // An empty expected string means the snippet must succeed, and any other string is the error
    // it must raise. Entries run in order on shared state: the layer is renamed before it is
    // looked up by its new name, the map's object groups and properties are replaced by empty
    // ones, positionAt(0, 0).y is (2 - 0 - 1) * 2 = 2, and textHandler appends 'def' to the 'abc'
    // set just before it.
    expectCalls(
        {
            // CCTileMapAtlas
            {"a:setTile(ccc3(2, 0, 0), ccp(0, 0))", ""},
            {"assert(a:tileAt(ccp(0, 0)).r == 2)", ""},
            {"a:releaseMap()", ""},
            {"a:setTile(nil, ccp(0, 0))", "error in function 'setTile'."},
            {"CCTileMapAtlas:create(nil, tga, 2, 2)", "error in function 'create'."},
            // CCTMXLayer
            {"l:setLayerSize(CCSizeMake(4, 2)) assert(l:getLayerSize().height == 2)", ""},
            {"l:setMapTileSize(CCSizeMake(2, 2)) assert(l:getMapTileSize().width == 2)", ""},
            {"assert(l:setTiles(3) == 3 and l:getTiles() ~= nil)", ""},
            {"l:setTileSet(l:getTileSet()) assert(l:getTileSet() ~= nil)", ""},
            {"l:setLayerOrientation(0) assert(l:getLayerOrientation() == 0)", ""},
            {"l:setProperties(l:getProperties()) assert(l:getProperties():count() == 1)", ""},
            {"assert(l:tileAt(ccp(1, 0)) ~= nil and l:tileGIDAt(ccp(1, 0)) == 2)", ""},
            {"l:setTileGID(1, ccp(3, 1)) l:setTileGID(2, ccp(3, 1), kCCTMXTileVerticalFlag) "
             "l:removeTileAt(ccp(3, 1))",
             ""},
            {"assert(l:positionAt(ccp(0, 0)).y == 2 and l:propertyNamed('none') == nil)", ""},
            {"l:setLayerName('Renamed') assert(l:getLayerName() == 'Renamed')", ""},
            {"assert(CCTMXLayer:create(ts, li, info) ~= nil)", ""},
            {"l:setupTiles()", ""},
            {"l:releaseMap()", ""},
            {"l:propertyNamed(nil)", "error in function 'propertyNamed'."},
            {"l:setLayerName(nil)", "error in function 'setLayerName'."},
            {"l:tileGIDAt()", "error in function 'tileGIDAt'."},
            {"CCTMXLayer.tileGIDAt(nil, ccp(0, 0))", "invalid 'self' in function 'tileGIDAt'"},
            // CCTMXObjectGroup
            {"g:setPositionOffset(ccp(3, 4)) assert(g:getPositionOffset().y == 4)", ""},
            {"g:setProperties(g:getProperties()) g:setObjects(g:getObjects()) assert(g:getObjects():count() "
             "== 1)",
             ""},
            {"g:setGroupName('Renamed') assert(g:getGroupName() == 'Renamed')", ""},
            {"assert(g:propertyNamed('kind') ~= nil and g:objectNamed('hero') ~= nil and g:objectNamed('x') "
             "== nil)",
             ""},
            {"g:objectNamed(nil)", "error in function 'objectNamed'."},
            {"g:setObjects(nil) assert(g:getObjects() == nil)", ""},
            // CCTMXTiledMap
            {"m:setMapSize(CCSizeMake(5, 6)) assert(m:getMapSize().height == 6)", ""},
            {"m:setTileSize(CCSizeMake(7, 8)) assert(m:getTileSize().width == 7)", ""},
            {"m:setMapOrientation(2) assert(m:getMapOrientation() == 2)", ""},
            {"m:setObjectGroups(arr) assert(m:getObjectGroups():count() == 0)", ""},
            {"m:setProperties(d) assert(m:getProperties():count() == 0)", ""},
            {"assert(m:layerNamed('Renamed') ~= nil and m:objectGroupNamed('Spawns') == nil)", ""},
            {"assert(m:propertyNamed('music') == nil and m:propertiesForGID(2) ~= nil)", ""},
            {"assert(CCTMXTiledMap:createWithXML(mapText, folder) ~= nil)", ""},
            {"m:layerNamed(nil)", "error in function 'layerNamed'."},
            {"CCTMXTiledMap:create(nil)", "error in function 'create'."},
            {"CCTMXTiledMap.create(nil, mapFile)", "error in function 'create'."},
            {"CCTMXTiledMap:createWithXML(mapText)", "error in function 'createWithXML'."},
            {"m:setProperties(nil) assert(m:getProperties() == nil)", ""},
            // CCTMXLayerInfo, CCTMXTilesetInfo
            {"li:setProperties(d) assert(li:getProperties():count() == 0)", ""},
            {"local made = CCTMXLayer:create(ts, li, info) made:setupTiles() "
             "assert(ts:rectForGID(1).size.width == 2)",
             ""},
            {"ts:rectForGID('x')", "error in function 'rectForGID'."},
            // CCTMXMapInfo
            {"info:setOrientation(1) assert(info:getOrientation() == 1)", ""},
            {"info:setMapSize(CCSizeMake(1, 1)) info:setTileSize(CCSizeMake(3, 3)) "
             "assert(info:getTileSize().width == 3)",
             ""},
            {"info:setLayers(info:getLayers()) info:setTilesets(info:getTilesets())", ""},
            {"info:setObjectGroups(info:getObjectGroups()) assert(info:getObjectGroups():count() == 1)", ""},
            {"info:setParentElement(5) assert(info:getParentElement() == 5)", ""},
            {"info:setParentGID(2147483649) assert(info:getParentGID() == 2147483649)", ""},
            {"info:setLayerAttribs(6) assert(info:getLayerAttribs() == 6)", ""},
            {"info:setStoringCharacters(true) assert(info:getStoringCharacters())", ""},
            {"info:setProperties(d) info:setTileProperties(d) assert(info:getTileProperties():count() == 0)",
             ""},
            {"info:setCurrentString('abc') assert(info:getCurrentString() == 'abc')", ""},
            {"info:setTMXFileName('x.tmx') assert(info:getTMXFileName() == 'x.tmx')", ""},
            {"assert(info:startElement(nil, 'tile', 'id') == 'id') info:endElement(nil, 'tile')", ""},
            {"info:textHandler(nil, 'def', 3) assert(info:getCurrentString() == 'abcdef')", ""},
            {"assert(info:parseXMLFile(mapFile) and info:parseXMLString(mapText))", ""},
            {"assert(CCTMXMapInfo:formatWithXML(mapText, folder) and "
             "CCTMXMapInfo:formatWithTMXFile(mapFile))",
             ""},
            {"info:setTilesets(nil) assert(info:getTilesets() == nil)", ""},
            {"info:setCurrentString(nil)", "error in function 'setCurrentString'."},
            {"info:startElement(nil, nil, 'x')", "error in function 'startElement'."},
            {"info:textHandler(nil, 'x')", "error in function 'textHandler'."},
            {"CCTMXMapInfo:formatWithXML(nil, '')", "error in function 'formatWithXML'."},
            {"CCTMXMapInfo.getOrientation(nil)", "invalid 'self' in function 'getOrientation'"},
        },
        1.0 / 60);
}

}  // namespace
