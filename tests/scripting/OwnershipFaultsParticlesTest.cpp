#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/scripting/OwnershipFaultRows.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// 100 white 8-point particles that sit still at the emitter, 50 born a second.
const char kPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>100</integer>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>2</real>
<key>duration</key><real>-1</real>
<key>startParticleSize</key><real>8</real>
<key>finishParticleSize</key><real>-1</real>
<key>startColorRed</key><real>1</real>
<key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real>
<key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real>
<key>finishColorGreen</key><real>1</real>
<key>finishColorBlue</key><real>1</real>
<key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>1</integer>
<key>blendFuncDestination</key><integer>771</integer>
<key>sourcePositionx</key><real>160</real>
<key>sourcePositiony</key><real>240</real>
<key>textureFileName</key><string>white.png</string>
</dict></plist>
)";

// One step of a script: Lua, the error its first line must be ("" when it must run), then frames of 0.1 s.
struct Step {
    const char* lua;
    const char* error;
    int frames;
};

struct Fault {
    const char* name;
    std::vector<Step> steps;
    // A Lua expression read once the steps ran, and its expected text.
    const char* check;
    const char* expected;
    // Whether the system still draws its white particles at its emitter, the middle of the screen.
    bool drawsAtCentre;
};

// Scripts that once left a particle system or its batch node pointing at storage of another size, or at a
// batch node already freed. Each now ends as a Lua error or a sound state, and the frames go on.
// S() is the running scene, IMG the particles' image and PARTICLE a plist that uses it.
const Fault kFaults[] = {
    {"ReinitialisedLiveSystemRebuildsItsCounts",
     {{"p = CCParticleSystemQuad:create(PARTICLE) S():addChild(p)", "", 3},
      {"p:initWithTotalParticles(1) p:resetSystem()", "", 2}},
     "p:getTotalParticles() .. ',' .. p:getParticleCount()",
     "1,1",
     true},
    {"BatchedSystemKeepsItsAtlasRange",
     {{"b = CCParticleBatchNode:create(IMG, 0) S():addChild(b) p = CCParticleSystemQuad:create(PARTICLE) "
       "b:addChild(p)",
       "", 1},
      {"p:initWithTotalParticles(5)",
       "a particle system in a batch node keeps its particle count in function "
       "'initWithTotalParticles'",
       0},
      {"p:setTotalParticles(5000)",
       "a particle system in a batch node keeps its particle count in function "
       "'setTotalParticles'",
       0},
      {"p:retain() b:removeChild(p, true) S():addChild(p) p:release()", "", 2}},
     "p:getTotalParticles() .. ',' .. tostring(p:getBatchNode()) .. ',' .. b:getChildrenCount()",
     "100,nil,0",
     false},
    {"SystemTakesOnlyTheBatchNodeHoldingIt",
     {{"p = CCParticleSystemQuad:create(PARTICLE) S():addChild(p)", "", 1},
      {"p:setBatchNode(CCParticleBatchNode:create(IMG))",
       "a particle system takes only the batch node that holds it (or nil) in function 'setBatchNode'", 2},
      {"p:setBatchNode(nil)", "", 1}},
     "tostring(p:getBatchNode()) .. ',' .. tostring(p:getParticleCount() > 10)",
     "nil,true",
     true},
};

class OwnershipFaultsParticlesTest : public test::OwnershipFaultRowTest<Fault> {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        ASSERT_TRUE(
            test::writeRGBAPng(folder.at("plain-white.png"), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)));
        folder.writeScrambled("white.png", folder.read("plain-white.png"));
        setString("PARTICLE", folder.write("fx.plist", kPlist));
        setString("IMG", folder.at("white.png"));
        ok(R"(
            function S() return CCDirector:sharedDirector():getRunningScene() end
            CCDirector:sharedDirector():runWithScene(CCScene:create())
        )");
        frame();
    }
    test::TempFolder folder;
};

TEST_P(OwnershipFaultsParticlesTest, EndsAsALuaErrorOrASoundState) {
    const Fault& fault = GetParam();
    for (const Step& step : fault.steps) {
        SCOPED_TRACE(step.lua);
        const test::StepOutcome said = runStep(step.lua, step.frames, 0.1);
        if (*step.error) {
            EXPECT_NE(said.error, "");
            EXPECT_EQ(test::errorLine(said.error), step.error);
        } else {
            EXPECT_EQ(said.error, "");
        }
    }
    EXPECT_EQ(text(fault.check), fault.expected);
    if (fault.drawsAtCentre)
        EXPECT_EQ(pixelAt(160, 240), (std::vector<uint8_t>{255, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Scripts, OwnershipFaultsParticlesTest, ::testing::ValuesIn(kFaults),
                         test::RowName());

}  // namespace
