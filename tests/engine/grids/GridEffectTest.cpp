/*
 * Checks each per-vertex and per-tile grid effect by starting it on a fresh node, calling update
 * at chosen times and comparing the node's grid with values worked out from the grid's original
 * vertices or tiles. The helpers form one path: started attaches the effect's grid to a new node,
 * meshOf and tilesOf read that grid back through the effect's target, and meshCopy and tilesCopy
 * flatten it to floats so whole grids compare exactly. Effects that draw random numbers are
 * preceded by std::srand, so a run can be repeated and compared. The last 3D test draws through
 * the fixture's director and counts pixels in the read-back frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/grids/CCActionGrid3D.h"
#include "engine/grids/CCActionTiledGrid.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCTiledGrid3D.h"
#include "tests/engine/grids/GridFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Single-precision pi used in every expected phase; the 1e-4 to 1e-3 tolerances absorb the mix of
// float and double arithmetic in the expectations.
const float kPi = 3.1415927f;

// An effect started on a fresh node; the node is kept alive by the pool until the test's end.
template <typename T>
T* started(T* effect) {
    CCNode* node = CCNode::create();
    // Starting the effect is what gives the node its grid; meshOf and tilesOf find it only through
    // this target.
    effect->startWithTarget(node);
    return effect;
}

// dynamic_cast yields null when the target's grid is the tiled kind, so each test pairs meshOf
// with mesh effects and tilesOf with tiled ones.
CCGrid3D* meshOf(CCAction* effect) { return dynamic_cast<CCGrid3D*>(effect->getTarget()->getGrid()); }
CCTiledGrid3D* tilesOf(CCAction* effect) {
    return dynamic_cast<CCTiledGrid3D*>(effect->getTarget()->getGrid());
}

std::vector<float> meshCopy(CCGrid3D* grid) {
    // A ccVertex3F is read as three consecutive floats, so vertexCount vertices span vertexCount *
    // 3 floats.
    const float* v = reinterpret_cast<const float*>(grid->vertices());
    return std::vector<float>(v, v + grid->vertexCount() * 3);
}

std::vector<float> tilesCopy(CCTiledGrid3D* grid) {
    const float* v = reinterpret_cast<const float*>(grid->tiles());
    // Twelve floats per tile: four corners of x, y and z each.
    return std::vector<float>(v, v + grid->tileCount() * 12);
}

// A turned-off tile has all twelve coordinates at 0; the loop reads the quad as twelve contiguous
// floats starting at bl.x.
bool isOff(const ccQuad3& q) {
    const float* f = &q.bl.x;
    for (int k = 0; k < 12; ++k)
        if (f[k] != 0)
            return false;
    return true;
}

// ---- 3D effects

TEST_F(GridFixture, Waves3DLiftsByTheDiagonalPhase) {
    // The expected z is sin(pi t 2 2 + (x + y) 0.01) 10, where the third and fourth create
    // arguments supply the 2 and the 10.
    CCWaves3D* waves = started(CCWaves3D::create(1, CCSize(4, 6), 2, 10));
    CCGrid3D* grid = meshOf(waves);
    // At t = 0 the time term vanishes, so z depends only on the vertex's original x + y while x
    // stays put.
    waves->update(0);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 6; ++j) {
            ccVertex3F o = grid->originalVertex(CCPoint(i, j));
            ccVertex3F v = grid->vertex(CCPoint(i, j));
            EXPECT_FLOAT_EQ(v.x, o.x);
            EXPECT_NEAR(v.z, std::sin((o.x + o.y) * 0.01) * 10, 1e-4);
        }
    }
    // With 16 x 16 cells vertex (3, 2) is at (48, 32): at t = 0.3 z = sin(1.2 pi + 0.8) 10.
    waves->update(0.3f);
    const ccVertex3F o = grid->originalVertex(CCPoint(3, 2));
    EXPECT_NEAR(grid->vertex(CCPoint(3, 2)).z, std::sin(kPi * 0.3 * 2 * 2 + (o.x + o.y) * 0.01) * 10, 1e-4);
}

TEST_F(GridFixture, LiquidAndWavesMoveOnlyWhatTheyShould) {
    // A 1 x 1 grid has only corner vertices, all on the border, so nothing may move.
    CCLiquid* single = started(CCLiquid::create(1, CCSize(1, 1), 3, 20));
    const std::vector<float> flat = meshCopy(meshOf(single));
    single->update(0.4f);
    EXPECT_EQ(meshCopy(meshOf(single)), flat) << "a 1 x 1 liquid moved";

    CCLiquid* liquid = started(CCLiquid::create(1, CCSize(4, 4), 1, 20));
    CCGrid3D* grid = meshOf(liquid);
    liquid->update(0.2f);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            // Border vertices must stay exactly in place; inner ones shift x by a sine of their
            // own x and y by a sine of their own y, amplitude 20.
            const bool border = i == 0 || j == 0 || i == 4 || j == 4;
            ccVertex3F o = grid->originalVertex(CCPoint(i, j));
            ccVertex3F v = grid->vertex(CCPoint(i, j));
            if (border) {
                EXPECT_EQ(v.x, o.x);
                EXPECT_EQ(v.y, o.y);
            } else {
                // At t = 0.2 with one wave the time term is pi 0.2 2 = 0.4 pi.
                EXPECT_NEAR(v.x, o.x + std::sin(kPi * 0.2 * 2 + o.x * 0.01) * 20, 1e-3);
                EXPECT_NEAR(v.y, o.y + std::sin(kPi * 0.2 * 2 + o.y * 0.01) * 20, 1e-3);
            }
        }
    }

    // With both direction flags false the mesh must equal its originals; a 3 x 3 grid has 4 x 4 =
    // 16 vertices.
    CCWaves* still = started(CCWaves::create(1, CCSize(3, 3), 2, 15, false, false));
    still->update(0.6f);
    const float* orig = reinterpret_cast<const float*>(meshOf(still)->originalVertices());
    EXPECT_EQ(meshCopy(meshOf(still)), std::vector<float>(orig, orig + 16 * 3));

    // Vertical first, then horizontal from the moved x.
    CCWaves* both = started(CCWaves::create(1, CCSize(3, 3), 1, 15, true, true));
    both->update(0.1f);
    const ccVertex3F o = meshOf(both)->originalVertex(CCPoint(2, 1));
    // On the 64 x 96 window a 3 x 3 grid has steps of 64/3 and 32, so vertex (2, 1) starts near
    // (42.67, 32); its x moves by 15 sin(0.2 pi + 0.32).
    const double x = o.x + std::sin(kPi * 0.1 * 2 + o.y * 0.01) * 15;
    EXPECT_NEAR(meshOf(both)->vertex(CCPoint(2, 1)).x, x, 1e-3);
    EXPECT_NEAR(meshOf(both)->vertex(CCPoint(2, 1)).y, o.y + std::sin(kPi * 0.1 * 2 + x * 0.01) * 15, 1e-3);
}

TEST_F(GridFixture, RippleStaysInsideItsRadius) {
    // The 64 x 96 window in 4 x 6 cells of 16 x 16: vertex (2, 3) is the centre (32, 48).
    CCRipple3D* ripple = started(CCRipple3D::create(1, CCSize(4, 6), CCPoint(32, 48), 20, 2, 8));
    CCGrid3D* grid = meshOf(ripple);
    ripple->update(0.25f);
    // At the centre the distance is 0, so r = radius = 20 and the attenuation (r / 20)^2 is 1: z =
    // sin(pi + 2) 8.
    EXPECT_NEAR(grid->vertex(CCPoint(2, 3)).z, std::sin(kPi * 0.25 * 2 * 2 + 20 * 0.1) * 8, 1e-4);
    // (3, 3) is 16 away: inside; (2, 5) is 32 away and (3, 4) 22.6 away: outside.
    const double r = 20 - 16;
    EXPECT_NEAR(grid->vertex(CCPoint(3, 3)).z,
                std::sin(kPi * 0.25 * 2 * 2 + r * 0.1) * 8 * (r / 20) * (r / 20), 1e-4);
    EXPECT_EQ(grid->vertex(CCPoint(2, 5)).z, 0);
    EXPECT_EQ(grid->vertex(CCPoint(3, 4)).z, 0);
    // Halving the amplitude rate halves the centre's z from an amplitude of 8 to 4.
    ripple->setAmplitudeRate(0.5f);
    ripple->update(0.25f);
    EXPECT_NEAR(grid->vertex(CCPoint(2, 3)).z, std::sin(kPi * 0.25 * 2 * 2 + 20 * 0.1) * 4, 1e-4);
}

TEST_F(GridFixture, ShakyOffsetsStayInRangeAndRepeatWithTheSeed) {
    auto run = [](int range, bool z) {
        // Reseeding before each create makes every call of run draw the same random numbers.
        std::srand(42);
        CCShaky3D* shaky = started(CCShaky3D::create(1, CCSize(6, 6), range, z));
        shaky->update(0.5f);
        return std::make_pair(
            meshCopy(meshOf(shaky)),
            std::vector<float>(reinterpret_cast<const float*>(meshOf(shaky)->originalVertices()),
                               reinterpret_cast<const float*>(meshOf(shaky)->originalVertices()) + 49 * 3));
    };
    auto [moved, original] = run(5, true);
    std::set<int> seen;
    for (size_t k = 0; k < moved.size(); ++k) {
        const float offset = moved[k] - original[k];
        // Each offset must be a whole number from -range to range - 1, here -5 to 4.
        EXPECT_EQ(offset, std::floor(offset));
        EXPECT_GE(offset, -5);
        EXPECT_LE(offset, 4);
        seen.insert(static_cast<int>(offset));
    }
    // More than five distinct offsets shows the shake is not one repeated value.
    EXPECT_GT(seen.size(), 5u);
    EXPECT_EQ(run(5, true).first, moved) << "the same seed gave another shake";
    // Without z, z stays; a range of 0 (or below) moves nothing and divides by nothing.
    auto [flatZ, originalZ] = run(3, false);
    // Every third float from index 2 is a z coordinate.
    for (size_t k = 2; k < flatZ.size(); k += 3)
        EXPECT_EQ(flatZ[k], originalZ[k]);
    EXPECT_EQ(run(0, true).first, run(0, true).second);
    EXPECT_EQ(run(-4, true).first, run(-4, true).second);
}

TEST_F(GridFixture, TwirlKeepsTheCentreAndStartsUnturned) {
    CCTwirl* twirl = started(CCTwirl::create(1, CCSize(4, 6), CCPoint(32, 48), 2, 3));
    CCGrid3D* grid = meshOf(twirl);
    // The centre vertex has no offset from the twirl's centre, so no turn moves it at any time.
    for (float t : {0.0f, 0.3f, 0.8f}) {
        twirl->update(t);
        EXPECT_NEAR(grid->vertex(CCPoint(2, 3)).x, 32, 1e-4) << t;
        EXPECT_NEAR(grid->vertex(CCPoint(2, 3)).y, 48, 1e-4) << t;
    }
    // At t = 0 every vertex must sit on its original position.
    twirl->update(0);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 6; ++j) {
            EXPECT_NEAR(grid->vertex(CCPoint(i, j)).x, grid->originalVertex(CCPoint(i, j)).x, 1e-3);
            EXPECT_NEAR(grid->vertex(CCPoint(i, j)).y, grid->originalVertex(CCPoint(i, j)).y, 1e-3);
        }
    }
    twirl->update(0.125f);
    // At t = 1/8 with two twirls: a = r cos(pi/2 + pi/2) 0.3 = -0.3 r for a vertex r cells from the centre.
    const double a = -std::sqrt(2.0) * 0.3;
    const ccVertex3F o = grid->originalVertex(CCPoint(3, 4));
    // Vertex (3, 4) starts at (48, 64), one cell right and one up from the centre, so r = sqrt(2)
    // and its offset (16, 16) is rotated by a = -0.3 sqrt(2).
    EXPECT_NEAR(grid->vertex(CCPoint(3, 4)).x, 32 + std::sin(a) * (o.y - 48) + std::cos(a) * (o.x - 32),
                1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(3, 4)).y, 48 + std::cos(a) * (o.y - 48) - std::sin(a) * (o.x - 32),
                1e-3);
}

TEST_F(GridFixture, LensIsComputedOnceUntilItMoves) {
    CCLens3D* lens = CCLens3D::create(1, CCSize(4, 6), CCPoint(32, 48), 30);
    // Retained because the same lens is restarted on a second node and updated after the first
    // node's pool may be drained; released at the end.
    lens->retain();
    CCNode* node = CCNode::create();
    lens->startWithTarget(node);
    CCGrid3D* grid = meshOf(lens);
    lens->update(0.5f);
    // The centre vertex (d = 0) stays; one 16 away rises by radius p^0.7 0.7.
    EXPECT_EQ(grid->vertex(CCPoint(2, 3)).z, 0);
    const double p = (30.0 - 16) / 30;
    // With radius 30, p = (30 - 16) / 30 and the rise is 30 p^0.7 0.7.
    EXPECT_NEAR(grid->vertex(CCPoint(3, 3)).z, 30 * std::pow(p, 0.7) * 0.7, 1e-3);
    // Vertex (0, 0) lies beyond the radius and stays flat.
    EXPECT_EQ(grid->vertex(CCPoint(0, 0)).z, 0);

    // A second run on a fresh grid stays flat: the dirty mark is clear.
    lens->startWithTarget(CCNode::create());
    lens->update(0.5f);
    EXPECT_EQ(meshOf(lens)->vertex(CCPoint(3, 3)).z, 0);
    // Moving the lens marks it again; the same position does not; the lens effect alone does not.
    lens->setPosition(CCPoint(32, 48));
    lens->update(0.5f);
    EXPECT_EQ(meshOf(lens)->vertex(CCPoint(3, 3)).z, 0);
    lens->setConcave(true);
    // Moving the centre to (48, 48) puts vertex (2, 3) 16 away, so it gets the same magnitude as
    // (3, 3) before, made negative by the concave setting.
    lens->setPosition(CCPoint(48, 48));
    lens->update(0.5f);
    EXPECT_NEAR(meshOf(lens)->vertex(CCPoint(2, 3)).z, -30 * std::pow(p, 0.7) * 0.7, 1e-3);
    // The default lens effect is 0.7, the value used as exponent and factor above.
    EXPECT_EQ(lens->getLensEffect(), 0.7f);
    lens->release();
}

TEST_F(GridFixture, FlipsTurnAboutTheirCentreLines) {
    // A flip only initialises with a 1 x 1 grid; a 2 x 1 size is refused.
    EXPECT_FALSE(CCFlipX3D().initWithSize(CCSize(2, 1), 1));
    EXPECT_TRUE(CCFlipX3D().initWithSize(CCSize(1, 1), 1));

    // Window 64 x 96: x = 64, y = 96; at t = 0.5 mx = cos(pi/4), mz = 1.
    CCFlipX3D* flipX = started(CCFlipX3D::create(1));
    CCGrid3D* grid = meshOf(flipX);
    ASSERT_EQ(grid->getGridSize().width, 1);
    flipX->update(0.5f);
    const double c = std::cos(kPi / 4);
    // The left column, (0, 0) and (0, 1), moves right to 64 (1 - cos(pi/4)) while the right column
    // moves left to 64 cos(pi/4).
    EXPECT_NEAR(grid->vertex(CCPoint(0, 0)).x, 64 * (1 - c), 1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(0, 1)).x, 64 * (1 - c), 1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(1, 0)).x, 64 * c, 1e-3);
    // The lifted z is a quarter of the window width, 64 / 4 = 16, with opposite signs on the two
    // sides; for the y flip it is 96 / 4 = 24.
    EXPECT_EQ(grid->vertex(CCPoint(0, 0)).z, 16);
    EXPECT_EQ(grid->vertex(CCPoint(1, 1)).z, -16);
    // At t = 1 the columns have swapped: the left edge at 64 and the right edge at 0.
    flipX->update(1);
    EXPECT_NEAR(grid->vertex(CCPoint(0, 0)).x, 64, 1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(1, 0)).x, 0, 1e-3);

    CCFlipY3D* flipY = started(CCFlipY3D::create(1));
    grid = meshOf(flipY);
    flipY->update(0.5f);
    EXPECT_NEAR(grid->vertex(CCPoint(0, 0)).y, 96 * (1 - c), 1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(1, 0)).y, 96 * (1 - c), 1e-3);
    EXPECT_NEAR(grid->vertex(CCPoint(0, 1)).y, 96 * c, 1e-3);
    EXPECT_EQ(grid->vertex(CCPoint(0, 0)).z, 24);
    EXPECT_EQ(grid->vertex(CCPoint(0, 1)).z, -24);
}

TEST_F(GridFixture, PageTurnStartsFlatAndCollapsesAtTheEnd) {
    CCPageTurn3D* turn = started(CCPageTurn3D::create(1, CCSize(4, 6)));
    CCGrid3D* grid = meshOf(turn);
    turn->update(0);
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const ccVertex3F o = grid->originalVertex(CCPoint(i, j));
            const ccVertex3F v = grid->vertex(CCPoint(i, j));
            EXPECT_NEAR(v.x, o.x, 1e-3);
            EXPECT_NEAR(v.y, o.y, 1e-3);
            // At t = 0 positions match the originals but every vertex has z = 0.5.
            EXPECT_EQ(v.z, 0.5f);
        }
    }
    turn->update(0.5f);
    // Half-way the bottom-right corner has lifted off the page underneath.
    EXPECT_GT(grid->vertex(CCPoint(4, 0)).z, 0.5f);
    EXPECT_LT(grid->vertex(CCPoint(4, 0)).x, 64);
    const std::vector<float> half = meshCopy(grid);
    // A second update at the same time must give the same mesh, so the result depends on t only.
    turn->update(0.5f);
    EXPECT_EQ(meshCopy(grid), half) << "the same time gave another mesh";
    turn->update(1);
    for (int i = 0; i <= 4; ++i) {
        const ccVertex3F v = grid->vertex(CCPoint(i, 2));
        EXPECT_EQ(v.x, 0);
        EXPECT_TRUE(std::isnan(v.y));
        EXPECT_TRUE(std::isnan(v.z));
    }
}

// A finished horizontal flip shows the picture mirrored; a half-done turn-off leaves about half the tiles
// dark.
TEST_F(GridFixture, EffectsDeformWhatIsDrawn) {
    CCScene* scene = CCScene::create();
    CCNode* picture = halvesPicture();
    scene->addChild(picture);
    m_director->runWithScene(scene);
    frame();
    const int y = m_frameHeight / 2;
    // frame() starts the 0.5 flip; frame(1) is then given more than its whole duration, so the
    // flip is finished.
    picture->runAction(CCFlipX3D::create(0.5f));
    frame();
    frame(1);
    // Left edge now blue and right edge red: the halves picture mirrored.
    EXPECT_EQ(pixelAt(4, y), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(m_frameWidth - 4, y), (std::vector<uint8_t>{255, 0, 0, 255}));
    saveFrame("effect_flip_x_done");

    // 8 x 12 tiles on the 64 x 96 window are 8 x 8 each; seed 7 fixes the order.
    picture->runAction(CCTurnOffTiles::create(1, CCSize(8, 12), 7));
    frame();
    frame(0.5);
    saveFrame("effect_turn_off_half");
    const std::vector<uint8_t> pixels = framePixels();
    int dark = 0;
    for (int ty = 0; ty < 12; ++ty) {
        for (int tx = 0; tx < 8; ++tx) {
            // Centre of each 8 x 8 tile, rows from the top of the picture.
            const size_t at = (static_cast<size_t>(ty * 8 + 4) * m_frameWidth + tx * 8 + 4) * 4;
            // A pixel with neither red nor blue is a turned-off tile, since the picture is only
            // red and blue.
            if (pixels[at] == 0 && pixels[at + 2] == 0)
                ++dark;
        }
    }
    // Half of the 8 x 12 = 96 tiles, 48, must be dark at t = 0.5.
    EXPECT_EQ(dark, 48);
}

// ---- tiled effects

TEST_F(GridFixture, TurnOffTilesSwitchesOffItsShareInASeededOrder) {
    auto offAt = [](CCTurnOffTiles* effect, float t) {
        effect->update(t);
        // Off tiles are listed by index i 4 + j in a fixed scan order, so two lists compare as
        // orders.
        std::vector<int> off;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (isOff(effect->tile(CCPoint(i, j))))
                    off.push_back(i * 4 + j);
        return off;
    };
    CCTurnOffTiles* effect = started(CCTurnOffTiles::create(1, CCSize(4, 4), 11));
    EXPECT_EQ(offAt(effect, 0).size(), 0u);
    // The share switched off is t times the tile count: 0, 8 and 16 of 16 at t = 0, 0.5 and 1.
    const std::vector<int> half = offAt(effect, 0.5f);
    EXPECT_EQ(half.size(), 8u);
    EXPECT_EQ(offAt(effect, 1).size(), 16u);
    // Advancing the global generator between runs shows the order comes from the seed, not from
    // where std::rand stood.
    std::rand();
    CCTurnOffTiles* again = started(CCTurnOffTiles::create(1, CCSize(4, 4), 11));
    EXPECT_EQ(offAt(again, 0.5f), half) << "the same seed gave another order";
    // A turned-on tile is the original one.
    again->update(0);
    // Turning back on restores the original tile: tile (3, 3) ends at 4 16 = 64.
    EXPECT_EQ(again->tile(CCPoint(3, 3)).tr.x, 64);
    // Before any start there is no order: updates and tile calls do nothing.
    CCTurnOffTiles* idle = CCTurnOffTiles::create(1, CCSize(4, 4));
    idle->update(0.5f);
    idle->turnOffTile(CCPoint(1, 1));
    EXPECT_EQ(idle->tile(CCPoint(1, 1)).tr.x, 0);
}

// Lets a test set the order a shuffle reads.
class OpenShuffle : public CCShuffleTiles {
public:
    void setOrder(std::vector<unsigned int> order) {
        // The count is set from the order's length so getDelta's bounds match the order given.
        m_nTilesCount = static_cast<unsigned int>(order.size());
        m_tilesOrder = std::move(order);
    }
};

TEST_F(GridFixture, ShuffleTilesEndsOnCells) {
    OpenShuffle* open = new OpenShuffle();
    // Made by hand rather than create so the test can reach setOrder; autoreleased once
    // initialised, with seed 0.
    open->initWithDuration(1, CCSize(3, 2), 0);
    open->autorelease();
    // Before any start the shuffle has no order, so every delta is 0.
    EXPECT_EQ(open->getDelta(CCSize(0, 1)).width, 0) << "a delta before any start";
    open->setOrder({0, 4, 1, 2, 3, 5});
    // On a 3 x 2 grid cell (0, 1) has index 0 2 + 1 = 1; order[1] = 4 is cell (4 / 2, 4 % 2) = (2,
    // 0), so the delta is (2 - 0, 0 - 1) = (2, -1).
    const CCSize delta = open->getDelta(CCSize(0, 1));
    EXPECT_EQ(delta.width, 2);
    EXPECT_EQ(delta.height, -1);
    // Cells outside the grid on either side give a zero delta.
    EXPECT_EQ(open->getDelta(CCSize(3, 0)).width, 0);
    EXPECT_EQ(open->getDelta(CCSize(-1, 0)).width, 0);
    // The test only requires a call with a null tile to return.
    open->placeTile(CCPoint(0, 0), nullptr);

    CCShuffleTiles* shuffle = started(CCShuffleTiles::create(1, CCSize(4, 6), 3));
    CCTiledGrid3D* grid = tilesOf(shuffle);
    shuffle->update(0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(grid->tile(CCPoint(i, j)).bl.x, i * 16.0f);
    shuffle->update(1);
    std::set<std::pair<float, float>> cells, corners;
    int moved = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 6; ++j) {
            cells.insert({i * 16.0f, j * 16.0f});
            const ccQuad3 q = grid->tile(CCPoint(i, j));
            corners.insert({q.bl.x, q.bl.y});
            if (q.bl.x != i * 16.0f || q.bl.y != j * 16.0f)
                ++moved;
        }
    }
    // At t = 1 the tiles form a permutation: each cell is covered by exactly one tile's
    // bottom-left corner.
    EXPECT_EQ(corners, cells) << "the tiles did not end on the cells, one each";
    EXPECT_GT(moved, 0);

    // Seed -1 does not reseed: a second run goes on with the generator instead of repeating.
    auto endOf = [](unsigned int seed) {
        CCShuffleTiles* s = started(CCShuffleTiles::create(1, CCSize(4, 6), seed));
        s->update(1);
        return tilesCopy(tilesOf(s));
    };
    // Resetting the global generator to 5 makes the next unseeded run repeat the first one.
    std::srand(5);
    const std::vector<float> first = endOf(static_cast<unsigned int>(-1));
    EXPECT_NE(endOf(static_cast<unsigned int>(-1)), first);
    std::srand(5);
    EXPECT_EQ(endOf(static_cast<unsigned int>(-1)), first);
    // A fixed seed repeats whatever the generator's state.
    EXPECT_EQ(endOf(9), endOf(9));

    // shuffle of nothing, and of one entry.
    unsigned int one = 7;
    // Shuffling one entry, none, or a null array must leave the data as it was.
    shuffle->shuffle(&one, 1);
    shuffle->shuffle(&one, 0);
    shuffle->shuffle(nullptr, 3);
    EXPECT_EQ(one, 7u);
}

TEST_F(GridFixture, FadeOutTilesSweepTheirWay) {
    // 4 x 6 tiles of 16 x 16.
    CCFadeOutTRTiles* tr = started(CCFadeOutTRTiles::create(1, CCSize(4, 6)));
    CCTiledGrid3D* grid = tilesOf(tr);
    tr->update(0);
    // At t = 0 the top-right tile is whole, its top-right x at 4 16 = 64.
    EXPECT_EQ(grid->tile(CCPoint(3, 5)).tr.x, 64);
    tr->update(0.5f);
    // i + j below (4 + 6) 0.5 = 5 are shrunk: (1, 1) at distance (2/5)^6; (3, 2) is on.
    const float d = std::pow(2.0f / 5, 6);
    const ccQuad3 shrunk = grid->tile(CCPoint(1, 1));
    // A shrinking tile's corners move toward its centre by (1 - d) times half the 16-pixel cell; d
    // = (2/5)^6 is about 0.004.
    EXPECT_NEAR(shrunk.bl.x, 16 + (1 - d) * 8, 1e-4);
    EXPECT_NEAR(shrunk.tr.y, 32 - (1 - d) * 8, 1e-4);
    // For (3, 2), 3 + 2 = 5 is not below 5, so the tile is untouched.
    EXPECT_EQ(grid->tile(CCPoint(3, 2)).bl.x, 48);
    tr->update(1);
    EXPECT_TRUE(isOff(grid->tile(CCPoint(0, 0))));
    // At t = 1 even the top-right tile has started to shrink.
    EXPECT_NE(grid->tile(CCPoint(3, 5)).tr.x, 64) << "every other tile shrinks at the end";

    CCFadeOutUpTiles* up = started(CCFadeOutUpTiles::create(1, CCSize(4, 6)));
    up->update(0.5f);
    // Row 1 of 3 is shrunk in y only.
    const ccQuad3 flat = tilesOf(up)->tile(CCPoint(2, 1));
    EXPECT_EQ(flat.bl.x, 32);
    EXPECT_GT(flat.bl.y, 16);

    CCFadeOutDownTiles* down = started(CCFadeOutDownTiles::create(1, CCSize(4, 6)));
    for (float t : {0.0f, 0.5f, 1.0f}) {
        down->update(t);
        // The bottom row keeps its full height, from 0 to 16, at every time.
        EXPECT_EQ(tilesOf(down)->tile(CCPoint(2, 0)).bl.y, 0) << t;
        EXPECT_EQ(tilesOf(down)->tile(CCPoint(2, 0)).tl.y, 16) << t;
    }
    CCFadeOutBLTiles* bl = started(CCFadeOutBLTiles::create(1, CCSize(4, 6)));
    bl->update(1);
    EXPECT_TRUE(isOff(tilesOf(bl)->tile(CCPoint(3, 5))));
    EXPECT_EQ(tilesOf(bl)->tile(CCPoint(0, 0)).tr.x, 16) << "the bottom-left tile stays on";
    // Tile calls outside the grid or without a target do nothing.
    bl->turnOffTile(CCPoint(9, 9));
    bl->transformTile(CCPoint(-1, 0), 0.5f);
    CCFadeOutTRTiles::create(1, CCSize(2, 2))->transformTile(CCPoint(0, 0), 0.5f);
}

TEST_F(GridFixture, SplitsWavesJumpsAndShakes) {
    CCSplitRows* rows = started(CCSplitRows::create(1, 3));
    rows->update(1);
    // At t = 1 rows alternate by the whole window width, 64: even rows to the left, odd ones to
    // the right.
    EXPECT_EQ(tilesOf(rows)->tile(CCPoint(0, 0)).bl.x, -64);
    EXPECT_EQ(tilesOf(rows)->tile(CCPoint(0, 1)).bl.x, 64);
    EXPECT_EQ(tilesOf(rows)->tile(CCPoint(0, 2)).bl.x, -64);
    CCSplitCols* cols = started(CCSplitCols::create(1, 3));
    cols->update(0.5f);
    // At t = 0.5 columns alternate by half the window height, 96 / 2 = 48.
    EXPECT_EQ(tilesOf(cols)->tile(CCPoint(0, 0)).bl.y, -48);
    EXPECT_EQ(tilesOf(cols)->tile(CCPoint(1, 0)).bl.y, 48);

    CCWavesTiles3D* waves = started(CCWavesTiles3D::create(1, CCSize(4, 6), 2, 6));
    waves->update(0.2f);
    const ccQuad3 w = tilesOf(waves)->tile(CCPoint(1, 2));
    // Tile (1, 2) has its bottom-left at (16, 32), and the whole tile takes the z worked from that
    // corner.
    const double z = std::sin(kPi * 0.2 * 2 * 2 + (32 + 16) * 0.01) * 6;
    EXPECT_NEAR(w.bl.z, z, 1e-4);
    EXPECT_EQ(w.bl.z, w.tr.z);

    CCJumpTiles3D* jumps = started(CCJumpTiles3D::create(1, CCSize(4, 6), 2, 30));
    jumps->update(0);
    // At t = 0 a tile with an even i + j is flat, while an odd one sits at sin(pi), which is only
    // near 0.
    EXPECT_EQ(tilesOf(jumps)->tile(CCPoint(1, 1)).bl.z, 0);
    EXPECT_NEAR(tilesOf(jumps)->tile(CCPoint(1, 2)).tr.z, 0, 1e-4);
    EXPECT_NE(tilesOf(jumps)->tile(CCPoint(1, 2)).tr.z, 0) << "sin(pi) in single precision is not 0";
    jumps->update(0.125f);
    // At t = 1/8 with two jumps the phase is pi/2: even tiles rise to +30 and odd ones, half a
    // turn behind, sink to -30.
    EXPECT_NEAR(tilesOf(jumps)->tile(CCPoint(0, 0)).bl.z, 30, 1e-3);
    EXPECT_NEAR(tilesOf(jumps)->tile(CCPoint(0, 1)).bl.z, -30, 1e-3);

    std::srand(3);
    CCShakyTiles3D* shaky = started(CCShakyTiles3D::create(1, CCSize(4, 6), 1, true));
    shaky->update(0.5f);
    std::set<float> offsets;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 6; ++j) {
            const ccQuad3 a = tilesOf(shaky)->tile(CCPoint(i, j));
            const ccQuad3 b = tilesOf(shaky)->originalTile(CCPoint(i, j));
            const float* fa = &a.bl.x;
            const float* fb = &b.bl.x;
            for (int k = 0; k < 12; ++k)
                offsets.insert(fa[k] - fb[k]);
        }
    }
    // With range 1 and seed 3 every offset is -1 or 0.
    EXPECT_EQ(offsets, (std::set<float>{-1, 0}));
    CCShakyTiles3D* none = started(CCShakyTiles3D::create(1, CCSize(2, 2), 0, true));
    none->update(0.5f);
    // Range 0 leaves tile (1, 1) at its original top-right x, 2 32 = 64.
    EXPECT_EQ(none->tile(CCPoint(1, 1)).tr.x, 64);

    // Shattered once: later updates leave the tiles where the first one put them, also after a restart.
    std::srand(8);
    CCShatteredTiles3D* shattered = started(CCShatteredTiles3D::create(1, CCSize(4, 6), 6, false));
    shattered->update(0.1f);
    const std::vector<float> once = tilesCopy(tilesOf(shattered));
    // The three coordinates summed differ from their original sum 16 + 32 + 48, so some tile was
    // moved.
    EXPECT_NE(tilesOf(shattered)->tile(CCPoint(1, 1)).bl.x + tilesOf(shattered)->tile(CCPoint(2, 2)).bl.x +
                  tilesOf(shattered)->tile(CCPoint(3, 3)).bl.y,
              16 + 32 + 48);
    shattered->update(0.9f);
    EXPECT_EQ(tilesCopy(tilesOf(shattered)), once);
}

}  // namespace
