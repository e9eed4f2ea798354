/*
 * Runs Lua scripts that hand grids and grid actions to nodes and then free, stop or oversize what
 * those keep, one parameterised test per row. Each row's steps run in order with frames between
 * them. Every step but the last must raise no Lua error, and the last step's error, cut by
 * test::errorLine, must equal the row's error. The log gathered over all steps must then hold the
 * row's log line when one is given, and the row's expression must read back as its value. The
 * scene made in SetUp must still be the running one.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "tests/scripting/OwnershipFaultRows.h"

using namespace tessera;

namespace {

// A script that frees, stops or oversizes what grids and actions keep, step by step with frames between.
// The last step ends in the Lua error given, or runs; the log then holds the line given, and the expression
// reads the value given.
struct FaultRow {
    const char* name;
    std::vector<const char*> steps;
    // Empty when the last step must run without a Lua error.
    const char* error;
    // Empty when no log line is looked for; it must not be null, since the test reads its first
    // character.
    const char* logLine;
    // Null skips the read-back, and value is then not read.
    const char* expression;
    const char* value;
};

// Lets gtest show a row by its name in messages rather than by its bytes.
void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

// Run once the scene is up. D and S() reach the director and the running scene, and nodeOnScene
// adds a retained node to it. dropNode stops a node's actions, takes it off the scene with cleanup
// and gives up that retain, so an action the script still holds outlives its target.
const char* const kPrelude =
    "D = CCDirector:sharedDirector() "
    "function S() return D:getRunningScene() end "
    "function nodeOnScene() local n = CCNode:create() n:retain() S():addChild(n) return n end "
    "function dropNode(n) n:stopAllActions() n:removeFromParentAndCleanup(true) n:release() end";

const FaultRow kRows[] = {
    // A grid handed to a script outlives the frame's pool only as an emptied box.
    {"GridResultFollowsItsObject",
     {"g = CCWaves3D:create(1, CCSizeMake(4, 4), 2, 5):getGrid()", "n = nodeOnScene() n:setGrid(g)"},
     "",
     "",
     "tostring(n:getGrid())",
     "nil"},
    {"GridSizeBeyondDrawableIsRefused",
     {"n = nodeOnScene() n:runAction(CCShuffleTiles:create(1, CCSizeMake(100000, 100000), 1))"},
     "grid size beyond what a grid can draw in function 'create'",
     "",
     "n:numberOfRunningActions()",
     "0"},
    {"SplitRowsBeyondDrawableIsRefused",
     {"CCSplitRows:create(1, 4000000000)"},
     "grid size beyond what a grid can draw in function 'create'",
     "",
     nullptr,
     nullptr},
    {"GridTextureBeyondTheLargestIsRefused",
     {"D:setContentScaleFactor(65535) n = nodeOnScene() n:runAction(CCWaves3D:create(1, CCSizeMake(4, 4), 1, "
      "1))",
      "D:setContentScaleFactor(1)"},
     "",
     "CCDirector::setContentScaleFactor: refused a window of",
     "tostring(n:getGrid() ~= nil)",
     "true"},
    {"TileOfAnEffectWhoseNodeIsGone",
     {"a = CCFadeOutTRTiles:create(1, CCSizeMake(2, 2)) a:retain() n = nodeOnScene() n:runAction(a)",
      "dropNode(n)", "a:turnOnTile(ccp(0, 0)) a:transformTile(ccp(1, 1), 0.5)"},
     "",
     "Grid action: turnOnTile: no target",
     nullptr,
     nullptr},
    {"OrbitOfACameraWhoseNodeIsGone",
     {"o = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0) o:retain() n = nodeOnScene() n:runAction(o)",
      "dropNode(n)", "o:sphericalRadius(0, 0, 0)"},
     "",
     "CCOrbitCamera: sphericalRadius: no target",
     nullptr,
     nullptr},
    {"InnerOfAnAmplitudeWrapperWhoseNodeIsGone",
     {"inner = CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1) inner:retain() n = nodeOnScene() "
      "n:runAction(CCAccelDeccelAmplitude:create(inner, 1))",
      "dropNode(n)", "inner:setVertex(ccp(0, 0), vertex3(1, 2, 3))"},
     "",
     "Grid action: setVertex: no target",
     nullptr,
     nullptr},
    {"AmplitudeWrapperStopsItsInnerAction",
     {"inner = CCWaves3D:create(0.05, CCSizeMake(2, 2), 1, 1) inner:retain() n = nodeOnScene() "
      "n:runAction(CCAccelAmplitude:create(inner, 0.05))",
      "", ""},
     "",
     "",
     "tostring(inner:getTarget())",
     "nil"},
    {"AnimateRefusesANullAnimation",
     {"a = CCAnimate:create(CCAnimation:create()) a:retain() a:setAnimation(nil)"},
     "error in function 'setAnimation'.",
     "",
     "tolua.type(a:reverse())",
     "CCActionInterval"},
};

// The shared row fixture plus a running scene kept in the Lua global scene, and the prelude.
class OwnershipFaultsGridsTest : public test::OwnershipFaultRowTest<FaultRow> {
protected:
    void SetUp() override {
        LuaGLTest::SetUp();
        // Made from Lua so that global<CCScene> can later compare it with the scene the director
        // runs.
        ok("scene = CCScene:create()");
        m_director->runWithScene(global<CCScene>("scene"));
        frame();
        ok(kPrelude);
    }
};

TEST_P(OwnershipFaultsGridsTest, EndsInAnErrorOrALogLineAndFramesGoOn) {
    const FaultRow& row = GetParam();
    std::string log;
    // i + 1 < size keeps the last step out of the loop without underflow; steps.back() below needs
    // every row to have at least one step.
    for (size_t i = 0; i + 1 < row.steps.size(); ++i) {
        // Each earlier step gets one frame of 0.1 s and must raise no Lua error, yet its log still
        // counts toward the row's log line.
        const test::StepOutcome said = runStep(row.steps[i], 1, 0.1);
        EXPECT_EQ(said.error, "");
        log += said.log;
    }
    // Two frames follow the last step, and its log is added before the search, so a line written
    // during those frames counts.
    const test::StepOutcome last = runStep(row.steps.back(), 2, 0.1);
    log += last.log;
    EXPECT_EQ(test::errorLine(last.error), row.error);
    // Dereferencing logLine means an empty string, not nullptr, marks a row with no log line.
    if (*row.logLine) {
        // The whole gathered log is printed on failure.
        EXPECT_NE(log.find(row.logLine), std::string::npos) << log;
    }
    if (row.expression) {
        EXPECT_EQ(text(row.expression), row.value);
    }
    // No row may leave the director on another scene or on none.
    EXPECT_EQ(m_director->getRunningScene(), global<CCScene>("scene"));
}

// test::RowName supplies the instance names.
INSTANTIATE_TEST_SUITE_P(Rows, OwnershipFaultsGridsTest, ::testing::ValuesIn(kRows), test::RowName());

}  // namespace
