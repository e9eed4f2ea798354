/*
 * Tests reading PVR version 2 and 3 textures, both through CCTexturePVR directly and through
 * CCTexture2D::initWithPVRFile on files written into the fixture's bundle. Files come from
 * makePVRv2 and makePVRv3, so each test sets the header fields and data length it needs.
 * Parameterised suites run one table of uncompressed formats through load, draw and read-back, and
 * one table of malformed files that must be refused with a log line naming the problem and the
 * path. Log output goes to stdout, which tests capture with gtest's CaptureStdout and search for
 * expected text; a final test loads real files from the corpus folder when it exists.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <filesystem>

#include "engine/CCConfiguration.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTexturePVR.h"
#include "tests/engine/render/TextureFixture.h"
#include "tests/support/CompressedFixtures.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class PVR : public TextureTest {};

// 2 x 2 RGBA texels: red, green / blue, white.
const std::string kQuad("\xFF\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 16);

// 96 bytes of a 4 x 4 picture split into 64 for level 0 (4 x 4 x 4), 16 for level 1 (2 x 2 x 4)
// and 16 again for level 2, since its 1 x 1 texels are counted as a 2 x 2 block. The format byte
// 0x12 is the one the format table pairs with RGBA8888.
TEST_F(PVR, Version2LevelsCountSmallLevelsAsTwoByTwoBlocks) {
    std::string file = makePVRv2(4, 4, 0x12, 64 + 16 + 16, std::string(96, '\x7F'));
    // CCTexturePVR is reference counted, so each test ends with release rather than delete.
    CCTexturePVR* pvr = new CCTexturePVR();
    ASSERT_TRUE(pvr->readPVRv2(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    ASSERT_EQ(pvr->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(pvr->getMipmap(0).len, 64u);
    EXPECT_EQ(pvr->getMipmap(1).len, 16u);
    EXPECT_EQ(pvr->getMipmap(2).len, 16u);
    // Levels lie back to back in the file, so level 1 starts right after level 0's 64 bytes.
    EXPECT_EQ(pvr->getMipmap(1).address, pvr->getMipmap(0).address + 64);
    EXPECT_EQ(pvr->getFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(pvr->hasAlpha());
    // Uploading needs the fixture's GL context; a nonzero name shows a GL texture was created.
    EXPECT_TRUE(pvr->uploadMipmaps());
    EXPECT_NE(pvr->getName(), 0u);
    pvr->release();
}

TEST_F(PVR, Version2DataLengthIsTrustedOnlyAsFarAsTheFileGoes) {
    // The header claims 96 bytes of data but the file holds 64.
    std::string file = makePVRv2(4, 4, 0x12, 96, std::string(64, '\x7F'));
    CCTexturePVR* pvr = new CCTexturePVR();
    ASSERT_TRUE(pvr->readPVRv2(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    // The 96 bytes claimed are cut to the 64 present, and 64 bytes are exactly one 4 x 4 level, so
    // no further levels are made.
    EXPECT_EQ(pvr->getNumberOfMipmaps(), 1u);
    EXPECT_EQ(pvr->getMipmap(0).len, 64u);
    pvr->release();
}

TEST_F(PVR, Version3ShortLevelsAreReadButRefusedAtUpload) {
    // Three levels announced for 4 x 4 RGBA8888 (64 + 16 + 16 bytes) but only 70 bytes present.
    std::string file = makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 4, 4, 3, std::string(70, '\x10'));
    CCTexturePVR* pvr = new CCTexturePVR();
    // Reading accepts the file; the 70 bytes are dealt out in order, 64 to level 0, the remaining
    // 6 to level 1 and none to level 2.
    ASSERT_TRUE(pvr->readPVRv3(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    ASSERT_EQ(pvr->getNumberOfMipmaps(), 3u);
    EXPECT_EQ(pvr->getMipmap(0).len, 64u);
    EXPECT_EQ(pvr->getMipmap(1).len, 6u);
    EXPECT_EQ(pvr->getMipmap(2).len, 0u);
    ::testing::internal::CaptureStdout();
    // The upload, not the read, checks each level's length against its size and names the first
    // short one in the log.
    EXPECT_FALSE(pvr->uploadMipmaps());
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("level 1 of 2x2 holds 6 bytes, needs 16"), std::string::npos) << log;
    pvr->release();
}

// One uncompressed format, described once for each header version with the 2 x 2 texels to store.
struct FormatCase {
    const char* name;
    unsigned long long v3Format;
    unsigned v2Byte;
    std::string texels;  // 2 x 2
    CCTexture2DPixelFormat format;
    bool alpha;
    // RGB expected at surface pixel (16, 16) once the texture is drawn over the whole surface.
    int shownTopLeft[3];
};

// Texel strings hold four texels at each format's size: 16 bytes for RGBA8888, 12 for RGB888, 8
// for the 16-bit formats and LA88, and 4 for A8 and L8.
const FormatCase kFormats[] = {
    {"RGBA8888",
     pvr3Format("rgba", 8, 8, 8, 8),
     0x12,
     kQuad,
     kCCTexture2DPixelFormat_RGBA8888,
     true,
     {255, 0, 0}},
    {"RGBA4444",
     pvr3Format("rgba", 4, 4, 4, 4),
     0x10,
     std::string("\x0F\xF0\xF0\x0F\x0F\x00\xFF\xFF", 8),
     kCCTexture2DPixelFormat_RGBA4444,
     true,
     {255, 0, 0}},
    {"RGBA5551",
     pvr3Format("rgba", 5, 5, 5, 1),
     0x11,
     std::string("\x01\xF8\xC1\x07\x3F\x00\xFF\xFF", 8),
     kCCTexture2DPixelFormat_RGB5A1,
     true,
     {255, 0, 0}},
    {"RGB565",
     pvr3Format("rgb", 5, 6, 5, 0),
     0x13,
     std::string("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF", 8),
     kCCTexture2DPixelFormat_RGB565,
     false,
     {255, 0, 0}},
    {"RGB888",
     pvr3Format("rgb", 8, 8, 8, 0),
     0x15,
     std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12),
     kCCTexture2DPixelFormat_RGB888,
     false,
     {255, 0, 0}},
    {"A8",
     pvr3Format("a", 8, 0, 0, 0),
     0x1B,
     std::string("\xFF\x80\x00\x40", 4),
     kCCTexture2DPixelFormat_A8,
     false,
     {0, 0, 0}},
    {"L8",
     pvr3Format("l", 8, 0, 0, 0),
     0x16,
     std::string("\xC8\x80\x00\x40", 4),
     kCCTexture2DPixelFormat_I8,
     false,
     {200, 200, 200}},
    {"LA88",
     pvr3Format("la", 8, 8, 0, 0),
     0x17,
     std::string("\xC8\xFF\x80\xFF\x00\xFF\x40\xFF", 8),
     kCCTexture2DPixelFormat_AI88,
     true,
     {200, 200, 200}},
};

class PVRFormats : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PVRFormats, BothVersionsLoadDrawAndReadBack) {
    const FormatCase& c = GetParam();
    // Levels of 1 x 1 count as 2 x 2 blocks, so a 2 x 2 picture is one level of exactly its texels.
    const std::string files[] = {
        bundle.write(std::string("v2_") + c.name + ".pvr",
                     makePVRv2(2, 2, c.v2Byte, static_cast<unsigned>(c.texels.size()), c.texels)),
        bundle.write(std::string("v3_") + c.name + ".pvr",
                     makePVRv3(c.v3Format, 2, 2, 1, c.texels, 0, "meta"))};
    // Each format is checked once from the version 2 file and once from the version 3 file, whose
    // four bytes of metadata must be skipped to reach the texels.
    for (const std::string& path : files) {
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile(path.c_str())) << path;
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getPixelsWide(), 2u);
        // A 2 x 2 texture with maxS of 1 is the picture itself, with no padding columns to leave
        // undrawn.
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.f);
        EXPECT_FALSE(texture->hasMipmaps());
        // Nearest filtering makes pixel (16, 16) show one texel unmixed with its neighbours; the
        // tolerance of 1 allows for rounding when 4- and 5-bit channels are widened to 8 bits.
        texture->setAliasTexParameters();
        auto frame = drawFullScreen(texture);
        std::vector<int> p = at(frame, 16, 16);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], c.shownTopLeft[k], 1) << path << " channel " << k;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        texture->release();
    }
}

// Each test is named after its table row, so a failing format is named in the output.
INSTANTIATE_TEST_SUITE_P(Formats, PVRFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PVR, WrappedFilesGoThroughTheirInflaterByLowerCaseName) {
    // The header's data length of 16 matches kQuad, one 2 x 2 level.
    const std::string plain = makePVRv2(2, 2, 0x12, 16, kQuad);
    // CCZ files are stored scrambled like images; gzip files are read as they are.
    const std::string paths[] = {bundle.writeScrambled("a.pvr.ccz", makeCCZ(plain)),
                                 bundle.writeScrambled("b.PVR.CCZ", makeCCZ(plain)),
                                 bundle.write("c.pvr.gz", gzipCompress(plain)),
                                 bundle.write("d.PVR.GZ", gzipCompress(plain))};
    // The lower-case and upper-case spellings of each suffix both reach the same inflater, as the
    // test name says.
    for (const std::string& path : paths) {
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_TRUE(texture->initWithPVRFile(path.c_str())) << path;
        EXPECT_EQ(texture->getPixelsHigh(), 2u) << path;
        texture->release();
    }
    // The same gzip bytes under a plain name are not a PVR file.
    const std::string misnamed = bundle.write("e.pvr", gzipCompress(plain));
    // Stdout is captured only to keep the expected refusal's log out of the test output; the text
    // is discarded.
    CCTexture2D* texture = new CCTexture2D();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithPVRFile(misnamed.c_str()));
    ::testing::internal::GetCapturedStdout();
    texture->release();
}

// The version 3 header carries flags 0x02, yet hasPremultipliedAlpha follows the process setting:
// false from SetUp for the first texture, true after the call below for the second.
TEST_F(PVR, PremultipliedFlagIsTheProcessSettingAndTheNameOutlivesTheLoader) {
    const std::string path =
        bundle.write("p.pvr", makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 2, 2, 1, kQuad, 0x02));
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // The first texture's name is still a GL texture after initWithPVRFile returns, while
    // releasing the second texture deletes its name.
    EXPECT_TRUE(glIsTexture(texture->getName()));
    CCTexture2D::setPVRImagesHavePremultipliedAlpha(true);
    CCTexture2D* second = new CCTexture2D();
    ASSERT_TRUE(second->initWithPVRFile(path.c_str()));
    EXPECT_TRUE(second->hasPremultipliedAlpha());
    GLuint name = second->getName();
    second->release();
    EXPECT_FALSE(glIsTexture(name));
    texture->release();
}

TEST_F(PVR, MipmapLevelsUpload) {
    // 96 bytes are exactly three levels of a 4 x 4 RGBA8888 picture, 64 + 16 + 16, so every level
    // uploads.
    const std::string path = bundle.write(
        "m.pvr", makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 4, 4, 3, std::string(64 + 16 + 16, '\x40')));
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
    EXPECT_TRUE(texture->hasMipmaps());
    GLint minFilter = 0;
    // The minification filter is queried straight from GL with the texture bound, not from the
    // texture object.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    texture->release();
}

// logPart is text the refusal log must contain; the test also requires the file path in the same
// log.
struct BadPVR {
    const char* name;
    std::string bytes;
    const char* logPart;
};

std::string pvrtc2v2() { return makePVRv2(8, 8, 0x19, 32, std::string(32, '\x55')); }

// Each row breaks one rule. ShorterThanTheHeader keeps 51 bytes, one less than the 52-byte header.
// V3MetadataPastTheEnd declares 8 bytes of metadata but cuts the file at 56, leaving 4 after the
// header. V3LevelsShorterThanDeclared gives a 4 x 4 RGBA8888 level 40 of its 64 bytes. The
// huge-dimension rows must be refused as too large.
const BadPVR kBad[] = {
    {"Empty", "", "cannot be read"},
    {"ShorterThanTheHeader", makePVRv2(2, 2, 0x12, 16, kQuad).substr(0, 51), "not a PVR texture"},
    {"NoTag", std::string(80, 'x'), "not a PVR texture"},
    {"UnknownV2Format", makePVRv2(2, 2, 0x42, 16, kQuad), "pixel format 0x42"},
    // PVRTC rows are searched only when the driver offers PVRTC, which Mesa does not.
    {"PvrtcV2", pvrtc2v2(), "pixel format 0x19 is PVRTC, which the GL driver does not support"},
    {"PvrtcV3", makePVRv3(3, 8, 8, 1, std::string(32, '\x55')),
     "is PVRTC, which the GL driver does not support"},
    {"UnknownV3Format", makePVRv3(pvr3Format("rgbx", 8, 8, 8, 8), 2, 2, 1, kQuad), "not supported here"},
    {"V3LevelsShorterThanDeclared", makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 4, 4, 1, std::string(40, 'a')),
     "holds 40 bytes, needs 64"},
    {"V2LevelShorterThanItsPixels", makePVRv2(4, 4, 0x12, 40, std::string(40, 'a')),
     "holds 40 bytes, needs 64"},
    {"V3MetadataPastTheEnd",
     makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 2, 2, 1, "", 0, std::string(8, 'm')).substr(0, 56),
     "metadata"},
    {"V3TooManyLevels", makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 2, 2, 40, kQuad), "40 levels"},
    {"V3HugeDimensions", makePVRv3(pvr3Format("rgba", 8, 8, 8, 8), 0x7FFFFFFF, 0x7FFFFFFF, 1, kQuad),
     "too large"},
    {"V2HugeDimensions", makePVRv2(0xFFFFFFFF, 4, 0x12, 16, kQuad), "too large"},
};

class PVRBad : public TextureTest, public ::testing::WithParamInterface<BadPVR> {};

// The same file name is used for every row; each instantiated test runs its own SetUp, so each row
// gets a fresh temporary bundle.
TEST_P(PVRBad, RefusedWithALogLine) {
    const BadPVR& c = GetParam();
    const std::string path = bundle.write("bad.pvr", c.bytes);
    CCTexture2D* texture = new CCTexture2D();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithPVRFile(path.c_str()));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    // After a refusal no GL texture is left behind, so the name stays 0.
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

INSTANTIATE_TEST_SUITE_P(Refused, PVRBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PVR, MissingFileIsRefused) {
    CCTexture2D* texture = new CCTexture2D();
    ::testing::internal::CaptureStdout();
    // Neither the plain nor the .ccz path exists; the ETC call then logs that ETC textures are not
    // supported.
    EXPECT_FALSE(texture->initWithPVRFile(bundle.at("none.pvr").c_str()));
    EXPECT_FALSE(texture->initWithPVRFile(bundle.at("none.pvr.ccz").c_str()));
    EXPECT_FALSE(texture->initWithETCFile(bundle.at("any.pkm").c_str()));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ETC textures are not supported"), std::string::npos) << log;
    texture->release();
}

// ---- corpus ----

TEST_F(PVR, CorpusFilesLoadOrAreRefusedCleanly) {
    // The corpus is optional: without its folder the test is skipped rather than failed.
    const std::string root = std::string(TESSERA_CORPUS_DIR) + "/pvr";
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "corpus folder " << root << " is absent";
    struct Expect {
        const char* file;
        bool loads;
        unsigned w, h;
        CCTexture2DPixelFormat format;
        bool mipmaps;
    } expects[] = {
        {"v2-sparrow/logo_rect.pvr", true, 128, 128, kCCTexture2DPixelFormat_RGBA8888, true},
        {"v2-sparrow/logo_rect.pvr.gz", true, 128, 128, kCCTexture2DPixelFormat_RGBA8888, true},
        {"v2-sparrow/logo_rect_tc.pvr", false, 0, 0, kCCTexture2DPixelFormat_PVRTC4, false},
        {"v2-sparrow/pvrtc_image.pvr", false, 0, 0, kCCTexture2DPixelFormat_PVRTC4, false},
        {"v3-powervr-webgl-sdk/Image.pvr", true, 128, 128, kCCTexture2DPixelFormat_RGB888, true},
        {"v3-powervr-webgl-sdk/PVRPrint3DLogo.pvr", true, 256, 128, kCCTexture2DPixelFormat_RGBA8888, true},
        {"v3-powervr-webgl-sdk/crate.pvr", true, 64, 64, kCCTexture2DPixelFormat_RGB888, true},
        {"v3-powervr-webgl-sdk/flag.pvr", true, 256, 64, kCCTexture2DPixelFormat_RGB888, true},
        {"v3-powervr-webgl-sdk/title_36.pvr", true, 128, 128, kCCTexture2DPixelFormat_AI88, true},
    };
    // The rows expected to fail are the ones refused for a PVRTC format; if the driver offered
    // PVRTC they could load, so the test requires that it does not.
    ASSERT_FALSE(CCConfiguration::sharedConfiguration()->supportsPVRTC());
    for (const Expect& e : expects) {
        const std::string path = root + "/" + e.file;
        CCTexture2D* texture = new CCTexture2D();
        ::testing::internal::CaptureStdout();
        // Output is captured around each load so a failure message can show the log of that one
        // file.
        bool ok = texture->initWithPVRFile(path.c_str());
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, e.loads) << e.file << "\n" << log;
        if (ok) {
            EXPECT_EQ(texture->getPixelsWide(), e.w) << e.file;
            EXPECT_EQ(texture->getPixelsHigh(), e.h) << e.file;
            EXPECT_EQ(texture->getPixelFormat(), e.format) << e.file;
            EXPECT_EQ(texture->hasMipmaps(), e.mipmaps) << e.file;
            auto frame = drawFullScreen(texture);
            // A pixel counts as lit when any of its red, green or blue bytes is nonzero; the
            // comparison adds 1 or 0 per pixel.
            int lit = 0;
            for (size_t i = 0; i < frame.size(); i += 4)
                lit += frame[i] + frame[i + 1] + frame[i + 2] > 0;
            EXPECT_GT(lit, 100) << e.file << " drew nothing";
            // One picture is saved for a person to look at.
            if (std::string(e.file) == "v2-sparrow/logo_rect.pvr")
                saveFrame("pvr_logo_rect");
        } else {
            // Each refusal in this corpus must be the unsupported PVRTC format, not some other
            // read error.
            EXPECT_NE(log.find("pixel format 0x19"), std::string::npos) << e.file << "\n" << log;
        }
        texture->release();
    }
}

}  // namespace
