/*
 * Checks that CCImage turns PNG, JPEG, TIFF, WebP and raw bytes into 8-bit RGBA pixels. It also
 * checks that broken or oversized input is refused with a log line and leaves the image unchanged,
 * and that image files are read through the file utils. Most pictures are built in memory by the
 * ImageFixtures encoders, so each table row pairs a maker lambda with the size, alpha mode and
 * leading pixels the decoder must produce. Parameterised suites run one test body over the
 * kDecodeCases and kBadCases rows. The corpus tests walk picture files on disk and are skipped
 * when that folder is absent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <zlib.h>

#include "engine/base/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/render/ImageFixtures.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Expected channels are ints so EXPECT_NEAR can compare them with the unsigned char samples within
// a tolerance.
struct Rgba {
    int r, g, b, a;
};

// One decode expectation: make() builds the encoded bytes, and format is the hint passed to
// initWithImageData. tolerance bounds the colour difference for lossy or rescaled formats, while
// alpha must match exactly.
struct DecodeCase {
    const char* name;
    std::function<Bytes()> make;
    CCImage::EImageFormat format;
    unsigned width, height;
    std::vector<Rgba>
        expected;  // pixel by pixel from the top-left; fewer than all pixels checks the first ones
    // Whether isPremultipliedAlpha must report true; the expected colours are already written in
    // that form.
    bool premultiplied;
    int tolerance;
};

// Fills a PngSpec field by field; palette and trns default to empty, and only the palette row
// passes them.
PngSpec png(unsigned w, unsigned h, int type, int depth, Bytes samples, Bytes palette = {}, Bytes trns = {}) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = type;
    s.bitDepth = depth;
    s.samples = std::move(samples);
    s.palette = std::move(palette);
    s.trns = std::move(trns);
    return s;
}

// Repeats one pixel's bytes count times, e.g. solid(64, {90}) gives the 64 grey samples of an 8x8
// picture.
Bytes solid(unsigned count, Bytes pixel) {
    Bytes out;
    for (unsigned i = 0; i < count; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// Rows cover PNG colour types 0, 2, 3, 4 and 6 including 16-bit depths, JPEG grey, RGB and CMYK,
// TIFF RGB and RGBA, and lossless WebP. Every format must come out with alpha, which is why grey
// and JPEG rows expect alpha 255. PngRecognisedWhateverTheFormatSays passes kFmtJpg for PNG bytes,
// so the decoder must go by the content, not the hint.
const DecodeCase kDecodeCases[] = {
    {"PngRgbaIsPremultiplied",
     [] {
         // Straight (200, 100, 50, 128) premultiplies to 200*128/255 = 100.4, 50.2 and 25.1, so
         // (100, 50, 25); the opaque second pixel is unchanged.
         return makePng(png(2, 1, 6, 8, {200, 100, 50, 128, 10, 20, 30, 255}));
     },
     CCImage::kFmtPng,
     2,
     1,
     {{100, 50, 25, 128}, {10, 20, 30, 255}},
     true,
     0},
    {"PngPaletteWithTransparency",
     [] {
         // Indices 0 and 1 pick red and blue from the palette. The single tRNS entry makes index 0
         // fully transparent, so it premultiplies to all zeros, while index 1 has no entry and
         // stays opaque.
         return makePng(png(2, 1, 3, 8, {0, 1}, {255, 0, 0, 0, 0, 255}, {0}));
     },
     CCImage::kFmtPng,
     2,
     1,
     {{0, 0, 0, 0}, {0, 0, 255, 255}},
     true,
     0},
    {"PngGreyIsOpaque",
     [] { return makePng(png(1, 1, 0, 8, {77})); },
     CCImage::kFmtPng,
     1,
     1,
     {{77, 77, 77, 255}},
     false,
     0},
    {"PngGreyAlpha",
     [] {
         // Grey 100 at alpha 51 premultiplies to 100*51/255 = 20 in each channel.
         return makePng(png(1, 1, 4, 8, {100, 51}));
     },
     CCImage::kFmtPng,
     1,
     1,
     {{20, 20, 20, 51}},
     true,
     0},
    {"PngGrey16BitScalesToEightBits",
     [] {
         // The 16-bit sample 0x8000 is 32768: its high byte gives 128 and scaling by 255/65535
         // gives 127.5, so tolerance 1 accepts either way of reducing it.
         return makePng(png(1, 1, 0, 16, {0x80, 0x00}));
     },
     CCImage::kFmtPng,
     1,
     1,
     {{128, 128, 128, 255}},
     false,
     1},
    {"PngRgb16Bit",
     [] {
         // Big-endian 16-bit channels 0xFFFF, 0x0000 and 0x8080 map to 255, 0 and 128, since
         // 0x8080 is exactly 128*257.
         return makePng(png(1, 1, 2, 16, {0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}));
     },
     CCImage::kFmtPng,
     1,
     1,
     {{255, 0, 128, 255}},
     false,
     1},
    {"PngRecognisedWhateverTheFormatSays",
     [] { return makePng(png(1, 1, 0, 8, {9})); },
     CCImage::kFmtJpg,
     1,
     1,
     {{9, 9, 9, 255}},
     false,
     0},
    {"JpegRgb",
     [] {
         // JPEG is lossy even at quality 100, hence a tolerance of 3 on a flat 8x8 block; only the
         // first pixel is listed, so only it is checked.
         return makeJpeg(8, 8, 3, solid(64, {200, 30, 60}));
     },
     CCImage::kFmtJpg,
     8,
     8,
     {{200, 30, 60, 255}},
     false,
     3},
    {"JpegGrey",
     [] { return makeJpeg(8, 8, 1, solid(64, {90})); },
     CCImage::kFmtJpg,
     8,
     8,
     {{90, 90, 90, 255}},
     false,
     2},
    // Adobe CMYK is stored inverted: full red ink (0, 255, 255, 0) is stored as (255, 0, 0, 255).
    {"JpegCmyk",
     [] {
         // With kFmtUnKnown the decoder must detect JPEG from the bytes and turn the four CMYK
         // components into RGB itself.
         return makeJpeg(8, 8, 4, solid(64, {255, 0, 0, 255}));
     },
     CCImage::kFmtUnKnown,
     8,
     8,
     {{255, 0, 0, 255}},
     false,
     3},
    {"TiffRgb",
     [] {
         // Uncompressed contiguous 8-bit RGB, so values come back exact with tolerance 0.
         return makeTiff(2, 1, 3, {1, 2, 3, 250, 251, 252});
     },
     CCImage::kFmtTiff,
     2,
     1,
     {{1, 2, 3, 255}, {250, 251, 252, 255}},
     false,
     0},
    {"TiffRgbaIsPremultiplied",
     [] {
         // Unassociated alpha in the file must be premultiplied on load, giving (100, 50, 25) as
         // in the PNG case; tolerance 1 allows the other rounding.
         return makeTiff(1, 1, 4, {200, 100, 50, 128});
     },
     CCImage::kFmtUnKnown,
     1,
     1,
     {{100, 50, 25, 128}},
     true,
     1},
    {"WebpStaysStraight",
     [] {
         // Lossless WebP keeps exact values and is expected to stay unpremultiplied, unlike PNG
         // and TIFF with alpha.
         return makeWebp(2, 1, {200, 100, 50, 128, 1, 2, 3, 255});
     },
     CCImage::kFmtWebp,
     2,
     1,
     {{200, 100, 50, 128}, {1, 2, 3, 255}},
     false,
     0},
};

class ImageDecode : public ::testing::TestWithParam<DecodeCase> {};

// getDataLen counts pixels, not bytes, so it is compared with width*height. The loop then reads 4
// bytes per pixel from the top-left for as many pixels as the row lists.
TEST_P(ImageDecode, DecodesToRgba8888) {
    const DecodeCase& c = GetParam();
    Bytes data = c.make();
    CCImage* image = new CCImage();
    // ASSERT ends the test on a failed decode, so the pixel reads below never run on an empty
    // image.
    ASSERT_TRUE(image->initWithImageData(data.data(), static_cast<int>(data.size()), c.format));
    EXPECT_EQ(image->getWidth(), c.width);
    EXPECT_EQ(image->getHeight(), c.height);
    EXPECT_EQ(image->getDataLen(), static_cast<int>(c.width * c.height));
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_EQ(image->isPremultipliedAlpha(), c.premultiplied);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        const unsigned char* p = image->getData() + i * 4;
        EXPECT_NEAR(p[0], c.expected[i].r, c.tolerance) << "pixel " << i;
        EXPECT_NEAR(p[1], c.expected[i].g, c.tolerance) << "pixel " << i;
        EXPECT_NEAR(p[2], c.expected[i].b, c.tolerance) << "pixel " << i;
        EXPECT_EQ(p[3], c.expected[i].a) << "pixel " << i;
    }
    // Heap images in these tests are ended with release(), never delete.
    image->release();
}

// The row's name becomes the test name, so every name must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Formats, ImageDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageDecodeRaw, CopiesPixelsAsGivenWithoutPremultiplying) {
    const unsigned char px[8] = {200, 100, 50, 128, 1, 2, 3, 4};
    CCImage* image = new CCImage();
    // kFmtRawData takes the size from the arguments: 2 wide, 1 high, 8 bits per component, so
    // 2*1*4 = 8 bytes, the whole array.
    ASSERT_TRUE(image->initWithImageData(px, 8, CCImage::kFmtRawData, 2, 1, 8));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);
    EXPECT_TRUE(image->hasAlpha());
    // Raw bytes are taken as straight alpha and copied: the image must own its own buffer, not
    // point at px.
    EXPECT_FALSE(image->isPremultipliedAlpha());
    EXPECT_EQ(0, std::memcmp(image->getData(), px, 8));
    EXPECT_NE(image->getData(), px);
    image->release();
}

// ---- bad input ----

uint32_t crcOf(const unsigned char* p, size_t n) {
    // zlib's crc32 seeded with 0 is the CRC that PNG stores after each chunk.
    return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n)));
}

// Writes v big-endian, the byte order of PNG size fields; e.g. 100000 = 0x000186A0 becomes 00 01
// 86 A0.
void putBe32(unsigned char* p, uint32_t v) {
    p[0] = v >> 24;
    p[1] = (v >> 16) & 0xFF;
    p[2] = (v >> 8) & 0xFF;
    p[3] = v & 0xFF;
}

// A valid small PNG whose IHDR announces another size (with a correct CRC, so only the size is wrong).
Bytes pngClaimingSize(uint32_t w, uint32_t h) {
    // A decodable 1x1 RGBA picture whose compressed data really holds one pixel.
    Bytes b = makePng(png(1, 1, 6, 8, {1, 2, 3, 4}));
    // After the 8-byte signature, the IHDR chunk holds its length at 8, type at 12, width at 16,
    // height at 20, five one-byte fields up to 28, and its CRC at 29. The CRC covers 4 type bytes
    // plus 13 data bytes, 17 bytes from offset 12, so it is recomputed and only the size is wrong.
    putBe32(&b[16], w);
    putBe32(&b[20], h);
    putBe32(&b[29], crcOf(&b[12], 17));
    return b;
}

Bytes jpegClaimingSize(unsigned w, unsigned h) {
    Bytes b = makeJpeg(8, 8, 3, solid(64, {1, 2, 3}));
    // Finds the first baseline SOF0 marker FF C0. A 2-byte length and a 1-byte precision follow
    // it, then height at +5 and width at +7, each 16-bit big-endian. The bound i + 9 < size keeps
    // byte i + 8 inside the buffer. Only values up to 65535 fit, e.g. 60000 = 0xEA60.
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = h >> 8;
            b[i + 6] = h & 0xFF;
            b[i + 7] = w >> 8;
            b[i + 8] = w & 0xFF;
            break;
        }
    return b;
}

// Keeps the first fraction of the bytes, rounded down: half of a 1001-byte file keeps 500.
Bytes cut(Bytes b, double fraction) {
    b.resize(static_cast<size_t>(b.size() * fraction));
    return b;
}

// Pseudo-random bytes from a fixed-seed linear congruential step, each taken from bits 16 to 23 of
// the state, so every run truncates the same file.
Bytes noisyRgba(unsigned w, unsigned h) {
    Bytes out(static_cast<size_t>(w) * h * 4);
    uint32_t s = 12345;
    for (auto& v : out) {
        s = s * 1103515245u + 12345u;
        v = static_cast<unsigned char>(s >> 16);
    }
    return out;
}

struct BadCase {
    const char* name;
    std::function<Bytes()> make;
    CCImage::EImageFormat format;
    // width and height are used only by the kFmtRawData rows; logPart is text that the refusal
    // must print to stdout.
    int width, height;
    const char* logPart;
};

// Every row must be refused. PngWiderThan16Bits claims 100000 > 65535 columns, and each 60000 x
// 60000 bomb claims 3.6e9 pixels in a file of a few hundred bytes. RawShorterThanItsSize gives 4
// bytes where 2x2 RGBA needs 16. TruncatedJpeg's noisyRgba(64, 48) yields 64*48*4 = 12288 bytes,
// exactly the 64*64*3 RGB samples makeJpeg reads.
const BadCase kBadCases[] = {
    {"Empty", [] { return Bytes(); }, CCImage::kFmtPng, 0, 0, "no image data"},
    {"NotAPicture",
     [] {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     CCImage::kFmtPng, 0, 0, "not a PNG, JPEG or TIFF"},
    {"TruncatedPng", [] { return cut(makePng(png(64, 64, 6, 8, noisyRgba(64, 64))), 0.5); }, CCImage::kFmtPng,
     0, 0, "PNG data broken or truncated"},
    {"PngSignatureOnly", [] { return cut(makePng(png(1, 1, 0, 8, {1})), 0.2); }, CCImage::kFmtPng, 0, 0,
     "PNG"},
    {"PngWiderThan16Bits", [] { return pngClaimingSize(100000, 1); }, CCImage::kFmtPng, 0, 0,
     "over the limit"},
    {"PngDecompressionBomb", [] { return pngClaimingSize(60000, 60000); }, CCImage::kFmtPng, 0, 0,
     "over the limit"},
    {"TruncatedJpeg", [] { return cut(makeJpeg(64, 64, 3, noisyRgba(64, 48)), 0.6); }, CCImage::kFmtJpg, 0, 0,
     "JPEG data"},
    {"JpegDecompressionBomb", [] { return jpegClaimingSize(60000, 60000); }, CCImage::kFmtJpg, 0, 0,
     "over the limit"},
    {"TruncatedTiff", [] { return cut(makeTiff(32, 32, 3, Bytes(32 * 32 * 3, 7)), 0.5); }, CCImage::kFmtTiff,
     0, 0, "TIFF"},
    {"TruncatedWebp", [] { return cut(makeWebp(32, 32, noisyRgba(32, 32)), 0.5); }, CCImage::kFmtWebp, 0, 0,
     "WebP"},
    {"WebpGarbage", [] { return Bytes(40, 0x55); }, CCImage::kFmtWebp, 0, 0, "WebP header unreadable"},
    {"RawShorterThanItsSize", [] { return Bytes(4, 1); }, CCImage::kFmtRawData, 2, 2, "shorter than"},
    {"RawHeightZero", [] { return Bytes(16, 1); }, CCImage::kFmtRawData, 4, 0, "above 0"},
    {"RawOverTheLimit", [] { return Bytes(16, 1); }, CCImage::kFmtRawData, 70000, 1, "over the limit"},
};

class ImageBadInput : public ::testing::TestWithParam<BadCase> {};

// Starts from a valid 1x1 raw image and keeps its buffer pointer, so a refused load can be checked
// to leave the pointer, width and pixel bytes as they were.
TEST_P(ImageBadInput, IsRefusedWithALogLineAndLeavesTheImageAsItWas) {
    const BadCase& c = GetParam();
    Bytes data = c.make();
    CCImage* image = new CCImage();
    const unsigned char before[4] = {1, 2, 3, 4};
    ASSERT_TRUE(image->initWithImageData(before, 4, CCImage::kFmtRawData, 1, 1, 8));
    unsigned char* pixels = image->getData();
    // A few spare bytes so an empty case still has a valid pointer; the length passed is the real one.
    data.reserve(data.size() + 1);
    // An empty case passes the non-null before array with length 0, so the refusal has to come
    // from the length, not from a null check.
    const void* ptr = data.empty() ? static_cast<const void*>(before) : data.data();
    ::testing::internal::CaptureStdout();
    bool ok = image->initWithImageData(ptr, static_cast<int>(data.size()), c.format, c.width, c.height, 8);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    // The captured log is printed on failure so the actual message can be seen next to the
    // expected part.
    EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
    EXPECT_EQ(image->getData(), pixels);
    EXPECT_EQ(image->getWidth(), 1);
    EXPECT_EQ(0, std::memcmp(image->getData(), before, 4));
    image->release();
}

INSTANTIATE_TEST_SUITE_P(Refused, ImageBadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stack image that was never loaded keeps null data and zero width after a null pointer with a
// nonzero length is refused.
TEST(ImageBadInput, NullDataIsRefused) {
    CCImage image;
    EXPECT_FALSE(image.initWithImageData(nullptr, 10, CCImage::kFmtPng));
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
}

// ---- corpus ----

std::string corpus(const std::string& rel) { return std::string(TESSERA_CORPUS_DIR) + "/" + rel; }

TEST(ImageCorpus, EveryPictureDecodes) {
    const std::string root = corpus("images");
    // Without the folder under TESSERA_CORPUS_DIR the test is reported as skipped, not failed.
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "corpus folder " << root << " is absent";
    int decoded = 0;
    // Only these four subfolders are walked, recursively; other files are passed over by an exact,
    // case-sensitive extension match.
    for (const char* sub : {"png", "jpeg", "tiff", "webp"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/" + sub)) {
            const std::string path = entry.path().string();
            const std::string ext = entry.path().extension().string();
            if (ext != ".png" && ext != ".jpg" && ext != ".tif" && ext != ".webp")
                continue;
            Bytes data = readFile(path);
            CCImage* image = new CCImage();
            // The log for unrecognised data names only PNG, JPEG and TIFF, so WebP files get
            // kFmtWebp while the rest rely on detection from the bytes.
            CCImage::EImageFormat fmt = ext == ".webp" ? CCImage::kFmtWebp : CCImage::kFmtUnKnown;
            EXPECT_TRUE(image->initWithImageData(data.data(), static_cast<int>(data.size()), fmt)) << path;
            EXPECT_GT(image->getWidth(), 0) << path;
            image->release();
            ++decoded;
        }
    }
    // Requiring at least 16 decodes catches a corpus folder that exists but holds almost nothing.
    EXPECT_GE(decoded, 16);
}

TEST(ImageCorpus, KnownSizesAndOpaquePixels) {
    const std::string root = corpus("images");
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "corpus folder " << root << " is absent";
    // A width of 0 skips the size check; only the WebP entry uses it.
    struct Known {
        const char* file;
        unsigned w, h;
        bool premultiplied;
    } known[] = {
        {"png/pngsuite/basn6a16.png", 32, 32, true},  {"png/pngsuite/basn0g16.png", 32, 32, false},
        {"png/pngsuite/ibasn6a08.png", 32, 32, true}, {"png/pngsuite/ftbbn3p08.png", 32, 32, true},
        {"jpeg/hopper.jpg", 128, 128, false},         {"jpeg/pil_sample_cmyk.jpg", 100, 100, false},
        {"tiff/hopper_lzw.tif", 128, 128, false},     {"webp/transparent.webp", 0, 0, false},
    };
    for (const Known& k : known) {
        Bytes data = readFile(root + "/" + k.file);
        CCImage image;
        CCImage::EImageFormat fmt =
            std::string(k.file).find(".webp") != std::string::npos ? CCImage::kFmtWebp : CCImage::kFmtUnKnown;
        ASSERT_TRUE(image.initWithImageData(data.data(), static_cast<int>(data.size()), fmt)) << k.file;
        if (k.w) {
            EXPECT_EQ(image.getWidth(), k.w) << k.file;
            EXPECT_EQ(image.getHeight(), k.h) << k.file;
        }
        EXPECT_EQ(image.isPremultipliedAlpha(), k.premultiplied) << k.file;
        const unsigned char* p = image.getData();
        // getDataLen is a pixel count, so i*4 + 3 is each pixel's alpha. Straight images must be
        // fully opaque, and premultiplied ones must have red no greater than alpha; only red is
        // checked. ASSERT ends the test at the first bad pixel.
        for (int i = 0; i < image.getDataLen(); ++i) {
            if (fmt == CCImage::kFmtWebp)
                break;  // WebP stays straight, with or without alpha
            if (!k.premultiplied) {
                ASSERT_EQ(p[i * 4 + 3], 255) << k.file << " pixel " << i;
            } else {
                ASSERT_LE(p[i * 4], p[i * 4 + 3]) << k.file << " pixel " << i << " not premultiplied";
            }
        }
    }
}

}  // namespace

namespace {

// Image files are stored with their leading bytes scrambled and read back through the descrambling read.
TEST(ImageFile, ReadsThroughTheDescramblingRead) {
    TempFolder bundle, writable;
    // The bundle path gets a trailing slash and the writable path does not. Relative names such as
    // pics/a.png are then found under the bundle folder.
    CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
    CCFileUtilsLinux::setWritableFolder(writable.path());
    Bytes file = makePng(png(2, 1, 6, 8, {200, 100, 50, 128, 10, 20, 30, 255}));
    // The same PNG is stored twice, scrambled as a.png and as plain bytes as plain.png, so only
    // the scrambled copy should load.
    bundle.writeScrambled("pics/a.png", std::string(file.begin(), file.end()));
    bundle.write("pics/plain.png", std::string(file.begin(), file.end()));
    CCImage byName, byPath, plain, missing;
    EXPECT_TRUE(byName.initWithImageFile("pics/a.png"));
    EXPECT_EQ(byName.getWidth(), 2);
    // The thread-safe call takes the full path and must give the same 8 bytes, two RGBA pixels, as
    // the load by name.
    EXPECT_TRUE(byPath.initWithImageFileThreadSafe(bundle.at("pics/a.png").c_str(), CCImage::kFmtUnKnown));
    EXPECT_EQ(0, std::memcmp(byName.getData(), byPath.getData(), 8));
    ::testing::internal::CaptureStdout();
    // The plain copy is refused, so initWithImageFile does not fall back to the raw bytes. The
    // missing and null names are refused too, and their log output is captured and dropped.
    EXPECT_FALSE(plain.initWithImageFile("pics/plain.png"));
    EXPECT_FALSE(missing.initWithImageFile("pics/none.png"));
    EXPECT_FALSE(missing.initWithImageFile(nullptr));
    ::testing::internal::GetCapturedStdout();

    bundle.write("pics/empty.png", "");
    ::testing::internal::CaptureStdout();
    // A zero-length file yields exactly one log line, naming its full path.
    EXPECT_FALSE(missing.initWithImageFile("pics/empty.png"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Tessera: CCImage: " + bundle.at("pics/empty.png") + " is empty\n");
    CCFileUtils::purgeFileUtils();
}

}  // namespace
