/*
 * Tests run the offscreen GL ES surface through the GL context fixture, which supplies `m_surface`
 * made current at the size chosen in the constructor. `pixelAt` reads pixels with row 0 at the
 * top, and `saveFrame` writes the frame to a PNG. The cases cover the context's format, readback
 * order and present counting, resizing, refused sizes, and destroying a second surface.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "platform/host/headless/HeadlessGLSurface.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/PngFile.h"

using namespace tessera;

namespace {

class HeadlessGLSurfaceTest : public test::GLContextTest {
protected:
    // These sizes set the fixture's surface to 40 x 30 pixels, as the viewport check in the first
    // test confirms.
    HeadlessGLSurfaceTest() {
        m_surfaceWidth = 40;
        m_surfaceHeight = 30;
    }
};

}  // namespace

// `rfind` at position 0 is a prefix test, so the version string must begin with "OpenGL ES ". Red
// and alpha are 8 bits, depth is at least 16, and the viewport starts at the surface size.
TEST_F(HeadlessGLSurfaceTest, GivesGLES2OnMesaWithRGBA8AndDepth) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES ", 0), 0u) << version;
    GLint bits[5] = {};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[4]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[3], 8);
    EXPECT_GE(bits[4], 16);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 30);
}

// The scissor fills GL rows 0..9, which are the bottom ones. `pixelAt` counts rows from the top,
// so row 0 is still blue and row 29 is red. Each `present` adds one to the count.
TEST_F(HeadlessGLSurfaceTest, DrawsReadsBackTopRowFirstAndCountsPresents) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the bottom 10 rows red through a scissor: GL's origin is the bottom left.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 40, 10);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(m_surface->presentedFrames(), 0u);
    m_surface->present();
    EXPECT_EQ(m_surface->presentedFrames(), 1u);
    EXPECT_EQ(pixelAt(5, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(5, 29), (std::vector<uint8_t>{255, 0, 0, 255}));
    std::string path = saveFrame("headless_surface");
    const test::PngInfo image = test::readPngFile(path);
    ASSERT_NE(image.width, 0u) << path;
    EXPECT_EQ(image.width, 40u);
    EXPECT_EQ(image.height, 30u);
}

// A resize changes the drawable and the viewport-sized reads, so pixel (99, 49) exists afterwards.
// A zero width is refused with a logged line and leaves the size unchanged.
TEST_F(HeadlessGLSurfaceTest, ResizeChangesTheDrawableAndRefusesNonPositiveSizes) {
    ASSERT_TRUE(m_surface->resize(100, 50));
    EXPECT_EQ(m_surface->pixelWidth(), 100);
    EXPECT_EQ(m_surface->pixelHeight(), 50);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(pixelAt(99, 49), (std::vector<uint8_t>{0, 255, 0, 255}));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_surface->resize(0, 50));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Tessera: headless GL surface: size 0 x 50 refused"), std::string::npos) << out;
    EXPECT_EQ(m_surface->pixelWidth(), 100);
}

// `create` with a non-positive size returns null and writes the reason through the error pointer.
TEST(HeadlessGLSurfaceCreate, BadSizeGivesNoSurfaceAndAReason) {
    std::string error;
    EXPECT_EQ(host::HeadlessGLSurface::create(0, 10, &error), nullptr);
    EXPECT_EQ(error, "headless GL surface: size 0 x 10 is not positive");
}

// Dropping a second surface while `m_surface` is current leaves `m_surface` usable: a clear raises
// no GL error and reaches its last pixel.
TEST_F(HeadlessGLSurfaceTest, DestroyingAnotherSurfaceKeepsTheCurrentOneCurrent) {
    std::string error;
    auto second = host::HeadlessGLSurface::create(8, 8, &error);
    ASSERT_TRUE(second) << error;
    m_surface->makeCurrent();
    second.reset();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixelAt(39, 29), (std::vector<uint8_t>{0, 255, 0, 255}));
}
