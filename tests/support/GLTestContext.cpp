/*
 * Gives each GL test its own headless surface, made in SetUp at `m_surfaceWidth` x
 * `m_surfaceHeight` and released in TearDown. It also reads the surface back, either as a single
 * pixel or as a whole frame written as a PNG through libpng's simplified API. Read failures are
 * reported through gtest, and a fallback value is returned so the test keeps running.
 */
#include "tests/support/GLTestContext.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

#include "engine/base/CCLog.h"

namespace tessera::test {

void GLContextTest::SetUp() {
    std::string error;
    m_surface = host::HeadlessGLSurface::create(m_surfaceWidth, m_surfaceHeight, &error);
    // A fatal failure in SetUp stops gtest from running the test body.
    ASSERT_TRUE(m_surface) << "no GL context for this test: " << error;
}

void GLContextTest::TearDown() { m_surface.reset(); }

std::vector<uint8_t> GLContextTest::pixelAt(int x, int y) {
    std::vector<uint8_t> all;
    if (!m_surface || !m_surface->readPixels(all) || x < 0 || y < 0 || x >= m_surface->pixelWidth() ||
        y >= m_surface->pixelHeight()) {
        ADD_FAILURE() << "cannot read pixel (" << x << ", " << y << ")";
        return {0, 0, 0, 0};
    }
    // Rows are stored one after another at 4 bytes per pixel, so on a 64-wide surface pixel (3, 2)
    // starts at (2 * 64 + 3) * 4 = 524.
    size_t at = (static_cast<size_t>(y) * m_surface->pixelWidth() + x) * 4;
    return {all[at], all[at + 1], all[at + 2], all[at + 3]};
}

std::string GLContextTest::saveFrame(const std::string& name) {
    std::vector<uint8_t> rgba;
    if (!m_surface || !m_surface->readPixels(rgba)) {
        ADD_FAILURE() << "cannot read the frame for " << name;
        return {};
    }
    std::string path = testOutputDir() + "/" + name + ".png";
    EXPECT_TRUE(writeRGBAPng(path, m_surface->pixelWidth(), m_surface->pixelHeight(), rgba)) << path;
    return path;
}

std::string testOutputDir() {
    std::string dir = TESSERA_TEST_OUTPUT_DIR;
    std::error_code ec;
    // The error_code overload keeps a failed create from throwing; the path is returned anyway,
    // and the PNG write then fails and logs.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool writeRGBAPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Bytes beyond width * height * 4 are ignored; fewer bytes than that are refused before libpng
    // reads past the buffer.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        CCLog("PNG %s: %d x %d does not match %zu bytes", path.c_str(), width, height, rgba.size());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A positive row stride of `width * 4` tells libpng the first row in `rgba` is the top row.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), width * 4, nullptr)) {
        CCLog("PNG %s: %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace tessera::test
