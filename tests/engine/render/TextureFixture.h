#pragma once

#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

namespace tessera {
class CCTexture2D;
}

namespace tessera::test {

// A GL context with the driver's facts gathered, a 2D projection of the surface in pixels, file utilities
// over a temporary bundle, and every cache purged afterwards.
class TextureTest : public GLContextTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the texture stretched over the whole surface with blending off and returns the surface pixels.
    std::vector<unsigned char> drawFullScreen(CCTexture2D* texture);
    // RGBA of the surface pixel at (x, y) from the top-left, from a buffer drawFullScreen returned.
    std::vector<int> at(const std::vector<unsigned char>& frame, int x, int y) const;

    TempFolder bundle;
    TempFolder writable;
};

// PVR files made in the test. Pixel data follows the header as given.
std::string makePVRv2(unsigned width, unsigned height, unsigned formatByte, unsigned dataLength,
                      const std::string& pixels, unsigned alphaMask = 0xFF000000u);
std::string makePVRv3(unsigned long long pixelFormat, unsigned width, unsigned height, unsigned levels,
                      const std::string& pixels, unsigned flags = 0, const std::string& metadata = "");
// Channel names and bits of a version 3 uncompressed format, e.g. ("rgba", 8, 8, 8, 8).
unsigned long long pvr3Format(const char* channels, int b0, int b1, int b2, int b3);

}  // namespace tessera::test
