/*
 * Checks CCTexture2D against a live GL context. Each pixel format is uploaded from raw bytes,
 * drawn over the whole frame with drawFullScreen and read back, and the tests assert the reported
 * format, size, unpack alignment, premultiplied flag, filter and wrap parameters, and the refusals
 * for oversized or malformed input. Raw data goes through initWithData, decoded images through
 * initWithImage, and text through initWithString. The default alpha pixel format is global state,
 * so the tests that convert images set it themselves before calling initWithImage.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/CCConfiguration.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccFontDefinition.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/engine/render/TextureFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// An expected colour read back from the frame, with channels from 0 to 255; alpha is not compared.
struct Colour {
    int r, g, b;
};

// Four texels (top-left, top-right, bottom-left, bottom-right) in one format and the colours GL shows for
// them.
struct FormatCase {
    const char* name;
    CCTexture2DPixelFormat format;
    // Raw texel bytes packed as the format expects; the 16-bit formats are built with shorts.
    std::vector<unsigned char> texels;
    Colour shown[4];
    // The largest difference allowed per channel, to absorb GL's rounding when it widens narrow
    // channels to 8 bits.
    int tolerance;
};

// Splits each 16-bit texel into two bytes, low byte first, so 0xF800 becomes {0x00, 0xF8}; the
// values keep the order given.
std::vector<unsigned char> shorts(std::initializer_list<unsigned short> v) {
    std::vector<unsigned char> out;
    for (unsigned short s : v) {
        out.push_back(static_cast<unsigned char>(s & 0xFF));
        out.push_back(static_cast<unsigned char>(s >> 8));
    }
    return out;
}

// One 2 x 2 case per format. GL widens narrow channels to 8 bits, so RGBA4444's 0x888F holds the
// nibbles 8, 8, 8, F, and each colour channel shows 8 x 255 / 15 = 136.
const FormatCase kFormats[] = {
    {"RGBA8888",
     kCCTexture2DPixelFormat_RGBA8888,
     {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 200, 100, 50, 255},
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}},
     1},
    // Rows of 6 bytes: the alignment of 2 the texture chooses needs no padding.
    {"RGB888",
     kCCTexture2DPixelFormat_RGB888,
     {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50},
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 100, 50}},
     1},
    {"RGB565",
     kCCTexture2DPixelFormat_RGB565,
     shorts({0xF800, 0x07E0, 0x001F, 0xFFFF}),
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
     1},
    // The texture program shows the sample: alpha textures have no colour.
    {"A8", kCCTexture2DPixelFormat_A8, {255, 128, 0, 64}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1},
    {"I8",
     kCCTexture2DPixelFormat_I8,
     {255, 128, 0, 64},
     {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {64, 64, 64}},
     1},
    {"AI88",
     kCCTexture2DPixelFormat_AI88,
     {255, 255, 128, 255, 0, 255, 64, 255},
     {{255, 255, 255}, {128, 128, 128}, {0, 0, 0}, {64, 64, 64}},
     1},
    {"RGBA4444",
     kCCTexture2DPixelFormat_RGBA4444,
     shorts({0xF00F, 0x0F0F, 0x00FF, 0x888F}),
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {136, 136, 136}},
     1},
    {"RGB5A1",
     kCCTexture2DPixelFormat_RGB5A1,
     shorts({0xF801, 0x07C1, 0x003F, 0xFFFF}),
     {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
     1},
};

// Parameterised fixture in which each FormatCase from kFormats becomes its own test through
// GetParam.
class TextureFormats : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureFormats, UploadsDrawsAndReadsBack) {
    const FormatCase& c = GetParam();
    CCTexture2D* texture = new CCTexture2D();
    std::vector<unsigned char> texels = c.texels;
    // The content size equals the pixel size, so the texture reports a maxS of 1 and the whole
    // image is shown.
    ASSERT_TRUE(texture->initWithData(texels.data(), c.format, 2, 2, CCSize(2, 2)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), c.format);
    EXPECT_EQ(texture->getPixelsWide(), 2u);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.f);
    // For every format in kFormats, a texture made from raw data reports no premultiplied alpha.
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_STREQ(texture->stringForFormat(), c.name);
    // Nearest filtering makes each sample point show exactly one texel; with linear filtering,
    // neighbouring texels would blend and the expected values would not hold.
    texture->setAliasTexParameters();
    auto frame = drawFullScreen(texture);
    // Keeps the frame under a per-format name such as texture_RGB565 so it can be looked at.
    saveFrame(std::string("texture_") + c.name);
    // One point inside each quarter of the frame, with y counted from the top, in the same order
    // as the texels.
    const int points[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
    for (int i = 0; i < 4; ++i) {
        std::vector<int> px = at(frame, points[i][0], points[i][1]);
        EXPECT_NEAR(px[0], c.shown[i].r, c.tolerance) << "texel " << i;
        EXPECT_NEAR(px[1], c.shown[i].g, c.tolerance) << "texel " << i;
        EXPECT_NEAR(px[2], c.shown[i].b, c.tolerance) << "texel " << i;
    }
    texture->release();
}

// The name generator builds test names from the case name, e.g.
// Formats/TextureFormats.UploadsDrawsAndReadsBack/RGB565.
INSTANTIATE_TEST_SUITE_P(Formats, TextureFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

class Texture : public TextureTest {};

// The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count.
// RGBA8888 at width 3 has 12-byte rows and gets 4; at width 2 it has 8-byte rows and gets 8.
// RGB565 at width 3 has 6 bytes and gets 2. RGB888 and A8 at width 3 have 9 and 3 bytes and get 1.
TEST_F(Texture, UnpackAlignmentFollowsTheRowBytes) {
    struct Case {
        CCTexture2DPixelFormat format;
        unsigned width;
        GLint alignment;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 3, 4}, {kCCTexture2DPixelFormat_RGB565, 3, 2},
        {kCCTexture2DPixelFormat_RGB888, 3, 1},   {kCCTexture2DPixelFormat_RGBA8888, 2, 8},
        {kCCTexture2DPixelFormat_A8, 3, 1},
    };
    // 36 bytes cover the largest case, 3 x 3 RGBA8888; the narrower formats read only a prefix of
    // the buffer.
    std::vector<unsigned char> pixels(3 * 3 * 4, 200);
    for (const Case& c : cases) {
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), c.format, c.width, 3, CCSize(c.width, 3)));
        GLint alignment = 0;
        // The alignment is read from global GL state after initWithData returns, so the test
        // relies on the texture leaving it as it was set for the upload.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << texture->stringForFormat() << " width " << c.width;
        texture->release();
    }
}

TEST_F(Texture, OddWidthRgb888ShowsEveryRow) {
    // 3 x 2 RGB888: rows of 9 bytes, unpack alignment 1; a wrong alignment would shear the second row.
    const unsigned char px[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255};
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(px, kCCTexture2DPixelFormat_RGB888, 3, 2, CCSize(3, 2)));
    texture->setAliasTexParameters();
    auto frame = drawFullScreen(texture);
    // The expected bottom row is the last nine bytes of px read as three RGB texels: yellow, cyan
    // and magenta.
    const std::vector<int> bottomRow[3] = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        // x = 10, 31 and 52 step by 21 pixels, one point per texel column; y = 48 lies in the
        // lower half, which shows row 1.
        std::vector<int> p = at(frame, 10 + i * 21, 48);
        // Only the three colour channels are compared; the fourth value is cut off.
        EXPECT_EQ(std::vector<int>(p.begin(), p.begin() + 3), bottomRow[i]) << "cell " << i;
    }
    texture->release();
}

// Wraps raw RGBA bytes in a w x h CCImage at 8 bits per component. A failed init is recorded as a
// test failure, but the image is still returned. The caller owns it and must release it.
CCImage* imageOf(std::initializer_list<unsigned char> rgba, int w, int h) {
    std::vector<unsigned char> px(rgba);
    CCImage* image = new CCImage();
    EXPECT_TRUE(
        image->initWithImageData(px.data(), static_cast<int>(px.size()), CCImage::kFmtRawData, w, h, 8));
    return image;
}

// The same opaque pixel (255, 128, 64) is converted into each format through the default alpha
// pixel format. The texture must report that format and show the converted colour, with intensity
// formats allowed 2 of rounding and A8 showing black.
TEST_F(Texture, ImagesConvertToTheDefaultAlphaFormat) {
    struct Case {
        CCTexture2DPixelFormat format;
        Colour shown;
        int tolerance;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, {255, 128, 64}, 1},
        // (31, 32, 8), (15, 8, 4, 15) and (31, 16, 8, 1) from the high bits down, widened again by GL.
        {kCCTexture2DPixelFormat_RGB565, {255, 130, 66}, 1},
        {kCCTexture2DPixelFormat_RGBA4444, {255, 136, 68}, 1},
        {kCCTexture2DPixelFormat_RGB5A1, {255, 132, 66}, 1},
        {kCCTexture2DPixelFormat_RGB888, {255, 128, 64}, 1},
        {kCCTexture2DPixelFormat_I8, {160, 160, 160}, 2},
        {kCCTexture2DPixelFormat_AI88, {160, 160, 160}, 2},
        {kCCTexture2DPixelFormat_A8, {0, 0, 0}, 0},
    };
    // Each case sets the global default before making its texture, so the order of the cases does
    // not change the results.
    for (const Case& c : cases) {
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        CCImage* image = imageOf({255, 128, 64, 255}, 1, 1);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        auto frame = drawFullScreen(texture);
        // The centre of the frame; the 1 x 1 texture fills the whole frame.
        std::vector<int> p = at(frame, 32, 32);
        EXPECT_NEAR(p[0], c.shown.r, c.tolerance) << texture->stringForFormat();
        EXPECT_NEAR(p[1], c.shown.g, c.tolerance) << texture->stringForFormat();
        EXPECT_NEAR(p[2], c.shown.b, c.tolerance) << texture->stringForFormat();
        texture->release();
        image->release();
    }
}

// The premultiplied flag follows the decoded source, not the target format: a three-channel JPEG
// converted to RGBA4444 is not premultiplied, while an RGBA PNG is.
TEST_F(Texture, PremultipliedFlagFollowsTheImage) {
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    Bytes jpeg = makeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 90));
    // A 1 x 1 PNG of colour type 6 (RGBA) at 8 bits, holding one texel with alpha 128.
    Bytes png = makePng({1, 1, 6, 8, {200, 100, 50, 128}, {}, {}});
    CCImage fromJpeg, fromPng;
    ASSERT_TRUE(fromJpeg.initWithImageData(jpeg.data(), static_cast<int>(jpeg.size())));
    ASSERT_TRUE(fromPng.initWithImageData(png.data(), static_cast<int>(png.size())));
    CCTexture2D* a = new CCTexture2D();
    CCTexture2D* b = new CCTexture2D();
    ASSERT_TRUE(a->initWithImage(&fromJpeg));
    ASSERT_TRUE(b->initWithImage(&fromPng));
    EXPECT_EQ(a->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_FALSE(a->hasPremultipliedAlpha());
    EXPECT_TRUE(b->hasPremultipliedAlpha());
    // The content size in pixels is the image's width of 8, independent of the format conversion.
    EXPECT_EQ(a->getContentSizeInPixels().width, 8.f);
    a->release();
    b->release();
}

// A raw image one pixel wider than the maximum texture size is refused, and so is a null image,
// and neither leaves a GL name. The same texture object then accepts an image exactly max wide.
TEST_F(Texture, ImageLargerThanTheMaximumIsRefused) {
    const int max = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(max, 0);
    ASSERT_LT(max, 65535);
    // One buffer of max + 1 RGBA pixels serves both images.
    std::vector<unsigned char> row(static_cast<size_t>(max + 1) * 4, 255);
    CCImage over, exact;
    ASSERT_TRUE(
        over.initWithImageData(row.data(), static_cast<int>(row.size()), CCImage::kFmtRawData, max + 1, 1));
    ASSERT_TRUE(
        exact.initWithImageData(row.data(), static_cast<int>(row.size()), CCImage::kFmtRawData, max, 1));
    CCTexture2D* texture = new CCTexture2D();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithImage(&over));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("larger than the maximum texture size"), std::string::npos) << log;
    // Both refusals leave the texture without a GL name.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_TRUE(texture->initWithImage(&exact));
    EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned>(max));
    texture->release();
}

// Null data asks GL for storage only, so the width is the only thing GL can reject. Its refusal
// must be logged as "GL refused", reported as false, and leave the name at 0.
TEST_F(Texture, UploadGLRefusesIsReportedAsFailure) {
    const int max = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    CCTexture2D* texture = new CCTexture2D();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(
        texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, max + 1, 1, CCSize(max + 1, 1)));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GL refused"), std::string::npos) << log;
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

// Checks bitsPerPixelForFormat for enum values 0 to 9. Value 10 is outside the table and yields
// static_cast<unsigned>(-1), the largest unsigned value.
TEST_F(Texture, FormatNamesAndBits) {
    CCTexture2D texture;
    const unsigned bits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
    for (int f = 0; f <= 9; ++f)
        EXPECT_EQ(texture.bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(f)), bits[f]) << f;
    EXPECT_EQ(texture.bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)),
              static_cast<unsigned>(-1));
    // A compressed format accepts null data; only the name the texture reports is checked.
    ASSERT_TRUE(texture.initWithData(nullptr, kCCTexture2DPixelFormat_PVRTC4, 4, 4, CCSize(4, 4)));
    EXPECT_STREQ(texture.stringForFormat(), "PVRTC4");
}

// The defaults are linear filtering and clamp-to-edge. setAliasTexParameters and
// setAntiAliasTexParameters choose a mipmapped minification filter only after generateMipmap has
// run.
TEST_F(Texture, MipmapsAndParameters) {
    std::vector<unsigned char> px(8 * 8 * 4, 128);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8)));
    // glGetTexParameteriv reads whichever texture is bound to GL_TEXTURE_2D, so the lambda binds
    // this texture before each query.
    auto param = [&](GLenum name) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
        return v;
    };
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    texture->setAliasTexParameters();
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_FALSE(texture->hasMipmaps());
    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    texture->setAliasTexParameters();
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(param(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    // The fields are in the order min filter, mag filter, wrap S, wrap T, as the two checks below
    // confirm.
    ccTexParams p{GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_MIRRORED_REPEAT};
    texture->setTexParameters(&p);
    EXPECT_EQ(param(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(param(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // None of the binds, parameter changes or mipmap generation raised a GL error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    texture->release();
}

// A texture rendered from text is premultiplied and takes the box size of 120 x 40 as its pixel
// size. The same definition with vertical alignment 5 is refused.
TEST_F(Texture, TextTexturesArePremultiplied) {
    ccFontDefinition def;
    def.m_fontName = "DejaVu Sans";
    def.m_fontSize = 20;
    def.m_dimensions = CCSize(120, 40);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("Hi", &def));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelsWide(), 120u);
    EXPECT_EQ(texture->getPixelsHigh(), 40u);
    def.m_vertAlignment = static_cast<CCVerticalTextAlignment>(5);
    CCTexture2D* refused = new CCTexture2D();
    EXPECT_FALSE(refused->initWithString("Hi", &def));
    texture->release();
    refused->release();
}

// drawAtPoint places the texture's lower-left corner at the point, with a size of maxS by maxT
// times the pixel size, here 10 by 4.
TEST_F(Texture, DrawAtPointUsesThePixelSizeFromTheLowerLeftCorner) {
    const unsigned char px[] = {255, 255, 255, 255};
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(px, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    texture->setMaxS(10.f);  // 10 x 1 pixels wide, 1 high
    texture->setMaxT(4.f);
    // A black background with zero alpha, so any pixel outside the quad reads 0 in red.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    texture->drawAtPoint(CCPoint(5, 2));
    std::vector<unsigned char> frame;
    ASSERT_TRUE(m_surface->readPixels(frame));
    // Points (5, 2)-(15, 6) from the bottom: rows 58-61 from the top.
    EXPECT_EQ(at(frame, 6, 60)[0], 255);
    // x = 6 and 14 lie inside 5..15, while x = 4 and 16 lie outside. Row 58 from the top covers y
    // 5..6 from the bottom and is inside; row 56 covers y 7..8 and is outside.
    EXPECT_EQ(at(frame, 14, 58)[0], 255);
    EXPECT_EQ(at(frame, 4, 60)[0], 0);
    EXPECT_EQ(at(frame, 16, 60)[0], 0);
    EXPECT_EQ(at(frame, 6, 56)[0], 0);
    texture->release();
}

}  // namespace
