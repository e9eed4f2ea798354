/*
 * Tests the grids themselves and their life under grid actions: geometry and numbering of CCGrid3D
 * and CCTiledGrid3D, refused sizes, accessors outside the grid, drawing through active grids, and
 * attaching, replacing, reusing and stopping grids. Drawing tests render a frame directly, attach
 * a grid, render again and compare the two read-backs with differingPixels, or read single pixels
 * with pixelAt. Each drawing test ends by replacing the scene and drawing once so the next case
 * starts from an empty scene. The last tests cover amplitude wrappers, copies and reverses of grid
 * actions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/grids/CCActionGrid.h"
#include "engine/grids/CCActionGrid3D.h"
#include "engine/grids/CCActionTiledGrid.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCTiledGrid3D.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/ui/CCScale9Sprite.h"
#include "engine/ui/CCScrollView.h"
#include "tests/engine/grids/GridFixture.h"

using namespace tessera;
using namespace tessera::extension;
using namespace tessera::test;

namespace {

// Pixels of two RGBA frames whose colour differs by more than 16 in any channel; frames of different sizes
// differ everywhere.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size())
        return static_cast<int>(std::max(a.size(), b.size()) / 4);
    int differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        for (int ch = 0; ch < 3; ++ch) {
            // Only red, green and blue are compared, with a tolerance of 16: 255 against 240 is
            // the same, 255 against 238 differs. The break counts a pixel once however many
            // channels differ.
            if (std::abs(a[i + ch] - b[i + ch]) > 16) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// ---- geometry

struct GeometryCase {
    const char* name;
    float winW, winH;
    float gridW, gridH;
    bool tiled, flipped;
    // Expected texture size in pixels: each window side raised to a power of two.
    unsigned int potW, potH;
    // Expected cell size: window size divided by grid size.
    float stepX, stepY;
    // Texture coordinates of the right-most column and of row 0.
    float lastU, rowZeroV;
};

TEST_F(GridFixture, GeometryFollowsTheWindowAndTheGridSize) {
    // Example: 640 x 1136 gives a 1024 x 2048 texture, steps of 40 and 1136 / 12, and a last u of
    // 640 / 1024 = 0.625; the flipped 64 x 96 cases give 64 x 128 and a row-0 v of 96 / 128 =
    // 0.75.
    const GeometryCase cases[] = {
        {"640x1136 mesh 16x12", 640, 1136, 16, 12, false, false, 1024, 2048, 40, 1136.0f / 12, 0.625f, 0},
        {"640x1136 tiles 16x12", 640, 1136, 16, 12, true, false, 1024, 2048, 40, 1136.0f / 12, 0.625f, 0},
        {"1024 wide keeps 1024", 1024, 600, 4, 3, false, false, 1024, 1024, 256, 200, 1.0f, 0},
        {"flipped mesh", 64, 96, 2, 2, false, true, 64, 128, 32, 48, 1.0f, 96.0f / 128},
        {"flipped tiles", 64, 96, 2, 2, true, true, 64, 128, 32, 48, 1.0f, 96.0f / 128},
    };
    // The director is shared, so the window size is saved here and restored after the cases.
    const CCSize window = m_director->getWinSize();
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_director->setWinSize(CCSize(c.winW, c.winH));
        CCGridBase* grid = nullptr;
        if (c.flipped) {
            // A flipped grid comes with its own texture; make one the size the window would give.
            CCGridBase* plain =
                c.tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(c.gridW, c.gridH)))
                        : CCGrid3D::create(CCSize(c.gridW, c.gridH));
            ASSERT_NE(plain, nullptr);
            // Taking the texture of a plain grid made at this window size gives the flipped grid a
            // texture of the expected size.
            CCTexture2D* texture = plain->getTexture();
            grid =
                c.tiled
                    ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(c.gridW, c.gridH), texture, true))
                    : CCGrid3D::create(CCSize(c.gridW, c.gridH), texture, true);
        } else {
            grid = c.tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(c.gridW, c.gridH)))
                           : CCGrid3D::create(CCSize(c.gridW, c.gridH));
        }
        ASSERT_NE(grid, nullptr);
        // A new grid starts inactive with no pending reuse.
        EXPECT_FALSE(grid->isActive());
        EXPECT_EQ(grid->getReuseGrid(), 0);
        EXPECT_EQ(grid->getTexture()->getPixelsWide(), c.potW);
        EXPECT_EQ(grid->getTexture()->getPixelsHigh(), c.potH);
        EXPECT_FLOAT_EQ(grid->getTexture()->getContentSize().width, c.winW);
        EXPECT_FLOAT_EQ(grid->getTexture()->getContentSize().height, c.winH);
        EXPECT_FLOAT_EQ(grid->getStep().x, c.stepX);
        EXPECT_FLOAT_EQ(grid->getStep().y, c.stepY);
        const int cols = static_cast<int>(c.gridW), rows = static_cast<int>(c.gridH);
        if (c.tiled) {
            auto* tiles = static_cast<CCTiledGrid3D*>(grid);
            // The last tile of column W-1: its right corners at the last column, its bottom on row 0.
            const float* tex = tiles->texCoordinates() + ((cols - 1) * rows) * 8;
            EXPECT_FLOAT_EQ(tex[2], c.lastU);
            EXPECT_FLOAT_EQ(tex[1], c.rowZeroV);
        } else {
            auto* mesh = static_cast<CCGrid3D*>(grid);
            const float* tex = mesh->texCoordinates();
            // Mesh vertices are numbered by column with rows + 1 per column, two texture floats
            // each; vertex (W, 0) is number W (rows + 1), 208 for a 16 x 12 mesh.
            EXPECT_FLOAT_EQ(tex[(cols * (rows + 1)) * 2], c.lastU);
            EXPECT_FLOAT_EQ(tex[1], c.rowZeroV);
        }
    }
    m_director->setWinSize(window);
}

TEST_F(GridFixture, VertexTileAndIndexNumbering) {
    CCGrid3D* mesh = CCGrid3D::create(CCSize(1, 1));
    ASSERT_NE(mesh, nullptr);
    const CCPoint s = mesh->getStep();
    // The four vertices of a 1 x 1 mesh, column by column: (0, 0), (0, 1), (1, 0), (1, 1) in
    // steps.
    const ccVertex3F expected[] = {{0, 0, 0}, {0, s.y, 0}, {s.x, 0, 0}, {s.x, s.y, 0}};
    ASSERT_EQ(mesh->vertexCount(), 4u);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(mesh->vertices()[v].x, expected[v].x) << v;
        EXPECT_EQ(mesh->vertices()[v].y, expected[v].y) << v;
    }
    // Two triangles per cell, both wound from vertex 2 to 1: (0, 2, 1) and (2, 3, 1).
    EXPECT_EQ(std::vector<unsigned short>(mesh->indices(), mesh->indices() + 6),
              (std::vector<unsigned short>{0, 2, 1, 2, 3, 1}));
    EXPECT_EQ(mesh->vertex(CCPoint(1, 0)).x, s.x);

    CCTiledGrid3D* tiles = CCTiledGrid3D::create(CCSize(2, 2));
    ASSERT_NE(tiles, nullptr);
    const CCPoint t = tiles->getStep();
    const CCPoint order[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const ccQuad3& q = tiles->tiles()[k];
        EXPECT_EQ(q.bl.x, order[k].x * t.x) << k;
        EXPECT_EQ(q.bl.y, order[k].y * t.y) << k;
        EXPECT_EQ(q.tr.x, (order[k].x + 1) * t.x) << k;
        EXPECT_EQ(q.tr.y, (order[k].y + 1) * t.y) << k;
        // Each tile owns four vertices, so tile k's two triangles use 4k to 4k + 3.
        EXPECT_EQ(std::vector<unsigned short>(tiles->indices() + 6 * k, tiles->indices() + 6 * k + 6),
                  (std::vector<unsigned short>{
                      static_cast<unsigned short>(4 * k), static_cast<unsigned short>(4 * k + 1),
                      static_cast<unsigned short>(4 * k + 2), static_cast<unsigned short>(4 * k + 1),
                      static_cast<unsigned short>(4 * k + 2), static_cast<unsigned short>(4 * k + 3)}));
    }
    // Tile (1, 0) starts at vertex 8: twelve floats per tile, so at float 24.
    EXPECT_EQ(reinterpret_cast<const float*>(tiles->tiles())[24], t.x);
    EXPECT_EQ(tiles->tile(CCPoint(1, 0)).bl.x, t.x);
}

TEST_F(GridFixture, RefusesGridSizesNoGridCanTake) {
    struct Size {
        const char* name;
        CCSize size;
        bool tiled;
        bool accepted;
    };
    // A size is taken only if positive, whole and finite and its vertices fit 16-bit indices: a
    // 255 x 255 mesh has 256 256 = 65536 vertices, 256 x 255 has 257 256 = 65792; 128 x 128 tiles
    // have 128 128 4 = 65536, 129 x 128 have 66048.
    const Size sizes[] = {
        {"zero columns", CCSize(0, 4), false, false},
        {"zero rows, tiles", CCSize(4, 0), true, false},
        {"half a column", CCSize(1.5f, 2), false, false},
        {"negative", CCSize(-2, 2), true, false},
        {"not a number", CCSize(NAN, 2), false, false},
        {"255 x 255 mesh fits 16 bits", CCSize(255, 255), false, true},
        {"256 x 255 mesh does not", CCSize(256, 255), false, false},
        {"128 x 128 tiles fit", CCSize(128, 128), true, true},
        {"129 x 128 tiles do not", CCSize(129, 128), true, false},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        ::testing::internal::CaptureStdout();
        CCGridBase* grid =
            s.tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(s.size)) : CCGrid3D::create(s.size);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(grid != nullptr, s.accepted);
        EXPECT_EQ(log.find("refused") != std::string::npos, !s.accepted) << log;
    }
    // Effects of sizes no grid can take are refused when they are made.
    ::testing::internal::CaptureStdout();
    // Effect factories return null for sizes the grids refuse.
    EXPECT_EQ(CCWaves3D::create(1, CCSize(0, 3), 1, 1), nullptr);
    EXPECT_EQ(CCShakyTiles3D::create(1, CCSize(2.5f, 3), 1, false), nullptr);
    EXPECT_EQ(CCSplitRows::create(1, 0), nullptr);
    EXPECT_EQ(CCGridAction::create(1, CCSize(-1, 1)), nullptr);
    ::testing::internal::GetCapturedStdout();
}

TEST_F(GridFixture, AccessorsOutsideTheGridReadZerosAndWriteNothing) {
    CCGrid3D* mesh = CCGrid3D::create(CCSize(2, 2));
    CCTiledGrid3D* tiles = CCTiledGrid3D::create(CCSize(2, 2));
    const std::vector<float> before(reinterpret_cast<const float*>(mesh->vertices()),
                                    reinterpret_cast<const float*>(mesh->vertices()) + 9 * 3);
    const std::vector<float> tilesBefore(reinterpret_cast<const float*>(tiles->tiles()),
                                         reinterpret_cast<const float*>(tiles->tiles()) + 4 * 12);
    // Negative, past the end, fractional, NaN and huge positions all count as outside.
    const CCPoint outside[] = {{-1, 0}, {3, 0}, {0, 3}, {0.5f, 1}, {NAN, 0}, {1e30f, 1e30f}, {-1e30f, 0}};
    const ccVertex3F junk{7, 7, 7};
    ccQuad3 junkTile;
    junkTile.bl = junkTile.br = junkTile.tl = junkTile.tr = junk;
    for (const CCPoint& p : outside) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        EXPECT_EQ(mesh->vertex(p).x, 0);
        EXPECT_EQ(mesh->originalVertex(p).y, 0);
        mesh->setVertex(p, junk);
        EXPECT_EQ(tiles->tile(p).tr.x, 0);
        EXPECT_EQ(tiles->originalTile(p).tr.y, 0);
        tiles->setTile(p, junkTile);
    }
    // The tiles' last column and row are 1 on a 2 x 2 grid: (2, 0) is outside for tiles, inside for the mesh.
    tiles->setTile(CCPoint(2, 0), junkTile);
    EXPECT_EQ(before, std::vector<float>(reinterpret_cast<const float*>(mesh->vertices()),
                                         reinterpret_cast<const float*>(mesh->vertices()) + 9 * 3));
    EXPECT_EQ(tilesBefore, std::vector<float>(reinterpret_cast<const float*>(tiles->tiles()),
                                              reinterpret_cast<const float*>(tiles->tiles()) + 4 * 12));
}

// ---- drawing through a grid

// A node drawn through an undeformed grid looks as it does drawn directly, and the grid leaves the
// projection, the viewport, the framebuffer and the clear colour as it found them.
TEST_F(GridFixture, AnUndeformedGridDrawsLikeTheNodeItself) {
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        for (bool tiled : {false, true}) {
            SCOPED_TRACE(std::string(projection == kCCDirectorProjection2D ? "2D" : "3D") +
                         (tiled ? " tiles" : " mesh"));
            m_director->setProjection(projection);
            CCScene* scene = CCScene::create();
            CCNode* picture = quadrantPicture();
            // An offset and a rotation make the grid reproduce the node's full transform, not just
            // its position.
            picture->setPosition(CCPoint(6, 10));
            picture->setRotation(20);
            scene->addChild(picture);
            m_director->runWithScene(scene);
            frame();
            const std::vector<uint8_t> direct = framePixels();

            CCGridBase* grid = tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(4, 6)))
                                     : CCGrid3D::create(CCSize(5, 7));
            ASSERT_NE(grid, nullptr);
            scene->setGrid(grid);
            grid->setActive(true);

            kmMat4 projectionBefore;
            kmGLGetMatrix(KM_GL_PROJECTION, &projectionBefore);
            GLint fbo = -1;
            frame();
            const std::vector<uint8_t> gridded = framePixels();
            const int differing = differingPixels(direct, gridded);
            // Edges may round to the neighbouring pixel; nothing else may move.
            EXPECT_LE(differing, static_cast<int>(direct.size() / 4 / 50)) << differing << " pixels differ";
            saveFrame(std::string("grid_undeformed_") +
                      (projection == kCCDirectorProjection2D ? "2d" : "3d") + (tiled ? "_tiles" : "_mesh"));

            // One visit by hand between known states.
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
            GLfloat clearBefore[4] = {0, 0, 0, 0};
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clearBefore);
            glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
            scene->visit();
            GLint fboAfter = -2, viewportAfter[4] = {0, 0, 0, 0};
            GLfloat clear[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);
            glGetIntegerv(GL_VIEWPORT, viewportAfter);
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            // The clear colour is restored before the checks so a failure cannot carry it into
            // later frames.
            glClearColor(clearBefore[0], clearBefore[1], clearBefore[2], clearBefore[3]);
            kmMat4 projectionAfter;
            kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
            EXPECT_EQ(fboAfter, fbo);
            // The viewport must cover the whole frame again after the grid's pass.
            EXPECT_EQ(viewportAfter[2], m_frameWidth);
            EXPECT_EQ(viewportAfter[3], m_frameHeight);
            for (int k = 0; k < 16; ++k)
                EXPECT_FLOAT_EQ(projectionAfter.mat[k], projectionBefore.mat[k]) << k;
            EXPECT_FLOAT_EQ(clear[0], 0.25f);
            EXPECT_FLOAT_EQ(clear[2], 0.75f);
            EXPECT_EQ(m_director->getProjection(), projection);

            // Switched off, the node is drawn directly again.
            grid->setActive(false);
            frame();
            // With the grid switched off the frame must match the direct one exactly.
            EXPECT_EQ(framePixels(), direct);
            // Replacing the scene and drawing once leaves an empty scene for the next case.
            m_director->replaceScene(CCScene::create());
            frame();
        }
    }
}

// A grid holds the program it draws with: purging the shader cache while the grid is active must not free it.
TEST_F(GridFixture, AGridKeepsItsProgramPastAShaderCachePurge) {
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "mesh");
        CCScene* scene = CCScene::create();
        scene->addChild(quadrantPicture());
        m_director->runWithScene(scene);
        frame();
        const std::vector<uint8_t> direct = framePixels();

        CCGridBase* grid = tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(4, 6)))
                                 : CCGrid3D::create(CCSize(5, 7));
        ASSERT_NE(grid, nullptr);
        scene->setGrid(grid);
        grid->setActive(true);
        // The purge happens after activation and before the frame, so the grid's draw must still
        // find its program.
        CCShaderCache::purgeSharedShaderCache();
        frame();
        const std::vector<uint8_t> gridded = framePixels();
        const int differing = differingPixels(direct, gridded);
        EXPECT_LE(differing, static_cast<int>(direct.size() / 4 / 50)) << differing << " pixels differ";
        m_director->replaceScene(CCScene::create());
        frame();
    }
}

// The batch node's and the render texture's own visits take the grid steps too: a finished horizontal flip
// mirrors each of them.
TEST_F(GridFixture, BatchNodeAndRenderTextureAreDrawnThroughTheirGrids) {
    struct Kind {
        const char* name;
        std::function<CCNode*(GridFixture&)> make;
    };
    const Kind kinds[] = {
        {"node", [](GridFixture& f) { return f.halvesPicture(); }},
        {"sprite batch node",
         [](GridFixture& f) {
             CCTexture2D* texture = f.halvesTexture();
             CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
             CCSprite* sprite = CCSprite::createWithTexture(texture);
             sprite->setAnchorPoint(CCPoint(0, 0));
             batch->addChild(sprite);
             return static_cast<CCNode*>(batch);
         }},
        {"render texture",
         [](GridFixture& f) {
             // Drawn once between begin and end, the picture is shown through the render texture's
             // sprite, placed at the window centre so it covers the window.
             CCRenderTexture* texture = CCRenderTexture::create(f.frameWidth(), f.frameHeight());
             texture->setPosition(CCPoint(f.frameWidth() / 2.0f, f.frameHeight() / 2.0f));
             texture->begin();
             CCNode* halves = f.halvesPicture();
             halves->visit();
             texture->end();
             // The texture's sprite shows the picture upside down only in y: left and right are kept.
             return static_cast<CCNode*>(texture);
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        CCScene* scene = CCScene::create();
        CCNode* node = k.make(*this);
        scene->addChild(node);
        m_director->runWithScene(scene);
        frame();
        const int y = m_frameHeight / 2;
        // Before the flip the left edge is red and the right edge blue.
        EXPECT_EQ(pixelAt(8, y), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(m_frameWidth - 8, y), (std::vector<uint8_t>{0, 0, 255, 255}));
        CCFlipX3D* flip = CCFlipX3D::create(1);
        node->runAction(flip);
        frame();
        // frame(2) runs the one-second flip past its end.
        frame(2);
        ASSERT_NE(node->getGrid(), nullptr);
        // The grid stays attached and active once the flip is over, so the mirrored picture
        // remains.
        EXPECT_TRUE(node->getGrid()->isActive());
        EXPECT_EQ(pixelAt(8, y), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(pixelAt(m_frameWidth - 8, y), (std::vector<uint8_t>{255, 0, 0, 255}));
        // The saved frame's name is chosen from the first letter of the case's name.
        saveFrame(std::string("grid_flipped_") + (k.name[0] == 'n'   ? "node"
                                                  : k.name[0] == 's' ? "batch"
                                                                     : "render_texture"));
        m_director->replaceScene(CCScene::create());
        frame();
    }
}

// Where each kind of node lands in its active grid's texture. The grid starts from the identity, so the plain
// node and the nine-slice sprite draw at their place in the parent (an offset parent is not applied), while
// the batch nodes, the scroll view and the render texture apply their ancestors first and stay where they are
// on screen. Without a grid every kind is drawn at its place on screen.
TEST_F(GridFixture, EachKindDrawsIntoItsGridInParentOrOnScreen) {
    // A 12 x 12 red square centred on (16, 20) of the parent, the parent at (28, 44) in the scene.
    const CCPoint centre(16, 20), offset(28, 44);
    const float side = 12;
    // A zero-filled buffer with only red and alpha set to 255 gives a solid red square.
    std::vector<uint8_t> redPixels(static_cast<size_t>(side * side * 4));
    for (size_t i = 0; i < redPixels.size(); i += 4) {
        redPixels[i] = 255;
        redPixels[i + 3] = 255;
    }
    auto red = [&]() {
        CCTexture2D* texture = new CCTexture2D();
        texture->initWithData(redPixels.data(), kCCTexture2DPixelFormat_RGBA8888,
                              static_cast<unsigned int>(side), static_cast<unsigned int>(side),
                              CCSize(side, side));
        texture->autorelease();
        return texture;
    };
    auto redLayer = [&]() {
        CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 255), side, side);
        // Placed with its bottom-left at centre - 6, so the layer's centre is (16, 20).
        layer->setPosition(CCPoint(centre.x - side / 2, centre.y - side / 2));
        return layer;
    };
    struct Kind {
        const char* name;
        bool onScreen;
        std::function<CCNode*()> make;
    };
    const Kind kinds[] = {
        {"node", false,
         [&]() {
             CCNode* node = CCNode::create();
             node->addChild(redLayer());
             return node;
         }},
        {"nine-slice sprite", false,
         [&]() {
             CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(
                 CCSpriteFrame::createWithTexture(red(), CCRect(0, 0, side, side)));
             sprite->setContentSize(CCSize(side, side));
             sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
             sprite->setPosition(centre);
             return static_cast<CCNode*>(sprite);
         }},
        {"sprite batch node", true,
         [&]() {
             CCTexture2D* texture = red();
             CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 1);
             CCSprite* sprite = CCSprite::createWithTexture(texture);
             sprite->setPosition(centre);
             batch->addChild(sprite);
             return static_cast<CCNode*>(batch);
         }},
        {"particle batch node", true,
         [&]() {
             CCTexture2D* texture = red();
             CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 1);
             auto* system = new CCParticleSystemQuad();
             EXPECT_TRUE(system->initWithTotalParticles(1));
             system->autorelease();
             system->setTexture(texture);
             // One particle living 100 seconds, emitted at 10 per second: the 0.2 update below
             // makes two due, but the system holds one.
             system->setLife(100);
             system->setDuration(kCCParticleDurationInfinity);
             system->setEmissionRate(10);
             system->setStartSize(side);
             system->setEndSize(kCCParticleStartSizeEqualToEndSize);
             system->setStartColor(ccColor4F{1, 1, 1, 1});
             system->setEndColor(ccColor4F{1, 1, 1, 1});
             // Grouped, the particle is drawn relative to its system, placed at the square's
             // centre.
             system->setPositionType(kCCPositionTypeGrouped);
             system->setPosition(centre);
             batch->addChild(system);
             system->update(0.2f);
             EXPECT_EQ(system->getParticleCount(), 1u);
             return static_cast<CCNode*>(batch);
         }},
        {"scroll view", true,
         [&]() {
             CCLayer* content = CCLayer::create();
             content->setContentSize(CCSize(40, 40));
             content->addChild(redLayer());
             CCScrollView* view = CCScrollView::create(CCSize(40, 40), content);
             view->setClippingToBounds(false);
             return static_cast<CCNode*>(view);
         }},
        {"render texture", true,
         [&]() {
             CCRenderTexture* texture =
                 CCRenderTexture::create(static_cast<int>(side), static_cast<int>(side));
             // Clearing to opaque red fills the whole 12 x 12 render texture red.
             texture->beginWithClear(1, 0, 0, 1);
             texture->end();
             texture->setPosition(centre);
             return static_cast<CCNode*>(texture);
         }},
    };
    const std::vector<uint8_t> redPixel{255, 0, 0, 255};
    // pixelAt counts rows from the top.
    const int localX = static_cast<int>(centre.x), localY = m_frameHeight - 1 - static_cast<int>(centre.y);
    const int screenX = static_cast<int>(centre.x + offset.x);
    // Worked: the local pixel is (16, H - 21) and the on-screen one (44, H - 65), where H is the
    // frame height.
    const int screenY = m_frameHeight - 1 - static_cast<int>(centre.y + offset.y);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        CCScene* scene = CCScene::create();
        CCNode* parent = CCNode::create();
        parent->setPosition(offset);
        CCNode* node = k.make();
        parent->addChild(node);
        scene->addChild(parent);
        m_director->runWithScene(scene);
        frame();
        // Without a grid every kind shows red only at its place on screen.
        EXPECT_EQ(pixelAt(screenX, screenY), redPixel);
        EXPECT_NE(pixelAt(localX, localY), redPixel);

        CCGridBase* grid = CCGrid3D::create(CCSize(2, 2));
        ASSERT_NE(grid, nullptr);
        node->setGrid(grid);
        grid->setActive(true);
        frame();
        // With the grid each kind shows red at exactly one of the two places, chosen by its
        // onScreen flag.
        EXPECT_EQ(pixelAt(screenX, screenY) == redPixel, k.onScreen);
        EXPECT_EQ(pixelAt(localX, localY) == redPixel, !k.onScreen);
        grid->setActive(false);
        m_director->replaceScene(CCScene::create());
        frame();
    }
}

// ---- grid action life cycle

TEST_F(GridFixture, GridLifecycle) {
    CCNode* node = CCNode::create();
    // Retained because it outlives several actions and pool drains; released at the end.
    node->retain();

    // A new grid on a node without one.
    CCWaves3D* first = CCWaves3D::create(1, CCSize(4, 4), 1, 10);
    first->startWithTarget(node);
    CCGridBase* grid1 = node->getGrid();
    ASSERT_NE(grid1, nullptr);
    EXPECT_NE(dynamic_cast<CCGrid3D*>(grid1), nullptr);
    EXPECT_TRUE(grid1->isActive());
    EXPECT_EQ(grid1->getGridSize().width, 4);
    first->update(0.3f);

    // Replaced: an active grid without reuse gives way to a fresh flat one, and is switched off.
    grid1->retain();
    CCWaves3D* second = CCWaves3D::create(1, CCSize(4, 4), 1, 10);
    second->startWithTarget(node);
    CCGrid3D* grid2 = dynamic_cast<CCGrid3D*>(node->getGrid());
    ASSERT_NE(grid2, nullptr);
    EXPECT_NE(static_cast<CCGridBase*>(grid2), grid1);
    EXPECT_FALSE(grid1->isActive());
    EXPECT_TRUE(grid2->isActive());
    // The fresh grid's originals are flat, though the old grid had been waved.
    EXPECT_EQ(grid2->originalVertex(CCPoint(1, 1)).z, 0);
    grid1->release();

    // Reuse 2: the next two effects of the same size keep the grid and start from the mesh as left.
    second->update(0.3f);
    CCReuseGrid::create(2)->startWithTarget(node);
    EXPECT_EQ(grid2->getReuseGrid(), 2);
    const float leftZ = grid2->vertex(CCPoint(1, 1)).z;
    // The wave left vertex (1, 1) raised, so the reuse checks below are meaningful.
    ASSERT_NE(leftZ, 0);
    for (int run = 0; run < 2; ++run) {
        CCWaves3D::create(1, CCSize(4, 4), 1, 10)->startWithTarget(node);
        EXPECT_EQ(node->getGrid(), grid2);
        // A reused grid takes the mesh as left as its new originals.
        EXPECT_EQ(grid2->originalVertex(CCPoint(1, 1)).z, leftZ);
        // Each start on a reused grid lowers the count: 2, then 1, then 0.
        EXPECT_EQ(grid2->getReuseGrid(), 1 - run);
    }
    CCWaves3D::create(1, CCSize(4, 4), 1, 10)->startWithTarget(node);
    EXPECT_NE(node->getGrid(), grid2) << "the third effect should get a fresh grid";

    // A pending reuse on a grid of another size or kind keeps that grid; the effect's updates stay inside it.
    CCGridBase* kept = node->getGrid();
    // A pending reuse on a 4 x 4 mesh; the 9 x 9 tiled effect that follows must keep it.
    kept->setReuseGrid(3);
    CCShakyTiles3D* tiles = CCShakyTiles3D::create(1, CCSize(9, 9), 3, true);
    tiles->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), kept);
    EXPECT_EQ(kept->getReuseGrid(), 3);
    tiles->update(0.5f);
    // The tiled effect's tile reads on the kept mesh give zeros.
    EXPECT_EQ(tiles->tile(CCPoint(1, 1)).tr.x, 0);
    CCWaves3D* larger = CCWaves3D::create(1, CCSize(9, 9), 1, 10);
    larger->startWithTarget(node);
    // A 9 x 9 wave running on the 4 x 4 mesh still keeps that grid.
    larger->update(0.5f);
    EXPECT_EQ(node->getGrid(), kept);
    kept->setReuseGrid(0);

    // ReuseGrid on an inactive grid changes nothing; StopGrid leaves the grid attached but off.
    CCStopGrid::create()->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), kept);
    EXPECT_FALSE(kept->isActive());
    CCReuseGrid::create(1)->startWithTarget(node);
    EXPECT_EQ(kept->getReuseGrid(), 0);
    CCNode* bare = CCNode::create();
    // On a node without a grid, neither stopping nor reusing creates one.
    CCStopGrid::create()->startWithTarget(bare);
    CCReuseGrid::create(1)->startWithTarget(bare);
    EXPECT_EQ(bare->getGrid(), nullptr);

    // A plain grid action gives no grid and leaves the node's alone.
    CCGridAction* plain = CCGridAction::create(1, CCSize(2, 2));
    EXPECT_EQ(plain->getGrid(), nullptr);
    plain->startWithTarget(bare);
    plain->update(0.5f);
    EXPECT_EQ(bare->getGrid(), nullptr);
    node->release();
}

TEST_F(GridFixture, AmplitudeWrappersDriveTheInnerRate) {
    struct Case {
        const char* name;
        std::function<CCActionInterval*(CCAction*)> wrap;
        float rate;
        std::vector<std::pair<float, float>> timeToRate;
    };
    const Case cases[] = {
        {"accel-deccel rate 1",
         [](CCAction* a) { return CCAccelDeccelAmplitude::create(a, 1); },
         1,
         {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}, {1, 0}}},
        {"accel-deccel rate 2",
         [](CCAction* a) { return CCAccelDeccelAmplitude::create(a, 1); },
         2,
         {{0.25f, 0.25f}}},
        {"accel rate 2",
         [](CCAction* a) { return CCAccelAmplitude::create(a, 1); },
         2,
         {{0, 0}, {0.5f, 0.25f}, {1, 1}}},
        {"deccel rate 3",
         [](CCAction* a) { return CCDeccelAmplitude::create(a, 1); },
         3,
         {{0, 1}, {0.5f, 0.125f}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        CCRipple3D* inner = CCRipple3D::create(1, CCSize(4, 4), CCPoint(32, 48), 40, 1, 10);
        CCActionInterval* wrapper = c.wrap(inner);
        ASSERT_NE(wrapper, nullptr);
        static_cast<CCAccelDeccelAmplitude*>(wrapper)->setRate(c.rate);
        wrapper->startWithTarget(node);
        // Starting the wrapper starts its inner effect, which attaches the grid.
        EXPECT_NE(node->getGrid(), nullptr) << "the inner effect was not started";
        for (auto [t, expected] : c.timeToRate) {
            wrapper->update(t);
            // Each update of the wrapper sets the inner effect's amplitude rate.
            EXPECT_NEAR(inner->getAmplitudeRate(), expected, 1e-6) << "t = " << t;
        }
        // The reverse wraps the reversed inner effect, at rate 1; a copy keeps the class and copies the
        // inner.
        CCActionInterval* reversed = static_cast<CCActionInterval*>(wrapper->reverse());
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), typeid(*wrapper));
        EXPECT_EQ(static_cast<CCAccelDeccelAmplitude*>(reversed)->getRate(), 1.0f);
        CCObject* copy = wrapper->copy()->autorelease();
        EXPECT_EQ(typeid(*copy), typeid(*wrapper));
        CCNode* other = CCNode::create();
        static_cast<CCActionInterval*>(copy)->startWithTarget(other);
        EXPECT_NE(other->getGrid(), nullptr) << "the copy does not run an inner effect";
    }
    // No inner action, or one that is not an interval action: refused.
    ::testing::internal::CaptureStdout();
    // A missing inner action or one that is not an interval action is refused, and the refusal is
    // logged with the "Amplitude action:" prefix.
    EXPECT_EQ(CCAccelDeccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_EQ(CCAccelAmplitude::create(CCStopGrid::create(), 1), nullptr);
    EXPECT_EQ(CCDeccelAmplitude::create(nullptr, 1), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Amplitude action:"), std::string::npos);
}

// Copies and reverses of every grid action keep the class and the behaviour; an effect's reverse plays the
// same object backwards.
TEST_F(GridFixture, CopiesAndReversesKeepTheirBehaviour) {
    CCWaves3D* waves = CCWaves3D::create(2, CCSize(3, 3), 2, 5);
    waves->setAmplitudeRate(0.25f);
    CCActionInterval* reversed = waves->reverse();
    // An effect's reverse is a CCReverseTime around the effect itself.
    auto* reverse = dynamic_cast<CCReverseTime*>(reversed);
    ASSERT_NE(reverse, nullptr);
    CCNode* node = CCNode::create();
    reverse->startWithTarget(node);
    reverse->update(0.25f);
    // The reversal steps this very object at time 0.75.
    EXPECT_NE(waves->getTarget(), nullptr);
    const float z = waves->vertex(CCPoint(1, 1)).z;
    waves->update(0.75f);
    // The reverse at 0.25 and a direct update at 0.75 leave the same z.
    EXPECT_EQ(waves->vertex(CCPoint(1, 1)).z, z);

    const std::vector<std::pair<const char*, CCFiniteTimeAction*>> actions = {
        {"page turn", CCPageTurn3D::create(1, CCSize(3, 3))},
        {"fade TR", CCFadeOutTRTiles::create(1, CCSize(3, 3))},
        {"fade BL", CCFadeOutBLTiles::create(1, CCSize(3, 3))},
        {"fade up", CCFadeOutUpTiles::create(1, CCSize(3, 3))},
        {"fade down", CCFadeOutDownTiles::create(1, CCSize(3, 3))},
        {"flip y", CCFlipY3D::create(1)},
        {"lens", CCLens3D::create(1, CCSize(3, 3), CCPoint(20, 20), 30)},
        {"shuffle", CCShuffleTiles::create(1, CCSize(3, 3), 5)},
        {"split cols", CCSplitCols::create(1, 3)},
        {"stop grid", CCStopGrid::create()},
        {"reuse grid", CCReuseGrid::create(2)},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        // Each copy is autoreleased so the pool frees it.
        CCObject* copy = action->copy()->autorelease();
        EXPECT_EQ(typeid(*copy), typeid(*action));
        EXPECT_EQ(static_cast<CCFiniteTimeAction*>(copy)->getDuration(), action->getDuration());
        // Grid actions' copies must also keep the grid size.
        if (auto* grid = dynamic_cast<CCGridAction*>(action)) {
            EXPECT_EQ(static_cast<CCGridAction*>(copy)->getGridSize().width, grid->getGridSize().width);
            EXPECT_EQ(static_cast<CCGridAction*>(copy)->getGridSize().height, grid->getGridSize().height);
        }
    }
    // The instant grid actions' reverses are copies that do the same.
    CCNode* target = CCNode::create();
    CCWaves3D::create(1, CCSize(2, 2), 1, 1)->startWithTarget(target);
    auto* reuseBack = static_cast<CCActionInstant*>(CCReuseGrid::create(2)->reverse());
    reuseBack->startWithTarget(target);
    // The reverse of a reuse still sets the count to 2 on the active grid.
    EXPECT_EQ(target->getGrid()->getReuseGrid(), 2);
    auto* stopBack = static_cast<CCActionInstant*>(CCStopGrid::create()->reverse());
    stopBack->startWithTarget(target);
    EXPECT_FALSE(target->getGrid()->isActive());
}

}  // namespace
