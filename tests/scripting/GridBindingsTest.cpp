/*
 * Builds grid effects and their wrappers in Lua and runs them on one sprite in a running scene,
 * advancing the director with frame(dt). The fixture makes a 64 x 64 sprite at the centre (160,
 * 240) of the window, runs the scene and draws one frame, so each test only adds actions and steps
 * time. Checks go through Lua and through the C++ grid the sprite holds, to see that script reads
 * and writes reach the same vertices and tiles. The last test pins how the bindings answer bad
 * sizes, missing arguments and nil receivers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/actions/CCActionManager.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCGridBase.h"
#include "engine/grids/CCTiledGrid3D.h"
#include "scripting/tolua_fix.h"
#include "tests/scripting/LuaGLSupport.h"

using namespace tessera;

namespace {

// Grid effects made in Lua and run on a sprite by the director on a stepped clock (a 320 x 480 window).
class GridBindingsTest : public test::LuaGLTest {
protected:
    // The base setup comes first, since the script and m_director use the Lua state and director
    // it makes.
    void SetUp() override {
        LuaGLTest::SetUp();
        ok("scene = CCScene:create() sprite = CCSprite:create() sprite:setTextureRect(CCRectMake(0, 0, 64, "
           "64)) "
           "sprite:setPosition(ccp(160, 240)) scene:addChild(sprite)");
        m_director->runWithScene(global<CCScene>("scene"));
        // One frame starts the scene before any test adds actions to the sprite.
        frame();
    }
    // Reads the global on each call, so it follows whatever the script last stored in sprite.
    CCNode* sprite() { return global<CCNode>("sprite"); }
};

TEST_F(GridBindingsTest, EveryEffectRunsOnASpriteAndEndsWithStopGrid) {
    const char* creators[] = {
        "CCWaves3D:create(0.2, CCSizeMake(8, 8), 2, 10)",
        "CCFlipX3D:create(0.2)",
        "CCFlipY3D:create(0.2)",
        "CCLens3D:create(0.2, CCSizeMake(8, 8), ccp(160, 240), 60)",
        "CCRipple3D:create(0.2, CCSizeMake(8, 8), ccp(160, 240), 60, 2, 20)",
        "CCShaky3D:create(0.2, CCSizeMake(8, 8), 4, true)",
        "CCLiquid:create(0.2, CCSizeMake(8, 8), 2, 10)",
        "CCWaves:create(0.2, CCSizeMake(8, 8), 2, 10, true, false)",
        "CCTwirl:create(0.2, CCSizeMake(8, 8), ccp(160, 240), 1, 2)",
        "CCPageTurn3D:create(0.2, CCSizeMake(8, 8))",
        "CCShakyTiles3D:create(0.2, CCSizeMake(8, 8), 4, false)",
        "CCShatteredTiles3D:create(0.2, CCSizeMake(8, 8), 4, true)",
        "CCShuffleTiles:create(0.2, CCSizeMake(8, 8), 3)",
        "CCFadeOutTRTiles:create(0.2, CCSizeMake(8, 8))",
        "CCFadeOutBLTiles:create(0.2, CCSizeMake(8, 8))",
        "CCFadeOutUpTiles:create(0.2, CCSizeMake(8, 8))",
        "CCFadeOutDownTiles:create(0.2, CCSizeMake(8, 8))",
        "CCTurnOffTiles:create(0.2, CCSizeMake(8, 8))",
        "CCTurnOffTiles:create(0.2, CCSizeMake(8, 8), 5)",
        "CCWavesTiles3D:create(0.2, CCSizeMake(8, 8), 2, 10)",
        "CCJumpTiles3D:create(0.2, CCSizeMake(8, 8), 2, 10)",
        "CCSplitRows:create(0.2, 3)",
        "CCSplitCols:create(0.2, 3)",
    };
    for (const char* creator : creators) {
        SCOPED_TRACE(creator);
        // The class name is the text before the colon: "CCWaves3D:create(...)" gives "CCWaves3D",
        // which tolua.type must report for the new effect.
        const std::string className = std::string(creator).substr(0, std::string(creator).find(':'));
        ok(std::string("e = ") + creator);
        EXPECT_EQ(text("tolua.type(e)"), className);
        // StopGrid follows the effect in a sequence, so the grid is switched off once the effect
        // ends.
        ok("sprite:runAction(CCSequence:createWithTwoActions(e, CCStopGrid:create()))");
        frame(0);
        // frame(0) starts the sequence; after 0.1 s each 0.2 s effect is halfway and its grid must
        // be active.
        frame(0.1);
        ASSERT_NE(sprite()->getGrid(), nullptr);
        EXPECT_TRUE(sprite()->getGrid()->isActive());
        // Five more 0.1 s frames bring the clock to 0.6 s, past the 0.2 s effect and the instant
        // StopGrid, so no action is left running on the sprite.
        for (int i = 0; i < 5; ++i)
            frame(0.1);
        EXPECT_FALSE(sprite()->getGrid()->isActive()) << "StopGrid did not switch the grid off";
        EXPECT_EQ(m_director->getActionManager()->numberOfRunningActionsInTarget(sprite()), 0u);
        // Drops the script's hold on the effect before the next creator replaces e.
        ok("e = nil");
    }
}

TEST_F(GridBindingsTest, WrappersAndInstantGridActions) {
    ok("inner = CCRipple3D:create(0.4, CCSizeMake(8, 8), ccp(160, 240), 80, 1, 30) "
       "w = CCAccelDeccelAmplitude:create(inner, 0.4) w:setRate(2)");
    EXPECT_EQ(text("tolua.type(w)"), "CCAccelDeccelAmplitude");
    EXPECT_EQ(number("w:getRate()"), 2);
    ok("sprite:runAction(w)");
    frame(0);
    frame(0.1);
    // A quarter through at rate 2: (2 * 0.25)^2.
    EXPECT_NEAR(number("inner:getAmplitudeRate()"), 0.25, 1e-6);
    // reverse returns the wrapper typed only as its base interval class, as it does for the
    // decelerating one below.
    EXPECT_EQ(text("tolua.type(w:reverse())"), "CCActionInterval");
    EXPECT_EQ(text("tolua.type(CCAccelAmplitude:create(inner, 1))"), "CCAccelAmplitude");
    EXPECT_EQ(text("tolua.type(CCDeccelAmplitude:create(inner, 1):reverse())"), "CCActionInterval");
    // An inner action of nil, or one that is not a grid effect such as StopGrid, makes create
    // return nil instead of a wrapper.
    EXPECT_EQ(text("CCAccelAmplitude:create(nil, 1)"), "nil");
    EXPECT_EQ(text("CCDeccelAmplitude:create(CCStopGrid:create(), 1)"), "nil");
    // Five 0.1 s frames run the 0.4 s wrapper out before the instant grid actions start.
    for (int i = 0; i < 5; ++i)
        frame(0.1);

    // ReuseGrid sets the reuse count on the grid the sprite still holds, read back as 2 after one
    // frame.
    ok("sprite:runAction(CCReuseGrid:create(2))");
    frame(0);
    EXPECT_EQ(sprite()->getGrid()->getReuseGrid(), 2);
    ok("sprite:runAction(CCStopGrid:create())");
    frame(0);
    EXPECT_FALSE(sprite()->getGrid()->isActive());
    EXPECT_EQ(text("tolua.type(CCReuseGrid:create(1))"), "CCReuseGrid");
    EXPECT_EQ(text("tolua.type(CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1):reverse())"), "CCActionInterval");
}

TEST_F(GridBindingsTest, VerticesAndTilesReadAndWrittenFromLua) {
    // 320 x 480 in 4 x 6 cells of 80 x 80.
    ok("w = CCWaves3D:create(5, CCSizeMake(4, 6), 1, 10) sprite:runAction(w)");
    frame(0);
    EXPECT_EQ(text("tolua.type(w:vertex(ccp(1, 2)))"), "ccVertex3F");
    // Original vertex (1, 2) sits at (1 * 80, 2 * 80) = (80, 160).
    EXPECT_EQ(number("w:originalVertex(ccp(1, 2)).x"), 80);
    EXPECT_EQ(number("w:originalVertex(ccp(1, 2)).y"), 160);
    ok("w:setVertex(ccp(2, 3), vertex3(1, 2, 3))");
    // The write is checked on the C++ mesh itself, then read back through Lua.
    auto* mesh = dynamic_cast<CCGrid3D*>(sprite()->getGrid());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertex(CCPoint(2, 3)).y, 2);
    EXPECT_EQ(mesh->vertex(CCPoint(2, 3)).z, 3);
    EXPECT_EQ(number("w:vertex(ccp(2, 3)).z"), 3);
    // Outside the grid: zeros, and nothing written.
    EXPECT_EQ(number("w:vertex(ccp(9, 9)).x + w:vertex(ccp(-1, 0)).y + w:vertex(ccp(0.5, 1)).z"), 0);
    // A write far outside the 5 x 7 lattice of vertices must return without error.
    ok("w:setVertex(ccp(40, 40), vertex3(1, 2, 3))");
    // Clears the sprite's actions before the tiled effect runs on it.
    ok("sprite:stopAllActions()");

    // Amplitude 0 leaves every tile where it started: tile (1, 1) spans 80 to 160 in x, so tr.x is
    // 160, and tile (3, 5) tops out at (5 + 1) * 80 = 480.
    ok("t = CCShakyTiles3D:create(5, CCSizeMake(4, 6), 0, false) sprite:runAction(t)");
    frame(0);
    EXPECT_EQ(text("tolua.type(t:tile(ccp(1, 1)))"), "ccQuad3");
    EXPECT_EQ(number("t:tile(ccp(1, 1)).tr.x"), 160);
    EXPECT_EQ(number("t:originalTile(ccp(3, 5)).tl.y"), 480);
    // setTile receives q with bl.x = 7; changing q to 9 afterwards must not reach the grid.
    ok("q = t:tile(ccp(1, 1)) q.bl.x = 7 t:setTile(ccp(2, 2), q) q.bl.x = 9");
    auto* tiles = dynamic_cast<CCTiledGrid3D*>(sprite()->getGrid());
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->tile(CCPoint(2, 2)).bl.x, 7) << "the quad was not copied before the call";
    // Column 4 and row 6 are one past the 4 x 6 tiles, so reads give zeros and the write that
    // follows must not raise.
    EXPECT_EQ(number("t:tile(ccp(4, 0)).bl.x + t:tile(ccp(0, 6)).tr.y"), 0);
    ok("t:setTile(ccp(4, 0), q)");
    ok("sprite:stopAllActions()");

    // Before a start there is no target: zeros, nothing written.
    ok("idle = CCWaves3D:create(1, CCSizeMake(2, 2), 1, 1) idle:setVertex(ccp(1, 1), vertex3(5, 5, 5))");
    EXPECT_EQ(number("idle:vertex(ccp(1, 1)).x"), 0);
    ok("idleTiles = CCFadeOutTRTiles:create(1, CCSizeMake(2, 2)) idleTiles:turnOffTile(ccp(0, 0)) "
       "idleTiles:transformTile(ccp(0, 0), 0.5) idleTiles:turnOnTile(ccp(1, 1))");
    // A nil tile for placeTile must not raise, and a delta asked for before any start reads 0.
    ok("s = CCShuffleTiles:create(1, CCSizeMake(2, 2), 1) s:placeTile(ccp(0, 0), nil)");
    EXPECT_EQ(number("s:getDelta(CCSizeMake(1, 1)).width"), 0);
}

TEST_F(GridBindingsTest, EdgeCasesOfTheBindings) {
    // The tile count may be given or left out; both forms build the action.
    EXPECT_EQ(text("tolua.type(CCTurnOffTiles:create(2, CCSizeMake(16, 12)))"), "CCTurnOffTiles");
    EXPECT_EQ(text("tolua.type(CCTurnOffTiles:create(2, CCSizeMake(16, 12), 4))"), "CCTurnOffTiles");
    ok("s = CCShuffleTiles:create(1, CCSizeMake(3, 2), 1) o = CCTurnOffTiles:create(1, CCSizeMake(3, 2))");
    // shuffle answers with a number even for a zero or negative value, and for 100000, far beyond
    // the 3 x 2 = 6 tiles.
    EXPECT_EQ(number("s:shuffle(7, 1)"), 7);
    EXPECT_EQ(number("s:shuffle(7, 0)"), 7);
    EXPECT_EQ(number("s:shuffle(-3, 1)"), 0);
    EXPECT_EQ(number("o:shuffle(5, 100000)"), 5);
    EXPECT_EQ(number("o:shuffle(5, -2)"), 5);

    // Two getGrid calls give two distinct values, each typed as the base grid class.
    ok("w = CCWaves3D:create(1, CCSizeMake(4, 4), 1, 1) g1 = w:getGrid() g2 = w:getGrid()");
    EXPECT_EQ(text("tolua.type(g1)"), "CCGridBase");
    EXPECT_EQ(text("g1 ~= g2"), "true");
    // A plain CCGridAction has no grid to make and returns nil, while a tiled effect returns one.
    EXPECT_EQ(text("CCGridAction:create(1, CCSizeMake(2, 2)):getGrid()"), "nil");
    EXPECT_EQ(text("tolua.type(CCShakyTiles3D:create(1, CCSizeMake(2, 2), 1, false):getGrid())"),
              "CCGridBase");
    // Drops the script's two grids before the next frame.
    ok("g1 = nil g2 = nil");
    frame();

    // getPosition hands back a copy: changing p leaves the lens at x = 10 until setPosition is
    // called.
    ok("lens = CCLens3D:create(1, CCSizeMake(4, 4), ccp(10, 20), 30) p = lens:getPosition() p.x = 99");
    EXPECT_EQ(number("lens:getPosition().x"), 10);
    ok("lens:setPosition(ccp(50, 60))");
    EXPECT_EQ(number("lens:getPosition().y"), 60);
    // A new lens starts with an effect of 0.7.
    EXPECT_NEAR(number("lens:getLensEffect()"), 0.7, 1e-6);
    ok("r = CCRipple3D:create(1, CCSizeMake(4, 4), ccp(1, 2), 30, 1, 5) r:setAmplitude(8) "
       "r:setAmplitudeRate(0.5)");
    // 8 * 0.5 = 4.
    EXPECT_EQ(number("r:getAmplitude() * r:getAmplitudeRate()"), 4);
    EXPECT_EQ(number("CCTwirl:create(1, CCSizeMake(4, 4), ccp(3, 4), 1, 1):getPosition().y"), 4);

    // Each pair is a chunk and the first line of its error, or "" when it must succeed. With five
    // arguments CCWaves:create fails, while an explicit nil sixth argument is accepted and stores
    // the action in the global ok.
    expectCalls({
        {"CCWaves:create(1, CCSizeMake(4, 4), 1, 5, true)", "error in function 'create'."},
        {"ok = CCWaves:create(1, CCSizeMake(4, 4), 1, 5, true, nil)", ""},
        {"w:vertex(nil)", "error in function 'vertex'."},
        {"w:setVertex(ccp(1, 1), nil)", "error in function 'setVertex'."},
        {"CCTurnOffTiles:create(2)", "error in function 'create'."},
        {"CCReuseGrid:create('x')", "error in function 'create'."},
        {"CCWaves3D.getAmplitude(nil)", "invalid 'self' in function 'getAmplitude'"},
    });
    EXPECT_EQ(text("tolua.type(ok)"), "CCWaves");
    // Sizes no grid can take are refused: nil.
    EXPECT_EQ(text("CCWaves3D:create(1, CCSizeMake(0, 4), 1, 1)"), "nil");
    // Zero columns are refused the same way as a zero-wide grid.
    EXPECT_EQ(text("CCSplitCols:create(1, 0)"), "nil");
}

}  // namespace
