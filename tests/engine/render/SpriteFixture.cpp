/*
 * Implements the sprite test fixture and its helpers. SetUp pushes an autorelease pool and fixes
 * the content scale at 1, so texture sizes in points equal pixels, and TearDown purges the
 * animation and sprite frame caches before the texture fixture's own teardown. makeTexture and
 * writePng turn a per-pixel function into a straight-alpha GL texture or a PNG in the bundle.
 * render, pixel, str and near let tests draw a node and compare the resulting frame.
 */
#include "tests/engine/render/SpriteFixture.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/engine/render/ImageFixtures.h"

namespace tessera::test {

ccColor4B quadrants(int x, int y, int width, int height) {
    // Halves use integer division, so for width 64 columns 32 and up are right; for example (32,
    // 0) is top-right and green.
    bool right = x >= width / 2;
    bool bottom = y >= height / 2;
    if (!bottom)
        return right ? ccColor4B{0, 255, 0, 255} : ccColor4B{255, 0, 0, 255};
    return right ? ccColor4B{255, 255, 255, 255} : ccColor4B{0, 0, 255, 255};
}

void SpriteTest::SetUp() {
    TextureTest::SetUp();
    if (HasFatalFailure())
        return;
    CCPoolManager::sharedPoolManager()->push();
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
}

void SpriteTest::TearDown() {
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // Reset again so a test that changed the scale does not leak it into the next one.
    CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
    TextureTest::TearDown();
}

CCTexture2D* SpriteTest::makeTexture(int width, int height, const PixelFn& pixel) {
    // Row-major from the top, four bytes per texel; the size_t cast keeps width * height * 4 out
    // of int arithmetic.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ccColor4B c = pixel(x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto* texture = new CCTexture2D();
    // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, width, height,
                                      CCSize(static_cast<float>(width), static_cast<float>(height))));
    // Exact texels: the tests compare pixels at texel boundaries.
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

void SpriteTest::writePng(const std::string& name, int width, int height, const PixelFn& pixel) {
    Bytes samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ccColor4B c = pixel(x, y);
            samples.insert(samples.end(), {c.r, c.g, c.b, c.a});
        }
    // PNG colour type 6 with 8-bit samples is RGBA, matching the four bytes written per pixel.
    Bytes png = makePng({static_cast<unsigned>(width), static_cast<unsigned>(height), 6, 8, samples, {}, {}});
    bundle.writeScrambled(name, std::string(png.begin(), png.end()));
}

std::vector<unsigned char> SpriteTest::render(CCNode* node) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    std::vector<unsigned char> rgba;
    // A failed read is reported and whatever was read is still returned.
    EXPECT_TRUE(m_surface->readPixels(rgba));
    return rgba;
}

ccColor4B SpriteTest::pixel(const std::vector<unsigned char>& frame, int x, int y) const {
    std::vector<int> p = at(frame, x, y);
    return ccColor4B{static_cast<GLubyte>(p[0]), static_cast<GLubyte>(p[1]), static_cast<GLubyte>(p[2]),
                     static_cast<GLubyte>(p[3])};
}

std::string SpriteTest::str(const ccColor4B& c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
    return text;
}

bool SpriteTest::near(const ccColor4B& a, const ccColor4B& b, int tolerance) {
    // For example, with the default tolerance of 2, (10, 10, 10, 255) and (12, 9, 10, 255) count
    // as near.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace tessera::test
