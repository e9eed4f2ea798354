#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/actions/CCPointArray.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;

namespace {

using Pixel = std::vector<uint8_t>;
const Pixel kBlack = {0, 0, 0, 255};
const Pixel kWhite = {255, 255, 255, 255};
const Pixel kRed = {255, 0, 0, 255};
const Pixel kGreen = {0, 255, 0, 255};

// Drawing functions called from Lua onto a 64 x 64 surface whose GL units are its pixels, origin at the
// bottom left: the centre of the pixel in column x, row y from the bottom is (x + 0.5, y + 0.5).
class DrawingBindingsTest : public test::LuaEngineTestOn<test::GLContextTest> {
protected:
    void SetUp() override {
        LuaEngineTestOn::SetUp();
        ccGLInvalidateStateCache();
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ok("function c(x, y) return ccp(x + 0.5, y + 0.5) end ccDrawColor4F(1, 1, 1, 1) ccPointSize(1)");
    }
    void TearDown() override {
        ccDrawFree();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
        LuaEngineTestOn::TearDown();
    }
    Pixel at(int x, int y) {
        glFinish();
        return pixelAt(x, 63 - y);
    }
    void clear() { glClear(GL_COLOR_BUFFER_BIT); }
    static std::string firstLine(const std::string& error) { return error.substr(0, error.find('\n')); }
};

TEST_F(DrawingBindingsTest, ShapesLightTheirPixels) {
    struct Case {
        const char* code;
        int litX, litY;    // a pixel the shape covers
        int darkX, darkY;  // one it leaves alone
    } cases[] = {
        {"ccDrawPoint(c(5, 5))", 5, 5, 6, 5},
        {"ccDrawPoints(c(7, 3), 1)", 7, 3, 8, 3},
        {"ccDrawLine(c(2, 10), c(40, 10))", 20, 10, 20, 12},
        {"ccDrawRect(c(10, 10), c(30, 30))", 10, 20, 20, 20},
        {"ccDrawSolidRect(ccp(10, 10), ccp(30, 30), ccc4f(1, 1, 1, 1))", 20, 20, 40, 20},
        {"ccDrawQuadBezier(c(0, 20), c(30, 20), c(60, 20), 8)", 30, 20, 30, 25},
        {"ccDrawCubicBezier(c(0, 40), c(20, 40), c(40, 40), c(60, 40), 8)", 30, 40, 30, 45},
        // Five arguments: both scales 1, a circle of radius 10 through (42, 32).
        {"ccDrawCircle(c(32, 32), 10, 0, 64, false)", 42, 32, 32, 32},
        // Seven: the given scales stretch it to an ellipse 20 wide through (52, 32).
        {"ccDrawCircle(c(32, 32), 10, 0, 64, false, 2, 1)", 52, 32, 42, 32},
        // The line to the centre reaches the centre.
        {"ccDrawCircle(c(32, 32), 10, 0, 64, true)", 36, 32, 32, 36},
    };
    for (const Case& c : cases) {
        clear();
        ok(c.code);
        EXPECT_EQ(at(c.litX, c.litY), kWhite) << c.code;
        EXPECT_EQ(at(c.darkX, c.darkY), kBlack) << c.code;
    }
    saveFrame("lua_circle_to_centre");
}

TEST_F(DrawingBindingsTest, ColoursAndSizes) {
    ok("ccDrawColor4B(255, 0, 0, 255) ccDrawLine(c(0, 1), c(63, 1))");
    EXPECT_EQ(at(30, 1), kRed);
    // Bytes take the low eight bits of the number: 256 + 255 is 255.
    ok("ccDrawColor4B(0, 511, 0, 255) ccDrawLine(c(0, 2), c(63, 2))");
    EXPECT_EQ(at(30, 2), kGreen);
    ok("ccDrawColor4F(0.5, 0.5, 0.5, 1) ccDrawLine(c(0, 3), c(63, 3))");
    Pixel grey = at(30, 3);
    EXPECT_NEAR(grey[0], 128, 1);
    EXPECT_NEAR(grey[1], 128, 1);
    // A solid rectangle keeps its own colour and leaves the drawing colour as it was.
    ok("ccDrawSolidRect(ccp(0, 10), ccp(5, 15), ccc4f(0, 1, 0, 1)) ccDrawLine(c(10, 12), c(20, 12))");
    EXPECT_EQ(at(2, 12), kGreen);
    EXPECT_NEAR(at(15, 12)[0], 128, 1);
    ok("CCDirector:sharedDirector():setContentScaleFactor(1) ccDrawColor4F(1, 1, 1, 1) ccPointSize(5) "
       "ccDrawPoint(c(40, 40))");
    EXPECT_EQ(at(42, 40), kWhite);
    EXPECT_EQ(at(44, 40), kBlack);
    ok("ccDrawSolidPoly(ccp(50, 50), 1, ccc4f(1, 0, 0, 1))");
}

TEST_F(DrawingBindingsTest, SplinesThroughAPointArray) {
    CCPointArray* points = CCPointArray::create(3);
    points->addControlPoint(CCPoint(4.5f, 20.5f));
    points->addControlPoint(CCPoint(30.5f, 20.5f));
    points->addControlPoint(CCPoint(60.5f, 20.5f));
    stack->pushCCObject(points, "CCPointArray");
    lua_setglobal(L, "points");
    ok("ccDrawCatmullRom(points, 30)");
    EXPECT_EQ(at(20, 20), kWhite);
    EXPECT_EQ(at(20, 24), kBlack);
    clear();
    ok("ccDrawCardinalSpline(points, 1, 30)");
    EXPECT_EQ(at(45, 20), kWhite);
    // Nothing to draw: no array, an empty one, no segments.
    stack->pushCCObject(CCPointArray::create(1), "CCPointArray");
    lua_setglobal(L, "empty");
    clear();
    ok("ccDrawCatmullRom(nil, 4) ccDrawCardinalSpline(empty, 0.5, 4) ccDrawCatmullRom(points, 0)");
    EXPECT_EQ(at(20, 20), kBlack);
    ok("points = nil empty = nil");
}

TEST_F(DrawingBindingsTest, BadArgumentsRaiseTheBindingsErrors) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"ccDrawPoint(nil)", "error in function 'ccDrawPoint'."},
        {"ccDrawLine(ccp(0, 0))", "error in function 'ccDrawLine'."},
        {"ccDrawCircle(ccp(1, 1), 1, 0, 4)", "error in function 'ccDrawCircle'."},
        {"ccDrawCircle(ccp(1, 1), 1, 0, 4, false, 1, 1, 1)", "error in function 'ccDrawCircle'."},
        {"ccDrawSolidRect(ccp(0, 0), ccp(1, 1), nil)", "error in function 'ccDrawSolidRect'."},
        {"ccDrawColor4F(1, 1, 1)", "error in function 'ccDrawColor4F'."},
        {"ccDrawCatmullRom(ccp(1, 1), 4)", "error in function 'ccDrawCatmullRom'."},
        // One record holds one point: a larger count would read past it.
        {"ccDrawPoints(ccp(1, 1), 2)", "more points than the one record given in function 'ccDrawPoints'"},
        {"ccDrawPoly(ccp(1, 1), 3, true)", "more points than the one record given in function 'ccDrawPoly'"},
        {"ccDrawSolidPoly(ccp(1, 1), 4, ccc4f(1, 1, 1, 1))",
         "more points than the one record given in function 'ccDrawSolidPoly'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstLine(errorOf(c.code)), c.error) << c.code;
    // nil points with any count draw nothing.
    ok("ccDrawPoints(nil, 0) ccDrawPoly(nil, 0, false) ccDrawSolidPoly(nil, 0, ccc4f(1, 1, 1, 1))");
    EXPECT_EQ(at(1, 1), kBlack);
}

}  // namespace
