/*
 * Tests the shared CCTextureCache. Images are read through the bundle's descrambling read and
 * decoded by a loader chosen from the lowercased name, or from the data when the name is unknown.
 * Results are found by both name and full path, failures leave no entry, and textures can be
 * removed by pointer, by key, when unused, or all at once. SetUp pushes an autorelease pool so a
 * test can drain its autoreleased results, which the UI-image test does with pop and push. Files
 * go into bundle either scrambled with writeScrambled or plain with write.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/engine/render/TextureFixture.h"
#include "tests/support/CompressedFixtures.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Turns bytes into a string for the bundle writers.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

class TextureCacheTest : public TextureTest {
protected:
    CCTextureCache* cache = nullptr;
    // The base SetUp runs first. The test then fetches the shared cache and pushes the pool that
    // autoreleased textures land in.
    void SetUp() override {
        TextureTest::SetUp();
        cache = CCTextureCache::sharedTextureCache();
        CCPoolManager::sharedPoolManager()->push();
    }
    // An RGBA PNG (colour type 6, 8 bits) of w x h texels, all bytes 200, returned as a string
    // ready for the bundle.
    std::string png(unsigned w = 2, unsigned h = 2) {
        return str(makePng({w, h, 6, 8, Bytes(static_cast<size_t>(w) * h * 4, 200), {}, {}}));
    }
};

TEST_F(TextureCacheTest, SharedCacheIsOneUntilPurged) {
    EXPECT_EQ(CCTextureCache::sharedTextureCache(), cache);
    // Purging drops the shared instance, and the next call yields a cache again.
    CCTextureCache::purgeSharedTextureCache();
    cache = CCTextureCache::sharedTextureCache();
    EXPECT_NE(cache, nullptr);
}

TEST_F(TextureCacheTest, SameNameLoadsOnceAndIsShared) {
    bundle.writeScrambled("pic.png", png());
    CCTexture2D* first = cache->addImage("pic.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 2u);
    EXPECT_EQ(first->retainCount(), 1u);  // the cache's reference
    // A second request finds it by full path without reading: the file may even be gone.
    std::remove(bundle.at("pic.png").c_str());
    EXPECT_EQ(cache->addImage("pic.png"), first);
    // The full path finds the same entry as the short name.
    EXPECT_EQ(cache->addImage(bundle.at("pic.png").c_str()), first);
    EXPECT_EQ(cache->textureForKey("pic.png"), first);
}

TEST_F(TextureCacheTest, ImagesAreReadThroughTheDescramblingRead) {
    bundle.write("plain.png", png());  // stored without scrambling: the descrambled bytes are no PNG
    ::testing::internal::CaptureStdout();
    // Descrambling plain bytes gives data that no decoder accepts, so nothing is returned or
    // cached.
    EXPECT_EQ(cache->addImage("plain.png"), nullptr);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("not a PNG, JPEG or TIFF"), std::string::npos) << log;
    EXPECT_EQ(cache->textureForKey("plain.png"), nullptr);
}

// The extension picks the loader whatever its case, and d.bmp holds JPEG data that still decodes.
// f.pvr is written plain while e.PVR.CCZ is scrambled, so a bare .pvr is read without
// descrambling. None of the loaded textures is premultiplied.
TEST_F(TextureCacheTest, LoaderFollowsTheNameInLowerCase) {
    const Bytes jpeg = makeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 100));
    const std::string pvr = makePVRv2(2, 2, 0x12, 16, std::string(16, '\x20'));
    bundle.writeScrambled("a.JPEG", str(jpeg));
    bundle.writeScrambled("b.webp", str(makeWebp(1, 1, {1, 2, 3, 4})));
    bundle.writeScrambled("c.tiff", str(makeTiff(1, 1, 3, {1, 2, 3})));
    bundle.writeScrambled("d.bmp", str(jpeg));  // unknown name: the decoder recognises the data
    bundle.writeScrambled("e.PVR.CCZ", makeCCZ(pvr));
    bundle.write("f.pvr", pvr);
    struct Case {
        const char* name;
        unsigned width;
        bool premultiplied;
    } cases[] = {{"a.JPEG", 8, false}, {"b.webp", 1, false},    {"c.tiff", 1, false},
                 {"d.bmp", 8, false},  {"e.PVR.CCZ", 2, false}, {"f.pvr", 2, false}};
    for (const Case& c : cases) {
        CCTexture2D* t = cache->addImage(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->getPixelsWide(), c.width) << c.name;
        EXPECT_EQ(t->hasPremultipliedAlpha(), c.premultiplied) << c.name;
        EXPECT_EQ(cache->textureForKey(c.name), t) << c.name;
    }
}

TEST_F(TextureCacheTest, FailuresCacheNothing) {
    // A PNG cut down to its first 40 bytes.
    bundle.writeScrambled("broken.png", png().substr(0, 40));
    bundle.write("bad.pvr", "not a pvr file at all, not even close to one really");
    bundle.write("x.pkm", "PKM 10");
    ::testing::internal::CaptureStdout();
    // Empty and null names give null, as unreadable files do; the .pkm file adds its own log line
    // about ETC.
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("bad.pvr"), nullptr);
    EXPECT_EQ(cache->addImage("x.pkm"), nullptr);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ETC textures are not supported"), std::string::npos) << log;
    for (const char* key : {"missing.png", "broken.png", "bad.pvr", "x.pkm"})
        EXPECT_EQ(cache->textureForKey(key), nullptr);
    // Removing unused textures must still run when nothing is cached.
    cache->removeUnusedTextures();
}

TEST_F(TextureCacheTest, ImageTooLargeForATextureGivesAnEmptyUncachedTexture) {
    const int max = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    bundle.writeScrambled("wide.png", png(static_cast<unsigned>(max) + 1, 1));
    ::testing::internal::CaptureStdout();
    CCTexture2D* t = cache->addImage("wide.png");
    std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(t, nullptr) << log;
    // An image past the size limit still yields a texture object, but it has no GL name and no
    // cache entry.
    EXPECT_EQ(t->getName(), 0u);
    EXPECT_EQ(cache->textureForKey("wide.png"), nullptr);
    EXPECT_NE(log.find("cannot become a texture"), std::string::npos) << log;
}

TEST_F(TextureCacheTest, RelativePvrKeyIsNotFoundThroughTheFullPath) {
    bundle.write("r.pvr", makePVRv2(2, 2, 0x12, 16, std::string(16, '\x20')));
    CCTexture2D* t = cache->addPVRImage("r.pvr");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->addPVRImage("r.pvr"), t);
    // A repeated addPVRImage returns the cached texture, yet textureForKey with the relative name
    // finds nothing, unlike the addImage keys above.
    EXPECT_EQ(cache->textureForKey("r.pvr"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesOthersRetain) {
    bundle.writeScrambled("kept.png", png());
    bundle.writeScrambled("dropped.png", png());
    CCTexture2D* kept = cache->addImage("kept.png");
    CCTexture2D* dropped = cache->addImage("dropped.png");
    ASSERT_TRUE(kept && dropped);
    kept->retain();  // as a sprite would
    // Drops every entry whose only reference is the cache's own: dropped has a count of 1, kept
    // has 2.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("kept.png"), kept);
    EXPECT_EQ(cache->textureForKey("dropped.png"), nullptr);
    // After the purge the count is 2: the cache's reference and this test's retain, so the entry
    // survived.
    EXPECT_EQ(kept->retainCount(), 2u);
    kept->release();
}

TEST_F(TextureCacheTest, RemoveByTextureByKeyAndAll) {
    bundle.writeScrambled("a.png", png());
    bundle.writeScrambled("b.png", png());
    bundle.writeScrambled("c.png", png());
    CCTexture2D* a = cache->addImage("a.png");
    cache->addImage("b.png");
    cache->addImage("c.png");
    // A null texture and a null key are ignored.
    cache->removeTexture(nullptr);
    cache->removeTextureForKey(nullptr);
    cache->removeTexture(a);
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
    cache->removeTextureForKey("b.png");
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    EXPECT_NE(cache->textureForKey("c.png"), nullptr);
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureForKey("c.png"), nullptr);
    // Dumping and reloading run here over an empty cache.
    cache->dumpCachedTextureInfo();
    CCTextureCache::reloadAllTextures();
}

TEST_F(TextureCacheTest, UIImagesWithAndWithoutKeys) {
    CCImage first, second;
    const unsigned char px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A 1 x 1 image from 4 bytes and a 2 x 1 image from all 8.
    ASSERT_TRUE(first.initWithImageData(px, 4, CCImage::kFmtRawData, 1, 1));
    ASSERT_TRUE(second.initWithImageData(px, 8, CCImage::kFmtRawData, 2, 1));
    CCTexture2D* keyed = cache->addUIImage(&first, "cc_2x2_white_image");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->addUIImage(&second, "cc_2x2_white_image"), keyed);  // even for another image
    EXPECT_EQ(cache->textureForKey("cc_2x2_white_image"), keyed);
    // A null key gives a new texture that is not cached and is handed back autoreleased.
    CCTexture2D* loose = cache->addUIImage(&second, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose, keyed);
    EXPECT_EQ(loose->getPixelsWide(), 2u);
    loose->retain();
    CCPoolManager::sharedPoolManager()->pop();  // the unkeyed texture was autoreleased, not cached
    EXPECT_EQ(loose->retainCount(), 1u);
    loose->release();
    // Pushes a pool again so the pool stack stays as SetUp left it.
    CCPoolManager::sharedPoolManager()->push();
}

}  // namespace
