#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/actions/CCPointArray.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;

namespace {

using Pixel = std::vector<uint8_t>;
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kWhite = {255, 255, 255, 255};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};

// Projection maps GL units one to one onto the 64 x 64 surface, origin at the bottom left; so the centre of
// the pixel in column x, row y from the bottom is (x + 0.5, y + 0.5).
class DrawingPrimitivesTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        ccGLInvalidateStateCache();
        pixelProjection();
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccDrawColor4F(1, 1, 1, 1);
        ccPointSize(1);
    }
    // The state cache's reset also drops the matrix stacks.
    static void pixelProjection() {
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }
    void TearDown() override {
        ccDrawFree();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
        CCPoolManager::purgePoolManager();
        test::GLContextTest::TearDown();
    }
    // The pixel in column x, row y counted from the bottom (GL's way), as the primitives place it.
    Pixel at(int x, int y) {
        glFinish();
        return pixelAt(x, 63 - y);
    }
    static CCPoint c(int x, int y) { return CCPoint(x + 0.5f, y + 0.5f); }
};

}  // namespace

TEST_F(DrawingPrimitivesTest, LineRectAndPolygonsLightTheirPixelsOnly) {
    unsigned int draws = g_uNumberOfDraws;
    ccDrawLine(c(2, 2), c(20, 2));
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(at(10, 2), kWhite);
    EXPECT_EQ(at(10, 3), kBlack);
    EXPECT_EQ(at(25, 2), kBlack);

    ccDrawColor4F(1, 0, 0, 1);
    ccDrawRect(c(30, 30), c(50, 50));
    EXPECT_EQ(g_uNumberOfDraws, draws + 5) << "an outline is four lines";
    for (auto [x, y] : {std::pair{40, 30}, {50, 40}, {40, 50}, {30, 40}})
        EXPECT_EQ(at(x, y), kRed) << x << "," << y;
    EXPECT_EQ(at(40, 40), kBlack) << "an outline leaves the inside";

    // An open triangle leaves out the closing edge; a closed one draws it.
    CCPoint tri[3] = {c(2, 10), c(20, 10), c(2, 28)};
    ccDrawColor4F(0, 1, 0, 1);
    ccDrawPoly(tri, 3, false);
    EXPECT_EQ(at(10, 10), kGreen);
    EXPECT_EQ(at(2, 20), kBlack);
    ccDrawPoly(tri, 3, true);
    EXPECT_EQ(at(2, 20), kGreen);
    EXPECT_EQ(at(6, 14), kBlack);

    ccDrawSolidPoly(tri, 3, ccc4f(0, 0, 1, 1));
    EXPECT_EQ(at(6, 14), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(18, 26), kBlack) << "outside the hypotenuse";
}

TEST_F(DrawingPrimitivesTest, SolidRectUsesItsOwnColourAndLeavesTheDrawColour) {
    ccDrawColor4F(0, 1, 0, 1);
    ccDrawSolidRect(CCPoint(10, 10), CCPoint(30, 20), ccc4f(1, 0, 0, 1));
    EXPECT_EQ(at(20, 15), kRed);
    EXPECT_EQ(at(20, 25), kBlack);
    EXPECT_EQ(at(35, 15), kBlack);
    ccDrawLine(c(5, 40), c(40, 40));
    EXPECT_EQ(at(20, 40), kGreen);
}

TEST_F(DrawingPrimitivesTest, ColourFromBytesIsEachByteOver255) {
    ccDrawColor4B(255, 0, 0, 128);
    ccDrawLine(c(0, 5), c(30, 5));
    EXPECT_EQ(at(10, 5), (Pixel{255, 0, 0, 128}));
    CCGLProgram* p = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    GLfloat colour[4] = {};
    glGetUniformfv(p->getProgram(), glGetUniformLocation(p->getProgram(), "u_color"), colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[3], 128.0f / 255.0f);
}

TEST_F(DrawingPrimitivesTest, PointSizeIsScaledByTheContentScaleFactor) {
    CCDirector::sharedDirector()->setContentScaleFactor(2);
    ccPointSize(3);
    ccDrawPoint(CCPoint(20, 20));
    // Six pixels wide around (20, 20): columns 17 to 22.
    EXPECT_EQ(at(17, 20), kWhite);
    EXPECT_EQ(at(22, 22), kWhite);
    EXPECT_EQ(at(16, 20), kBlack);
    EXPECT_EQ(at(23, 20), kBlack);
    EXPECT_EQ(at(20, 23), kBlack);

    CCPoint pts[2] = {CCPoint(40, 40), CCPoint(50, 10)};
    unsigned int draws = g_uNumberOfDraws;
    ccDrawPoints(pts, 2);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(at(42, 42), kWhite);
    EXPECT_EQ(at(48, 8), kWhite);
}

