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

    // Texts whose glyphs would need more texture memory than can be drawn.
    {"LongRichTextAtAHugeSizeIsRefusedBeforeRendering",
     {{"rt = CCRichText:create(CCSizeMake(50, 20), 'DejaVu Sans', 4000) S():addChild(rt) "
       "rt:setText(string.rep('W', 3000))",
       2, nullptr, "CCRichText: the text needs"},
      {"local s = rt:getContentSize() "
       "assert(rt:getChildrenCount() == 0 and rt:getTextWidth() == 0 and s.width == 50 and s.height == 20)",
       1, nullptr, nullptr},
      {"r2 = CCRichText:create(CCSizeMake(300, 20), 'DejaVu Sans', 40) S():addChild(r2) r2:setText('#Rold') "
       "r2:setText('#G' .. string.rep('\xE4\xB8\xAD', 60000))",
       2, nullptr, "CCRichText: the text needs"},
      {"assert(r2:getChildrenCount() == 3 and r2:getCurrentColor() == 0xFF0000)", 1, nullptr, nullptr}}},
    {"LabelTextsAndSizesPastTheBudgetKeepWhatIsShown",
     {{"l = CCLabelTTF:create('kept text', 'DejaVu Sans', 20) S():addChild(l) w = l:getContentSize().width "
       "l:setString(string.rep('W', 3000))",
       1, nullptr, "CCLabelTTF: the text needs"},
      {"l:setFontSize(4000)", 1, nullptr, "CCLabelTTF: the text needs"},
      {"l:setDimensions(CCSizeMake(100000, 100000))", 1, nullptr, "CCLabelTTF: the text needs"},
      {"local d = l:getDimensions() assert(l:getString() == 'kept text' and l:getFontSize() == 20 and "
       "d.width == 0 and d.height == 0 and l:getContentSize().width == w and w > 0)",
       1, nullptr, nullptr},
      {"tf = CCTextFieldTTF:textFieldWithPlaceHolder('name', 'DejaVu Sans', 20) S():addChild(tf) "
       "tf:setString(string.rep('\xE4\xB8\xAD', 3000)) tf:setPlaceHolder(string.rep('W', 3000))",
       1, nullptr, "CCLabelTTF: the text needs"},
      {"assert(tf:getString() == '' and tf:getPlaceHolder() == 'name' and tf:getCharCount() == 0)", 1,
       nullptr, nullptr}}},
    {"LongTextsAtOrdinarySizesStillLayOut",
     {{"rt = CCRichText:create(CCSizeMake(400, 20), 'DejaVu Sans', 12) S():addChild(rt) "
       "rt:setText(string.rep('ab ', 100) .. string.rep('\xE4\xB8\xAD', 100))",
       2, nullptr, nullptr},
      {"assert(rt:getChildrenCount() == 400 and rt:getTextWidth() == 400 and rt:getContentSize().height > "
       "60)",
       1, nullptr, nullptr},
      {"l = CCLabelTTF:create(string.rep('long text ', 300), 'DejaVu Sans', 12, CCSizeMake(300, 0), "
       "kCCTextAlignmentLeft) S():addChild(l) "
       "assert(l:getContentSize().width == 300 and l:getContentSize().height > 500)",
       1, nullptr, nullptr}}},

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
