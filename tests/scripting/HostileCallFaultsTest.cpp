#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "scripting/bindings/MainPackage.h"
#include "tests/scripting/OwnershipFaultRows.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// One step of a script: the code, the frames drawn after it, then what must have come of it: a Lua error
// holding `error` (none when null: the code must run) and a log line holding `log` (none looked for when
// null).
struct Step {
    const char* code;
    int frames;
    const char* error;
    const char* log;
};

struct Fault {
    const char* name;
    std::vector<Step> steps;
};

// Calls a hostile script made that once freed an object in the middle of its own call, put a foreign object
// into an engine's array, or made the host allocate without bound. Each row ran into a sanitizer report (or
// never returned) before the mend.
const std::vector<Fault> kFaults = {
    // Objects offered as their own part.

    // Objects whose last reference a running action, a schedule or a dispatcher held.

    // Arrays the engine keeps for typed contents.
    {"AnimationFramesGivenABatchNodesSprites",
     {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) a = CCAnimation:create() a:retain() "
       "a:setFrames(b:getDescendants()) a:addSpriteFrameWithTexture(b:getTexture(), CCRectMake(0, 0, 4, 4))",
       1, nullptr, nullptr},
      {"assert(b:getDescendants():count() == 0 and a:getFrames():count() == 1) "
       "a:getFrames():addObject(CCSprite:create(IMG))",
       1, "addObject: the array keeps CCAnimationFrame objects only", nullptr},
      {"assert(a:getFrames():count() == 1) a:release()", 1, nullptr, nullptr}}},
    {"ToggleItemsGivenANodesChildren",
     {{"b = CCSpriteBatchNode:create(IMG) S():addChild(b) t = "
       "CCMenuItemToggle:create(CCMenuItemFont:create('a')) "
       "S():addChild(t) t:setSubItems(b:getChildren()) t:addSubItem(CCMenuItemFont:create('c'))",
       1, nullptr, nullptr},
      {"b:addChild(CCSprite:createWithTexture(b:getTexture()), -1) b:sortAllChildren() t:activate()", 1,
       nullptr, nullptr},
      {"assert(b:getChildrenCount() == 1 and t:getSubItems():count() == 1)", 1, nullptr, nullptr}}},
    {"MapRecordLayersChangedFromTheScript",
     {{"i = CCTMXMapInfo:formatWithXML('<map orientation=\"orthogonal\" width=\"1\" height=\"1\" "
       "tilewidth=\"8\" tileheight=\"8\"/>', '') i:retain() "
       "a = CCAnimation:create() a:setFrames(i:getLayers()) "
       "CCAnimationCache:sharedAnimationCache():addAnimation(a, 'l')",
       1, nullptr, nullptr},
      {"i:getLayers():addObject(CCSprite:create(IMG))", 1,
       "addObject: the array keeps CCTMXLayerInfo objects only", nullptr},
      {"i:getLayers():insertObject(CCNode:create(), 0)", 1,
       "insertObject: the array keeps CCTMXLayerInfo objects only", nullptr},
      {"i:startElement(nil, 'layer', 'name') CCSprite:create(IMG):setDisplayFrameWithAnimationName('l', 0) "
       "CCAnimationCache:sharedAnimationCache():removeAnimationByName('l') assert(i:getLayers():count() == "
       "1) "
       "i:release()",
       1, nullptr, "animation \"l\" has no frame 0"}}},
    {"ScriptArraySharedWithAToggle",
     {{"list = CCArray:create() list:retain() list:addObject(CCMenuItemFont:create('a')) "
       "t = CCMenuItemToggle:create(CCMenuItemFont:create('b')) m = CCMenu:create() m:addChild(t) "
       "S():addChild(m) "
       "t:setSubItems(list) list:addObject(CCMenuItemFont:create('cc')) t:setSelectedIndex(1)",
       1, nullptr, nullptr},
      {"assert(rawequal(t:getSubItems(), list) and rawequal(t:selectedItem(), list:objectAtIndex(1))) "
       "list:replaceObjectAtIndex(0, CCNode:create())",
       1, "replaceObjectAtIndex: the array keeps CCMenuItem objects only", nullptr},
      {"list:addObjectsFromArray(CCArray:createWithObject(CCString:create('x')))", 1,
       "addObjectsFromArray: the array keeps CCMenuItem objects only", nullptr},
      {"assert(list:count() == 2) m:removeFromParentAndCleanup(true) m = nil t = nil "
       "collectgarbage('collect')",
       1, nullptr, nullptr},
      {"list:addObject(CCNode:create()) assert(list:count() == 3) list:release()", 1, nullptr, nullptr}}},

    // Texts whose glyphs would need more texture memory than can be drawn.

    // Atlases with no room.
    {"EmptyRangesOnAZeroCapacityAtlas",
     {{"a = CCTextureAtlas:create(IMG, 4) a:resizeCapacity(0) a:moveQuadsFromIndex(0, 0) "
       "a:moveQuadsFromIndex(0, 0, 1) a:fillWithEmptyQuadsFromIndex(0, 0) "
       "assert(a:getCapacity() == 0 and a:getTotalQuads() == 0)",
       1, nullptr, nullptr},
      {"a:fillWithEmptyQuadsFromIndex(0, 1)", 1, "past the capacity 0", nullptr}}},

    // Content scales and frame sizes past what the driver draws.
};

// Globals for the scripts: S() the running scene, D the director, IMG a loadable 16 x 8 image.
class HostileCallFaultsTest : public test::OwnershipFaultRowTest<Fault> {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        std::vector<uint8_t> rgba(16 * 8 * 4, 255);
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 16, 8, rgba));
        setString("IMG", folder.writeScrambled("image.png", folder.read("plain.png")));
        luaopen_CCScrollView(L);
        luaopen_CCRichText(L);
        ok("function S() return CCDirector:sharedDirector():getRunningScene() end "
           "D = CCDirector:sharedDirector() D:runWithScene(CCScene:create())");
        frame();
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }

    test::TempFolder folder;
};

TEST_P(HostileCallFaultsTest, EndsInAnErrorOrALogLineAndTheFramesGoOn) {
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.code);
        const test::StepOutcome said = runStep(step.code, step.frames);
        if (step.error)
            EXPECT_NE(said.error.find(step.error), std::string::npos) << "error: " << said.error;
        else
            EXPECT_EQ(said.error, "");
        if (step.log)
            EXPECT_NE(said.log.find(step.log), std::string::npos) << "log: " << said.log;
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileCallFaultsTest, testing::ValuesIn(kFaults), test::RowName());

}  // namespace