TEST_F(DrawingPrimitivesTest, CircleDiamondClosesAndOptionallyReachesTheCentre) {
    // Four segments from angle 0: the vertices right, top, left, bottom, right again.
    ccDrawCircle(c(16, 32), 12, 0, 4, false, 1, 1);
    EXPECT_EQ(at(22, 38), kWhite) << "edge right-top";
    EXPECT_EQ(at(22, 26), kWhite) << "closing edge bottom-right";
    EXPECT_EQ(at(22, 32), kBlack) << "no line to the centre";

    ccDrawCircle(c(46, 32), 12, 0, 4, true, 1, 1);
    EXPECT_EQ(at(52, 32), kWhite) << "line from the last vertex to the centre";
    EXPECT_EQ(at(46, 38), kBlack);

    // Scales stretch the shape: a flat diamond reaches x + 15 but not y + 12.
    glClear(GL_COLOR_BUFFER_BIT);
    ccDrawCircle(c(32, 32), 10, 0, 4, false, 1.5f, 0.5f);
    EXPECT_EQ(at(32, 37), kWhite);
    EXPECT_EQ(at(32, 42), kBlack);
}

TEST_F(DrawingPrimitivesTest, BezierCurvesEndAtTheirDestination) {
    // One segment is the straight line, whatever the control point.
    ccDrawQuadBezier(c(4, 10), c(30, 60), c(60, 10), 1);
    EXPECT_EQ(at(30, 10), kWhite);
    EXPECT_EQ(at(30, 30), kBlack);

    glClear(GL_COLOR_BUFFER_BIT);
    // Many segments bend toward the control point: the middle of the curve is at y = 10 + 50 / 2.
    ccDrawQuadBezier(c(4, 10), c(32, 60), c(60, 10), 64);
    EXPECT_EQ(at(32, 10), kBlack);
    bool litNearPeak = false;
    for (int y = 33; y <= 36; ++y)
        litNearPeak = litNearPeak || at(32, y) == kWhite;
    EXPECT_TRUE(litNearPeak);

    glClear(GL_COLOR_BUFFER_BIT);
    ccDrawCubicBezier(c(4, 4), c(4, 60), c(60, 60), c(60, 4), 1);
    EXPECT_EQ(at(30, 4), kWhite);
    ccDrawCubicBezier(c(4, 4), c(4, 60), c(60, 60), c(60, 4), 64);
    // Symmetric curve: its middle is at 4 + 0.75 x 56 = 46.
    bool litNearMiddle = false;
    for (int y = 44; y <= 48; ++y)
        litNearMiddle = litNearMiddle || at(32, y) == kWhite;
    EXPECT_TRUE(litNearMiddle);
}

TEST_F(DrawingPrimitivesTest, NothingToDrawIssuesNoDraw) {
    unsigned int draws = g_uNumberOfDraws;
    ccDrawPoints(nullptr, 3);
    ccDrawPoly(nullptr, 3, true);
    CCPoint one[1] = {c(1, 1)};
    ccDrawSolidPoly(one, 0, ccc4f(1, 1, 1, 1));
    ccDrawCircle(c(32, 32), 10, 0, 0, true, 1, 1);
    ccDrawQuadBezier(c(0, 0), c(1, 1), c(2, 2), 0);
    ccDrawCubicBezier(c(0, 0), c(1, 1), c(2, 2), c(3, 3), 0);
    EXPECT_EQ(g_uNumberOfDraws, draws);
    EXPECT_EQ(at(32, 32), kBlack);
}

TEST_F(DrawingPrimitivesTest, DrawsAgainAfterFreeWithANewCacheAndKeepsTheColour) {
    ccDrawColor4F(0, 1, 0, 1);
    ccDrawLine(c(0, 5), c(30, 5));
    ccDrawFree();
    CCShaderCache::purgeSharedShaderCache();
    ccGLInvalidateStateCache();
    CCPoolManager::sharedPoolManager()->pop();
    pixelProjection();
    ccDrawLine(c(0, 9), c(30, 9));
    EXPECT_EQ(at(10, 9), kGreen);
}

