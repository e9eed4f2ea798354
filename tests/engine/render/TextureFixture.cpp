/*
 * Provides the fixture for texture tests and builders of PVR files in memory. TextureTest::SetUp
 * points the file utilities at two temporary folders, resets the GL state cache, fixes the
 * process-wide texture settings and loads a projection measured in surface pixels. TearDown purges
 * the shared pool, caches, configuration and file utilities before the GL context goes. Tests draw
 * a texture with drawFullScreen and read single pixels from the returned buffer with at. makePVRv2
 * and makePVRv3 fill a 52-byte header through put32 and append the given bytes, and pvr3Format
 * packs the 64-bit format value that version 3 headers take.
 */
#include "tests/engine/render/TextureFixture.h"

#include <GLES2/gl2.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "platform/CCFileUtilsLinux.h"

namespace tessera::test {

void TextureTest::SetUp() {
    GLContextTest::SetUp();
    // Without a context the GL calls below cannot run, so a fatal failure in the base set-up ends
    // this one too.
    if (HasFatalFailure())
        return;
    // The bundle folder gets a trailing slash and the writable folder does not, each in the form
    // its setter is given here.
    CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
    CCFileUtilsLinux::setWritableFolder(writable.path());
    // Cached GL state from an earlier test's context must not carry over into this context.
    ccGLInvalidateStateCache();
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    // These settings are process-wide and a test may change them, as the premultiplied test does;
    // setting them here on every SetUp keeps one test's change from reaching the next.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    CCTexture2D::setPVRImagesHavePremultipliedAlpha(false);
    glViewport(0, 0, m_surfaceWidth, m_surfaceHeight);
    // The orthographic projection spans 0..width and 0..height with depth -1..1, so one unit of
    // drawing equals one surface pixel and a rectangle of the surface size covers it exactly.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, static_cast<float>(m_surfaceWidth), 0,
                                 static_cast<float>(m_surfaceHeight), -1, 1);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

void TextureTest::TearDown() {
    // Autoreleased objects are released before the shared caches and configuration are purged, and
    // the GL state cache is invalidated while the context still exists, before the base TearDown.
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCConfiguration::purgeConfiguration();
    CCFileUtils::purgeFileUtils();
    ccGLInvalidateStateCache();
    GLContextTest::TearDown();
}

std::vector<unsigned char> TextureTest::drawFullScreen(CCTexture2D* texture) {
    // With blending off the drawn texels replace the transparent black clear rather than mix with
    // it, so the values read back are the texture's own.
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    texture->drawInRect(
        CCRect(0, 0, static_cast<float>(m_surfaceWidth), static_cast<float>(m_surfaceHeight)));
    std::vector<unsigned char> rgba;
    // A failed read is reported but the buffer is still returned; it may then be short, and at
    // returns -1 for every pixel past its end.
    EXPECT_TRUE(m_surface->readPixels(rgba));
    return rgba;
}

std::vector<int> TextureTest::at(const std::vector<unsigned char>& frame, int x, int y) const {
    // Four bytes per pixel, rows of m_surfaceWidth pixels: with a 64-pixel-wide surface, (16, 16)
    // starts at (16 * 64 + 16) * 4 = 4160.
    size_t i = (static_cast<size_t>(y) * m_surfaceWidth + x) * 4;
    // An index whose fourth byte would fall past the buffer gives -1 in all four channels, which
    // no real channel value can equal.
    if (i + 3 >= frame.size())
        return {-1, -1, -1, -1};
    return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
}

namespace {

// Writes v least significant byte first into four existing characters of s; s must already be long
// enough, since indexing does not grow it. For v = 52 the bytes are 52, 0, 0, 0.
void put32(std::string& s, size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Offsets not written here stay zero. dataLength is written as given and is not checked against
// pixels.size(), so tests can build files whose header disagrees with what follows it.
std::string makePVRv2(unsigned width, unsigned height, unsigned formatByte, unsigned dataLength,
                      const std::string& pixels, unsigned alphaMask) {
    std::string h(52, '\0');
    put32(h, 0, 52);
    put32(h, 4, height);
    put32(h, 8, width);
    put32(h, 16, formatByte);
    put32(h, 20, dataLength);
    put32(h, 40, alphaMask);
    put32(h, 44, 0x21525650);
    return h + pixels;
}

// Fields at 32, 36 and 40 are set to 1 and those at 16 and 20 stay zero. The 64-bit format is
// split into two 32-bit words, low word first.
std::string makePVRv3(unsigned long long pixelFormat, unsigned width, unsigned height, unsigned levels,
                      const std::string& pixels, unsigned flags, const std::string& metadata) {
    std::string h(52, '\0');
    put32(h, 0, 0x03525650);
    put32(h, 4, flags);
    put32(h, 8, static_cast<unsigned>(pixelFormat & 0xFFFFFFFFu));
    put32(h, 12, static_cast<unsigned>(pixelFormat >> 32));
    put32(h, 24, height);
    put32(h, 28, width);
    put32(h, 32, 1);
    put32(h, 36, 1);
    put32(h, 40, 1);
    put32(h, 44, levels);
    put32(h, 48, static_cast<unsigned>(metadata.size()));
    // The metadata, whose length goes in the last header field, sits between the header and the
    // pixel data.
    return h + metadata + pixels;
}

// Channel names fill the low 32 bits, character i in byte i, stopping at the end of the string or
// after four; bit counts fill the high 32 bits in the same order. ("rgb", 5, 6, 5, 0) gives names
// 'r' | 'g' << 8 | 'b' << 16 and bits 5 | 6 << 8 | 5 << 16 above them.
unsigned long long pvr3Format(const char* channels, int b0, int b1, int b2, int b3) {
    unsigned long long names = 0;
    for (int i = 0; i < 4 && channels[i]; ++i)
        names |= static_cast<unsigned long long>(channels[i]) << (8 * i);
    unsigned long long bits = static_cast<unsigned>(b0) | (static_cast<unsigned>(b1) << 8) |
                              (static_cast<unsigned>(b2) << 16) | (static_cast<unsigned>(b3) << 24);
    return (bits << 32) | names;
}

}  // namespace tessera::test
