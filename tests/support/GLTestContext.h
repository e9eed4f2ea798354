#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/HeadlessGLSurface.h"

namespace tessera::test {

// A test with a current headless GL ES 2.0 context (Mesa EGL). When no context can be made the test
// fails with the reason; it never skips.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Size of the surface SetUp makes; override in a subclass constructor.
    int m_surfaceWidth = 64;
    int m_surfaceHeight = 64;
    std::unique_ptr<host::HeadlessGLSurface> m_surface;

    // RGBA of one pixel, x from the left and y from the top of the picture.
    std::vector<uint8_t> pixelAt(int x, int y);
    // Writes the surface to a PNG under the test output folder and returns its path.
    std::string saveFrame(const std::string& name);
};

// Writes RGBA rows (top first) as an 8-bit RGBA PNG. False with a log line when the file cannot be written.
bool writeRGBAPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Folder for files tests write (frames): TESSERA_TEST_OUTPUT_DIR, created on demand.
std::string testOutputDir();

}  // namespace tessera::test