TEST_F(DrawingPrimitivesTest, FollowsTheModelViewMatrix) {
    kmGLPushMatrix();
    kmGLTranslatef(20, 30, 0);
    ccDrawSolidRect(CCPoint(0, 0), CCPoint(4, 4), ccc4f(1, 0, 0, 1));
    kmGLPopMatrix();
    EXPECT_EQ(at(22, 32), kRed);
    EXPECT_EQ(at(2, 2), kBlack);
}

TEST_F(DrawingPrimitivesTest, OneFrameOfEveryPrimitive) {
    ccDrawColor4F(1, 1, 0, 1);
    ccDrawRect(c(1, 1), c(62, 62));
    ccDrawSolidRect(CCPoint(4, 4), CCPoint(20, 14), ccc4f(0, 0, 1, 1));
    ccDrawColor4F(0, 1, 1, 1);
    ccDrawCircle(c(44, 44), 14, 0, 24, true, 1, 1);
    ccDrawColor4F(1, 0, 1, 1);
    ccDrawQuadBezier(c(4, 30), c(16, 60), c(28, 30), 16);
    ccDrawCubicBezier(c(30, 4), c(34, 30), c(56, -10), c(60, 20), 24);
    CCPoint star[5] = {c(8, 20), c(12, 28), c(16, 20), c(6, 25), c(18, 25)};
    ccDrawColor4F(1, 1, 1, 1);
    ccDrawPoly(star, 5, true);
    ccPointSize(4);
    ccDrawPoint(c(44, 44));
    std::string path = saveFrame("drawing_primitives");
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(at(10, 8), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(44, 44), kWhite);
}

namespace {

CCPointArray* pointsOf(std::initializer_list<CCPoint> points) {
    CCPointArray* array = CCPointArray::create(static_cast<unsigned int>(points.size()));
    for (const CCPoint& p : points)
        array->addControlPoint(p);
    return array;
}

std::vector<uint8_t> wholeFrame() {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    glFinish();
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace

TEST_F(DrawingPrimitivesTest, SplinesPassThroughTheirPointsInOneDrawAndNothingDrawsNothing) {
    CCPointArray* arch = pointsOf({c(8, 8), c(32, 56), c(56, 8)});
    const unsigned int before = g_uNumberOfDraws;
    ccDrawCatmullRom(arch, 60);
    EXPECT_EQ(g_uNumberOfDraws, before + 1);
    // A line strip leaves its very last pixel unlit; the curve's end is beside it.
    EXPECT_EQ(at(8, 8), kWhite);
    EXPECT_EQ(at(32, 56), kWhite);
    bool nearEnd = false;
    for (int x = 54; x <= 56; ++x)
        for (int y = 8; y <= 10; ++y)
            nearEnd = nearEnd || at(x, y) == kWhite;
    EXPECT_TRUE(nearEnd);
    EXPECT_EQ(at(32, 8), kBlack) << "a curve, not the chord";
    EXPECT_EQ(at(32, 30), kBlack) << "nothing inside the arch";
    saveFrame("catmull_rom_arch");

    // Catmull-Rom is the cardinal spline of tension 0.5; tension 0 bends further, so its frame differs.
    std::vector<uint8_t> catmullRom = wholeFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    ccDrawCardinalSpline(arch, 0.5f, 60);
    EXPECT_EQ(wholeFrame(), catmullRom);
    glClear(GL_COLOR_BUFFER_BIT);
    ccDrawCardinalSpline(arch, 0.0f, 60);
    EXPECT_NE(wholeFrame(), catmullRom);

    // Nothing to draw: no draw.
    const unsigned int draws = g_uNumberOfDraws;
    ccDrawCatmullRom(nullptr, 8);
    ccDrawCatmullRom(CCPointArray::create(4), 8);
    ccDrawCardinalSpline(pointsOf({c(1, 1), c(9, 9)}), 0.5f, 0);
    EXPECT_EQ(g_uNumberOfDraws, draws);
}

TEST_F(DrawingPrimitivesTest, SplineStartsTowardItsSecondPointNotFromTheLastOne) {
    // A loose spline (tension -3) whose last point lies far below and right: were the first segment to
    // borrow the last point as its predecessor, it would swing out left of its start, to x near 0.
    ccDrawCardinalSpline(pointsOf({c(8, 40), c(32, 40), c(60, 4)}), -3.0f, 60);
    EXPECT_EQ(at(32, 40), kWhite) << "through the second point";
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(at(x, y), kBlack) << x << ", " << y;
}
