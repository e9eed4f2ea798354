/*
 * Checks the Lua bindings of the main package against two lists in the test data folder. The class
 * list gives each class's base, function count, field count, array count and collector flag. The
 * constant list gives names with their values. readClassLines turns the class list into ClassLine
 * records keyed by class name, and describe builds the same record from a class table in a live
 * state, so the tests compare the two field by field. One test walks the engine's own state, and
 * the others open the package in a fresh state from registerInFreshState and compare type names,
 * totals and global numbers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/LuaTestSupport.h"

using namespace tessera;
using tessera::test::LuaEngineTest;

namespace {

// One class's shape, either as the list states it or as describe reads it from a state; the two
// are compared field by field, so both sides must count the same way.
struct ClassLine {
    std::string base;  // empty for none
    // Counts string-keyed functions of the class table, not counting "__" metamethods or
    // ".collector"; fields and arrays count the functions and tables under ".get".
    int functions = 0;
    int fields = 0;
    int arrays = 0;
    bool collector = false;
};

// Reads tests/data/lua/main_package_classes.txt: "- <base>: `Class` n (k fields, 1 array, collector), ...".
std::map<std::string, ClassLine> readClassLines() {
    // A missing file only fails this expectation; the loop then reads nothing and an empty map
    // comes back, so callers fail on counts instead of crashing.
    std::ifstream in(std::string(TESSERA_TEST_DATA_DIR) + "/lua/main_package_classes.txt");
    EXPECT_TRUE(in.good());
    std::map<std::string, ClassLine> classes;
    // Group 2 holds the backquoted base; on "no base" it is unmatched, which gives an empty base.
    // Lines of any other shape, such as headings, are skipped.
    const std::regex lineRe(R"(^- (no base|`(\w+)`): (.*)$)");
    // For example, "`CCNode` 50 (3 fields, collector)" gives the name CCNode, 50 functions and the
    // details "3 fields, collector". With no parentheses, group 3 is empty and the details loop
    // below reads nothing.
    const std::regex classRe(R"(`(\w+)` (\d+)(?: \(([^)]*)\))?)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, lineRe))
            continue;
        std::string base = m[2].matched ? m[2].str() : "";
        std::string rest = m[3];
        // Several classes may share one line, and each of them takes that line's base.
        for (std::sregex_iterator it(rest.begin(), rest.end(), classRe), end; it != end; ++it) {
            ClassLine c;
            c.base = base;
            c.functions = std::stoi((*it)[2]);
            std::stringstream details((*it)[3].str());
            std::string item;
            // Each comma-separated item is tried against all three patterns. "(2 fields, 1 array,
            // collector)" gives fields 2, arrays 1 and collector true. The optional "s" accepts "1
            // field" as well as "2 fields".
            while (std::getline(details, item, ',')) {
                std::smatch d;
                if (std::regex_search(item, d, std::regex(R"((\d+) fields?)")))
                    c.fields = std::stoi(d[1]);
                if (std::regex_search(item, d, std::regex(R"((\d+) arrays?)")))
                    c.arrays = std::stoi(d[1]);
                if (item.find("collector") != std::string::npos)
                    c.collector = true;
            }
            // emplace keeps the first record on a duplicate name and reports false, which fails
            // here.
            EXPECT_TRUE(classes.emplace((*it)[1], c).second) << "listed twice: " << (*it)[1];
        }
    }
    return classes;
}

// What the state holds for a registered class table at the top of the stack.
ClassLine describe(lua_State* L) {
    // Needs a class table on top of the stack, and leaves the stack exactly as it found it: every
    // value pushed below is popped again, so callers can keep iterating their own lua_next loops.
    ClassLine c;
    int table = lua_gettop(L);
    lua_pushnil(L);
    // lua_tostring runs on the key only after the string type check, because converting a number
    // key in place would break the lua_next traversal.
    while (lua_next(L, table)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
            std::string key = lua_tostring(L, -2);
            if (key.rfind("__", 0) != 0 && key != ".collector")
                c.functions++;
        }
        lua_pop(L, 1);
    }
    // Under ".get", a function value counts as a field and a table value as an array. When ".get"
    // is not a table, the pushed value is simply popped below.
    lua_getfield(L, table, ".get");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        // The ".get" table sits at -2 once nil is pushed, and each pass pops only the value so the
        // key stays for the next lua_next.
        while (lua_next(L, -2)) {
            if (lua_isfunction(L, -1))
                c.fields++;
            if (lua_istable(L, -1))
                c.arrays++;
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    // rawget skips the metatable, so a ".collector" that is reachable only through the base
    // class's table does not count for this class.
    lua_pushstring(L, ".collector");
    lua_rawget(L, table);
    c.collector = lua_isfunction(L, -1);
    lua_pop(L, 1);
    // The metatable is looked up in the registry, which maps a class table back to its type name;
    // that name is the base. The root "tolua_commonclass" means no base, "?" marks a metatable the
    // registry does not name, and no metatable at all leaves the base empty.
    if (lua_getmetatable(L, table)) {
        lua_rawget(L, LUA_REGISTRYINDEX);
        std::string base = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        c.base = base == "tolua_commonclass" ? "" : base;
        lua_pop(L, 1);
    }
    return c;
}

using MainPackageOracleTest = LuaEngineTest;

// Checks the parser rather than the bindings: a list read short or misread would otherwise pass
// the comparisons vacuously. operator[] inserts a default record for an absent name, so a missing
// name fails on its values.
TEST_F(MainPackageOracleTest, TheClassListIsReadWhole) {
    std::map<std::string, ClassLine> classes = readClassLines();
    EXPECT_EQ(classes.size(), 250u);
    int collectors = 0;
    for (const auto& entry : classes)
        collectors += entry.second.collector;
    EXPECT_EQ(collectors, 44);
    EXPECT_EQ(classes["kmMat4"].arrays, 1);
    EXPECT_EQ(classes["CCEditBox"].base, "CCControlButton");
}

// Walks the globals of the engine's state. Every class table found must match its line, and every
// name in the lists further down must have been seen. A listed class that is not registered fails
// only through those lists.
TEST_F(MainPackageOracleTest, EveryRegisteredClassMatchesItsLine) {
    std::map<std::string, ClassLine> expected = readClassLines();
    std::set<std::string> seen;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        // A class table is the metatable tolua++ keeps for the type of the same name.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            std::string name = lua_tostring(L, -2);
            // The table is copied so that rawget consumes the copy and leaves the original on top
            // for describe. isClass holds only when the registry maps the table back to the very
            // name it is stored under.
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            bool isClass = lua_isstring(L, -1) && name == lua_tostring(L, -1);
            lua_pop(L, 1);
            if (isClass) {
                seen.insert(name);
                ClassLine actual = describe(L);
                auto it = expected.find(name);
                if (it == expected.end()) {
                    // A registered class that has no line fails here, so the list must be extended
                    // together with the bindings.
                    ADD_FAILURE() << name << " is registered but is no class of the main package";
                } else {
                    const ClassLine& want = it->second;
                    EXPECT_EQ(actual.base, want.base) << name;
                    EXPECT_EQ(actual.functions, want.functions) << name;
                    EXPECT_EQ(actual.fields, want.fields) << name;
                    EXPECT_EQ(actual.arrays, want.arrays) << name;
                    EXPECT_EQ(actual.collector, want.collector) << name;
                }
            }
        }
        // Only the value is popped; the key stays for lua_next, which pops it when the walk ends.
        lua_pop(L, 1);
    }
    // What the bindings built so far register; later packages add theirs.
    for (const char* name : {"kmMat4",
                             "ccColor3B",
                             "ccAnimationFrameData",
                             "CCObject",
                             "CCPoint",
                             "CCSize",
                             "CCRect",
                             "CCArray",
                             "CCDictionary",
                             "CCString",
                             "CCEGLViewProtocol",
                             "CCEGLView",
                             "CCRGBAProtocol",
                             "CCFileUtils",
                             "CCAffineTransform",
                             "CCApplication",
                             "CCTouchDispatcher",
                             "CCDirector",
                             "CCUserDefault",
                             "CCNotificationCenter",
                             "CCImage"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The node, texture, sprite, menu-item, scheduler and action classes.
    for (const char* name : {"CCNode",
                             "CCNodeRGBA",
                             "ccTexParams",
                             "CCTexture2D",
                             "CCTextureAtlas",
                             "CCTextureCache",
                             "CCSprite",
                             "CCSpriteBatchNode",
                             "CCSpriteFrame",
                             "CCSpriteFrameCache",
                             "CCMenuItem",
                             "CCTimer",
                             "CCScheduler",
                             "CCAction",
                             "CCFiniteTimeAction",
                             "CCActionInterval",
                             "CCSpeed",
                             "CCFollow",
                             "CCSequence",
                             "CCRepeat",
                             "CCRepeatForever",
                             "CCSpawn",
                             "CCRotateTo",
                             "CCRotateBy",
                             "CCMoveTo",
                             "CCMoveBy",
                             "CCSkewTo",
                             "CCSkewBy",
                             "CCJumpBy",
                             "CCJumpTo",
                             "ccBezierConfig",
                             "CCBezierBy",
                             "CCBezierTo",
                             "CCScaleTo",
                             "CCScaleBy",
                             "CCBlink",
                             "CCFadeIn",
                             "CCFadeOut",
                             "CCFadeTo",
                             "CCTintTo",
                             "CCTintBy",
                             "CCDelayTime",
                             "CCReverseTime",
                             "CCAnimate",
                             "CCTargetedAction",
                             "CCActionInstant",
                             "CCShow",
                             "CCHide",
                             "CCToggleVisibility",
                             "CCFlipX",
                             "CCFlipY",
                             "CCPlace",
                             "CCCallFunc",
                             "CCCallFuncN",
                             "CCActionManager"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The camera, point-array, spline and easing classes.
    for (const char* name : {"CCActionCamera",
                             "CCOrbitCamera",
                             "CCPointArray",
                             "CCCardinalSplineTo",
                             "CCCardinalSplineBy",
                             "CCCatmullRomTo",
                             "CCCatmullRomBy",
                             "CCActionEase",
                             "CCEaseRateAction",
                             "CCEaseIn",
                             "CCEaseOut",
                             "CCEaseInOut",
                             "CCEaseExponentialIn",
                             "CCEaseExponentialOut",
                             "CCEaseExponentialInOut",
                             "CCEaseSineIn",
                             "CCEaseSineOut",
                             "CCEaseSineInOut",
                             "CCEaseElastic",
                             "CCEaseElasticIn",
                             "CCEaseElasticOut",
                             "CCEaseElasticInOut",
                             "CCEaseBounce",
                             "CCEaseBounceIn",
                             "CCEaseBounceOut",
                             "CCEaseBounceInOut",
                             "CCEaseBackIn",
                             "CCEaseBackOut",
                             "CCEaseBackInOut"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The layers, the scene and the transitions.
    for (const char* name : {"CCLayer",
                             "CCLayerRGBA",
                             "CCLayerColor",
                             "CCLayerGradient",
                             "CCLayerMultiplex",
                             "CCScene",
                             "CCTransitionScene",
                             "CCTransitionSceneOriented",
                             "CCTransitionRotoZoom",
                             "CCTransitionJumpZoom",
                             "CCTransitionMoveInL",
                             "CCTransitionMoveInR",
                             "CCTransitionMoveInT",
                             "CCTransitionMoveInB",
                             "CCTransitionSlideInL",
                             "CCTransitionSlideInR",
                             "CCTransitionSlideInB",
                             "CCTransitionSlideInT",
                             "CCTransitionShrinkGrow",
                             "CCTransitionFlipX",
                             "CCTransitionFlipY",
                             "CCTransitionFlipAngular",
                             "CCTransitionZoomFlipX",
                             "CCTransitionZoomFlipY",
                             "CCTransitionZoomFlipAngular",
                             "CCTransitionFade",
                             "CCTransitionCrossFade",
                             "CCTransitionTurnOffTiles",
                             "CCTransitionSplitCols",
                             "CCTransitionSplitRows",
                             "CCTransitionFadeTR",
                             "CCTransitionFadeBL",
                             "CCTransitionFadeUp",
                             "CCTransitionFadeDown",
                             "CCTransitionProgressRadialCCW",
                             "CCTransitionProgressRadialCW",
                             "CCTransitionPageTurn",
                             "CCTransitionProgress",
                             "CCTransitionProgressHorizontal",
                             "CCTransitionProgressVertical",
                             "CCTransitionProgressInOut",
                             "CCTransitionProgressOutIn"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The grid actions and the 3D and tiled grid effects.
    for (const char* name : {"CCGridAction",
                             "CCAccelDeccelAmplitude",
                             "CCGrid3DAction",
                             "CCTiledGrid3DAction",
                             "CCAccelAmplitude",
                             "CCDeccelAmplitude",
                             "CCStopGrid",
                             "CCReuseGrid",
                             "CCWaves3D",
                             "CCFlipX3D",
                             "CCFlipY3D",
                             "CCLens3D",
                             "CCRipple3D",
                             "CCShaky3D",
                             "CCLiquid",
                             "CCWaves",
                             "CCTwirl",
                             "CCPageTurn3D",
                             "CCShakyTiles3D",
                             "CCShatteredTiles3D",
                             "CCShuffleTiles",
                             "CCFadeOutTRTiles",
                             "CCFadeOutBLTiles",
                             "CCFadeOutUpTiles",
                             "CCFadeOutDownTiles",
                             "CCTurnOffTiles",
                             "CCWavesTiles3D",
                             "CCJumpTiles3D",
                             "CCSplitRows",
                             "CCSplitCols"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The progress actions.
    for (const char* name : {"CCProgressTo", "CCProgressFromTo"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The motion streak, the animations, the atlas node, the camera and the three label kinds.
    for (const char* name : {"CCMotionStreak", "CCAnimationFrame", "CCAnimation", "CCAnimationCache",
                             "CCAtlasNode", "CCCamera", "CCLabelAtlas", "CCLabelBMFont", "CCLabelTTF"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The render texture, the menu classes and the parallax node.
    for (const char* name :
         {"CCRenderTexture", "CCMenu", "CCMenuItemLabel", "CCMenuItemAtlasFont", "CCMenuItemFont",
          "CCMenuItemSprite", "CCMenuItemImage", "CCMenuItemToggle", "CCParallaxNode"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The particle classes, the particle batch node and the progress timer.
    for (const char* name : {"CCParticleSystem", "CCParticleSystemQuad", "CCParticleFire",
                             "CCParticleFireworks", "CCParticleSun", "CCParticleGalaxy", "CCParticleFlower",
                             "CCParticleMeteor", "CCParticleSpiral", "CCParticleExplosion", "CCParticleSmoke",
                             "CCParticleSnow", "CCParticleRain", "CCParticleBatchNode", "CCProgressTimer"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The tile maps.
    for (const char* name : {"CCTileMapAtlas", "CCTMXLayer", "CCTMXObjectGroup", "CCTMXTiledMap",
                             "CCTMXLayerInfo", "CCTMXTilesetInfo", "CCTMXMapInfo"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The touch, the event, the set and the simple audio front end.
    for (const char* name :
         {"CCTouch", "CCEvent", "CCSet", "SimpleAudioEngine", "CCTextFieldTTF", "CCInteger", "CCEditBox"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The nine-slice sprite, the control base and the button.
    for (const char* name : {"CCScale9Sprite", "CCControl", "CCControlButton"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The slider, the colour picker, the switch, the potentiometer and the stepper.
    for (const char* name : {"CCControlSlider", "CCControlColourPicker", "CCControlSwitch",
                             "CCControlPotentiometer", "CCControlStepper"})
        EXPECT_TRUE(seen.count(name)) << name << " is not registered";
    // The walk leaves nothing behind, because each value is popped and the final lua_next pops the
    // last key.
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace

namespace {

// What tolua_MainPackage_open adds to a state that has only the standard libraries.
struct Registration {
    // Registry names that map back to themselves, without the "const " forms and without
    // "tolua_commonclass".
    std::set<std::string> typeNames;
    // These totals are summed over every new global that is a class table, through describe.
    int classes = 0, classFunctions = 0, fields = 0, arrays = 0, collectors = 0;
    // New globals that are C functions.
    int freeFunctions = 0;
    // New numeric globals by name; a name registered twice keeps its last value.
    std::map<std::string, double> globalNumbers;
};

// Works in its own state with only the standard libraries, apart from the engine's state, so that
// everything new after the open can be put down to the package alone.
Registration registerInFreshState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // Global names present before the open; the second walk ignores them.
    std::set<std::string> before;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING)
            before.insert(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    // settop discards anything the open left on the stack, so the walks start from an empty stack.
    tolua_MainPackage_open(L);
    lua_settop(L, 0);

    Registration r;
    // A type name is a registry key whose metatable maps back to it; tolua++ adds a "const" form of each.
    lua_pushnil(L);
    // Type names are registry keys whose table maps back to the same string. registry["CCNode"]
    // holds a table t with registry[t] == "CCNode", so CCNode is kept, while "const CCNode" is
    // dropped by the prefix test.
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            std::string name = lua_tostring(L, -2);
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_isstring(L, -1) && name == lua_tostring(L, -1) && name.rfind("const ", 0) != 0 &&
                name != "tolua_commonclass")
                r.typeNames.insert(name);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pushnil(L);
    // Only globals added by the open are looked at. One global can add to several counters, but a
    // class table is counted only when its name is also a registered type name.
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && !before.count(lua_tostring(L, -2))) {
            std::string name = lua_tostring(L, -2);
            if (lua_type(L, -1) == LUA_TNUMBER)
                r.globalNumbers[name] = lua_tonumber(L, -1);
            if (lua_iscfunction(L, -1))
                r.freeFunctions++;
            if (lua_istable(L, -1) && r.typeNames.count(name)) {
                ClassLine c = describe(L);
                r.classes++;
                r.classFunctions += c.functions;
                r.fields += c.fields;
                r.arrays += c.arrays;
                r.collectors += c.collector;
            }
        }
        lua_pop(L, 1);
    }
    // Closing frees the state; the Registration holds only copied strings and numbers, so it
    // outlives the state.
    lua_close(L);
    return r;
}

// Type names must equal the 250 listed classes plus ten names that are types only, exactly. The
// totals pin down the function, field, array and collector counts of all classes together.
TEST(MainPackageCountTest, RegistersEveryTypeNameAndConstantAndTheClassesBoundSoFar) {
    Registration r = registerInFreshState();

    // Every class of the package and the ten names that are types only.
    std::set<std::string> expectedTypes;
    // The class list and the ten extra names together make up the expected set.
    for (const auto& entry : readClassLines())
        expectedTypes.insert(entry.first);
    for (const char* name : {"CCControlSaturationBrightnessPicker", "CCControlHuePicker",
                             "std::vector<CCPoint*>", "CCTextureProtocol", "Tile", "CCGLProgram",
                             "CCGridBase", "EGLTouchDelegate", "SEL_CCControlHandler", "tCCParticle"})
        expectedTypes.insert(name);
    // This size check catches overlap: if one of the ten names were also a listed class, the set
    // would hold fewer than 260.
    EXPECT_EQ(expectedTypes.size(), 260u);
    EXPECT_EQ(r.typeNames, expectedTypes);

    // Totals of the segments bound so far; a segment that adds classes raises these.
    EXPECT_EQ(r.classes, 250);
    // These are sums over all classes, so a change to any single class shows up here even when its
    // own line was updated.
    EXPECT_EQ(r.classFunctions, 1721);
    EXPECT_EQ(r.fields, 81);
    EXPECT_EQ(r.arrays, 1);
    EXPECT_EQ(r.collectors, 44);
    // All 86 free functions belong to segments already bound.
    EXPECT_EQ(r.freeFunctions, 86);
}

// Reads tests/data/lua/main_package_constants.txt: "<name> <value>", or "<Class>.<name> <value>".
std::vector<std::pair<std::string, double>> readConstants() {
    // A missing file fails this expectation and yields an empty vector.
    std::ifstream in(std::string(TESSERA_TEST_DATA_DIR) + "/lua/main_package_constants.txt");
    EXPECT_TRUE(in.good());
    std::vector<std::pair<std::string, double>> constants;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are comments.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        // A line without a readable value keeps 0. Duplicate names are kept as separate entries,
        // which the test below depends on.
        fields >> name >> value;
        constants.emplace_back(name, value);
    }
    return constants;
}

// Names with a dot are class constants and are only counted here. Global names must be registered
// with exactly the listed value.
TEST(MainPackageCountTest, EveryConstantCarriesItsValue) {
    Registration r = registerInFreshState();
    std::vector<std::pair<std::string, double>> constants = readConstants();
    int global = 0, inClasses = 0;
    std::set<std::string> globalNames;
    for (const auto& [name, value] : constants) {
        if (name.find('.') != std::string::npos) {
            inClasses++;
            continue;
        }
        global++;
        globalNames.insert(name);
        auto it = r.globalNumbers.find(name);
        if (it == r.globalNumbers.end())
            ADD_FAILURE() << name << " is not registered";
        else
            EXPECT_EQ(it->second, value) << name;
    }
    // 447 registrations: the ten blend factors are registered twice under the same names.
    EXPECT_EQ(global, 447);
    EXPECT_EQ(inClasses, 15);
    // The set folds the ten duplicate names, so 447 lines give 437 names.
    EXPECT_EQ(globalNames.size(), 437u);
    // Every listed name was required to be present, so equal sizes mean no number is registered
    // outside the list.
    EXPECT_EQ(r.globalNumbers.size(), globalNames.size()) << "a number is registered that the list lacks";
}

using MainPackageConstantsTest = LuaEngineTest;

// Reads constants through script expressions in the engine's state, so globals and class-table
// constants are both reached the way scripts reach them. 3758096384 lies above the 32-bit signed
// range and must come through intact as a double.
TEST_F(MainPackageConstantsTest, ConstantsSeenFromScripts) {
    struct Case {
        const char* expression;
        double value;
    } cases[] = {
        {"GL_TEXTURE5", 33989},
        {"kCCMenuHandlerPriority", -128},
        {"kCCFlipedAll", 3758096384.0},
        {"CCImage.kAlignCenter", 51},
        {"kResolutionUnKnown", 5},
        {"CCControlButtonMarginLR", 0},
        {"CCControlButtonMarginTB", 0},
        {"GL_STENCIL_INDEX", 36168},
        {"GL_STENCIL_INDEX8", 36168},
        {"GL_BLEND_EQUATION", 32777},
        {"GL_BLEND_EQUATION_RGB", 32777},
        {"CCImage.kFmtUnKnown", 5},
        {"kCCDirectorProjectionDefault", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(c.expression), c.value) << c.expression;
    // The class name itself is a global table.
    EXPECT_EQ(text("type(CCPoint)"), "table");
}

}  // namespace
