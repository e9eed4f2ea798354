#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ccTypes.h"
#include "tests/engine/render/TextureFixture.h"

namespace tessera {
class CCNode;
class CCTexture2D;
}  // namespace tessera

namespace tessera::test {

using PixelFn = std::function<ccColor4B(int x, int y)>;

// Four opaque quadrants, rows from the top: red top-left, green top-right, blue bottom-left, white
// bottom-right.
ccColor4B quadrants(int x, int y, int width, int height);

// A texture test that also cleans up the sprite caches and the director, and draws nodes onto a cleared
// surface with the 2D projection in pixels.
class SpriteTest : public TextureTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An RGBA8888 texture straight from pixels (not premultiplied). Autoreleased.
    CCTexture2D* makeTexture(int width, int height, const PixelFn& pixel);
    // The same pixels written as a scrambled PNG in the bundle, so the texture cache loads it
    // (premultiplied).
    void writePng(const std::string& name, int width, int height, const PixelFn& pixel);
    // Clears to opaque black, visits the node with blending state reset and returns the frame (rows from
    // top).
    std::vector<unsigned char> render(CCNode* node);
    // RGBA at (x, y) from the top-left of a frame render returned.
    ccColor4B pixel(const std::vector<unsigned char>& frame, int x, int y) const;
    // "(r, g, b, a)"
    static std::string str(const ccColor4B& c);
    // Each channel within `tolerance`.
    static bool near(const ccColor4B& a, const ccColor4B& b, int tolerance = 2);
};

}  // namespace tessera::test
