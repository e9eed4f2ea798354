/*
 * Drives the texture and texture-cache bindings from Lua on a real GL context, using one scrambled
 * 4 x 2 opaque red PNG whose path is the `red` global. Tests load it through the shared cache,
 * read its size, format and parameters, check which raw-memory calls scripts may make, and draw it
 * to read pixels back. TearDown purges the shared texture cache so each test loads the file anew.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLFunctions.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// Textures from Lua, on a real GL context. `red` is the path of a 4 x 2 opaque red PNG.
class TextureBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        std::vector<uint8_t> rgba(4 * 2 * 4);
        // Every pixel gets red 255 and alpha 255; green and blue stay 0.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 255;
            rgba[i + 3] = 255;
        }
        // Image files are stored scrambled, as the engine's descrambling read expects.
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 4, 2, rgba));
        redPath = folder.writeScrambled("red.png", folder.read("plain.png"));
        setString("red", redPath);
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        CCTextureCache::purgeSharedTextureCache();
    }
    test::TempFolder folder;
    std::string redPath;
};

TEST_F(TextureBindingsTest, TexturesLoadThroughTheCacheAndDescribeThemselves) {
    ok("cache = CCTextureCache:sharedTextureCache() t = cache:addImage(red)");
    // A second addImage and a key lookup return the same object, not a new texture.
    EXPECT_EQ(text("rawequal(cache:addImage(red), t) and rawequal(cache:textureForKey(red), t)"), "true");
    // Both sizes are packed into one number: 4 * 10 + 2 = 42.
    EXPECT_EQ(number("t:getPixelsWide() * 10 + t:getPixelsHigh()"), 42);
    // Content width 4 plus pixel height 2 gives 6, so content size equals pixel size.
    EXPECT_EQ(number("t:getContentSize().width + t:getContentSizeInPixels().height"), 6);
    EXPECT_GT(number("t:getName()"), 0);
    EXPECT_EQ(number("t:getPixelFormat()"), 0);
    EXPECT_EQ(text("t:stringForFormat()"), "RGBA8888");
    EXPECT_EQ(number("t:bitsPerPixelForFormat()"), 32);
    EXPECT_EQ(number("t:bitsPerPixelForFormat(kCCTexture2DPixelFormat_RGB888)"), 32);
    // A format number with no entry gives the largest 32-bit unsigned value.
    EXPECT_EQ(number("t:bitsPerPixelForFormat(10)"), 4294967295.0);
    EXPECT_EQ(number("t:getMaxS()"), 1);
    ok("t:setMaxS(0.5) t:setMaxT(0.25)");
    EXPECT_EQ(number("t:getMaxS() + t:getMaxT()"), 0.75);
    EXPECT_EQ(text("t:hasMipmaps()"), "false");
    ok("t:generateMipmap() t:setAntiAliasTexParameters() t:setAliasTexParameters()");
    EXPECT_EQ(text("t:hasMipmaps()"), "true");
    // Missing files and keys yield nil, not an error.
    EXPECT_EQ(text("cache:addImage('missing.png')"), "nil");
    EXPECT_EQ(text("cache:addPVRImage('missing.pvr')"), "nil");
    EXPECT_EQ(text("cache:textureForKey('missing.png')"), "nil");
    ok("CCTextureCache:reloadAllTextures() cache:dumpCachedTextureInfo()");
    // After reloading, the key still maps to the same object.
    EXPECT_EQ(text("rawequal(cache:textureForKey(red), t)"), "true");
    ok("cache:removeTextureForKey(red)");
    EXPECT_EQ(text("cache:textureForKey(red)"), "nil");
    // Each of these calls accepts a nil argument without raising.
    ok("cache:removeTexture(nil) cache:removeUnusedTextures() cache:removeAllTextures() "
       "cache:addUIImage(nil, 'x')");
}

TEST_F(TextureBindingsTest, TheDefaultAlphaFormatAppliesToTexturesMadeAfterwards) {
    ok("CCTexture2D:setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444)");
    EXPECT_EQ(number("CCTexture2D:defaultAlphaPixelFormat()"), 6);
    ok("t = CCTextureCache:sharedTextureCache():addImage(red)");
    EXPECT_EQ(text("t:stringForFormat()"), "RGBA4444");
    EXPECT_EQ(number("t:bitsPerPixelForFormat()"), 16);
    // The default format is shared by all later textures, so it is set back here.
    ok("CCTexture2D:setDefaultAlphaPixelFormat(kTexture2DPixelFormat_Default)");
    EXPECT_EQ(number("CCTexture2D:defaultAlphaPixelFormat()"), 0);
}

TEST_F(TextureBindingsTest, TexParamsRecordsAndTheirFields) {
    ok("p = ccTexParams:new() q = ccTexParams() r = ccTexParams:new_local()");
    // All three ways of creating the record start with every field at 0.
    EXPECT_EQ(number("p.minFilter + p.magFilter + p.wrapS + p.wrapT + q.wrapS + r.wrapT"), 0);
    // A numeric string and a fractional number are both stored as the integer 33071.
    ok("q.wrapS = '33071' q.wrapT = 33071.9 q.minFilter = 9728 q.magFilter = 9728");
    EXPECT_EQ(number("q.wrapS + q.wrapT"), 2 * 33071);
    EXPECT_EQ(errorOf("q.wrapS = 'clamp'"), "invalid type in variable assignment.");
    // The raw field getter is called with a nil self and must refuse it.
    EXPECT_EQ(errorOf("rawget(ccTexParams, '.get').wrapS(nil)"),
              "invalid 'self' in accessing variable 'wrapS'");
    ok("t = CCTextureCache:sharedTextureCache():addImage(red) t:setTexParameters(q) t:setTexParameters(nil)");
    // Passing `q` to the texture did not change `p`.
    EXPECT_EQ(number("p.minFilter"), 0);
}

TEST_F(TextureBindingsTest, RawMemoryCallsFromScriptsAreRefused) {
    ok("t = CCTextureCache:sharedTextureCache():addImage(red)");
    // Nil is the one value releaseData accepts, and keepData with nil returns nil.
    ok("t:releaseData(nil)");
    EXPECT_EQ(text("t:keepData(nil, 4)"), "nil");
    EXPECT_EQ(errorOf("t:releaseData(ccTexParams())"),
              "releaseData: a script cannot free memory; only nil is accepted");
    EXPECT_EQ(errorOf("t:releaseData(t)"), "releaseData: a script cannot free memory; only nil is accepted");
    EXPECT_EQ(errorOf("CCTexture2D.releaseData(nil, nil)"), "invalid 'self' in function 'releaseData'");
    // A number matches no overload, so the generic binding error is raised instead of the specific
    // refusal.
    EXPECT_EQ(errorOf("t:releaseData(1)"), "error in function 'releaseData'.");
    EXPECT_EQ(number("t:getPixelsWide()"), 4) << "the texture is untouched";
}

TEST_F(TextureBindingsTest, ATextureDrawsWhereItIsTold) {
    ok("t = CCTextureCache:sharedTextureCache():addImage(red)");
    frame();  // the director's projection and view port
    // The buffer is cleared to black so pixels outside the drawn areas read 0 red.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rect covers 0..100 on both axes, holding x 50 but not x 150; the 4 x 2 texture drawn at
    // (200, 400) covers the spot read at (201, 401).
    ok("t:drawInRect(CCRectMake(0, 0, 100, 100)) t:drawAtPoint(ccp(200, 400))");
    std::vector<uint8_t> inside = pixelAt(50, 480 - 50);
    std::vector<uint8_t> outside = pixelAt(150, 480 - 50);
    std::vector<uint8_t> atPoint = pixelAt(201, 480 - 401);
    saveFrame("texture-draw");
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(atPoint[0], 255);
}

}  // namespace
