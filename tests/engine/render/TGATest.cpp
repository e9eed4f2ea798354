/*
 * Tests the TGA reader on byte buffers built in memory: uncompressed and run-length true colour,
 * greyscale, the image ID field, row order, and the statuses and log lines for refused data.
 * header lays out the 18-byte TGA header, cat appends the pixel bytes, and Loaded owns the result
 * and frees it with ccTGADestroy. A corpus test compares decoded files pixel by pixel with
 * reference PNGs of the same pictures, and is skipped when the folder is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/CCImage.h"
#include "engine/render/CCTGAlib.h"
#include "tests/engine/render/ImageFixtures.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Fills the header fields the reader uses: ID length at byte 0, image type at 2, width and height
// little-endian at 12 and 14, bits per pixel at 16 and the descriptor at 17, whose 0x20 bit marks
// top-down rows. All other bytes stay zero, so no colour map is declared.
Bytes header(int type, int w, int h, int depth, int descriptor = 0, int idLength = 0) {
    Bytes b(18, 0);
    b[0] = static_cast<unsigned char>(idLength);
    b[2] = static_cast<unsigned char>(type);
    b[12] = w & 0xFF;
    b[13] = (w >> 8) & 0xFF;
    b[14] = h & 0xFF;
    b[15] = (h >> 8) & 0xFF;
    b[16] = static_cast<unsigned char>(depth);
    b[17] = static_cast<unsigned char>(descriptor);
    return b;
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Holds the decoded image for one test and destroys it at scope end. pixels copies width * height
// * (pixelDepth / 8) bytes from imageData, so the tests assert TGA_OK before calling it.
struct Loaded {
    ccTGAImage* img;
    explicit Loaded(const Bytes& b) : img(ccTGALoadFromData(b.data(), b.size())) {}
    ~Loaded() { ccTGADestroy(img); }
    ccTGAImage* operator->() { return img; }
    Bytes pixels() const {
        return Bytes(img->imageData, img->imageData + img->width * img->height * (img->pixelDepth / 8));
    }
};

// BGR bytes 1, 2, 3 come out as RGB 3, 2, 1, and the rows stay bottom row first.
TEST(TGA, UncompressedTrueColourSwapsToRgbAndKeepsBottomUpRows) {
    // Two rows of one BGR pixel, stored bottom row first.
    Loaded t(cat(header(2, 1, 2, 24), {1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(t->flipped, 0);
    EXPECT_EQ(t.pixels(), (Bytes{3, 2, 1, 6, 5, 4}));
}

// The 0x20 descriptor marks the file top-down, so the reader reverses the rows. The stored last
// pixel 9, 10, 11, 12 comes first as 11, 10, 9, 12 after the BGRA swap, and flipped reads 0 once
// the rows are reordered.
TEST(TGA, TopDownFileIsFlippedSoItsFirstRowIsLast) {
    Loaded t(cat(header(2, 1, 3, 32, 0x20), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t->flipped, 0);
    EXPECT_EQ(t.pixels(), (Bytes{11, 10, 9, 12, 7, 6, 5, 8, 3, 2, 1, 4}));
}

TEST(TGA, GreyscaleIsCopiedAsStored) {
    Loaded t(cat(header(3, 2, 1, 8), {7, 200}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t.pixels(), (Bytes{7, 200}));
}

// An ID length of 3 makes the reader skip 'a', 'b', 'c' before the pixel data.
TEST(TGA, ImageIdFieldIsSkipped) {
    Loaded t(cat(header(3, 2, 1, 8, 0, 3), {'a', 'b', 'c', 7, 200}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t.pixels(), (Bytes{7, 200}));
}

TEST(TGA, RunLengthPackets) {
    // 0x83: one pixel used four times; 0x01: two raw pixels.
    Loaded t(cat(header(10, 6, 1, 24), {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t.pixels(), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
    // A single raw packet of four pixels, whose equal bytes make the channel swap invisible.
    Loaded raw(cat(header(10, 4, 1, 24), {0x03, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
    ASSERT_EQ(raw->status, TGA_OK);
    EXPECT_EQ(raw.pixels(), (Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}));
}

// At width 4 and 32 bits, 0x81 repeats the pixel 1, 2, 3, 4 twice. 0x01 then promises two raw
// pixels, but only 2 bytes follow. The decoded pixels stay, the last two are zeroed, and the
// status is still TGA_OK.
TEST(TGA, RunLengthDataEndingEarlyKeepsWhatWasDecodedAndClearsTheRest) {
    Loaded t(cat(header(10, 4, 1, 32), {0x81, 1, 2, 3, 4, 0x01, 5, 6}));
    ASSERT_EQ(t->status, TGA_OK);
    EXPECT_EQ(t.pixels(), (Bytes{3, 2, 1, 4, 3, 2, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

struct BadTga {
    const char* name;
    Bytes data;
    int status;
};

// Pairs each refused buffer with the status the reader reports for it. The names describe the
// input, not the status.
const BadTga kBad[] = {
    {"SeventeenBytes", Bytes(17, 0), TGA_ERROR_MEMORY},
    {"Empty", Bytes(), TGA_ERROR_MEMORY},
    {"ColourMapped", cat(header(1, 1, 1, 8), {0}), TGA_ERROR_INDEXED_COLOR},
    {"RunLengthGrey", cat(header(11, 1, 1, 8), {0x80, 1}), TGA_ERROR_COMPRESSED_FILE},
    {"OddDepth", cat(header(2, 1, 1, 12), {1, 2}), TGA_ERROR_COMPRESSED_FILE},
    {"DepthZero", header(2, 4, 4, 0), TGA_ERROR_COMPRESSED_FILE},
    {"DepthOverThirtyTwo", cat(header(10, 1, 1, 64), Bytes(9, 1)), TGA_ERROR_COMPRESSED_FILE},
    {"NegativeWidth", cat(header(2, 0xFFFF, 1, 24), {1, 2, 3}), TGA_ERROR_COMPRESSED_FILE},
    {"ZeroHeight", header(2, 4, 0, 24), TGA_ERROR_COMPRESSED_FILE},
    {"ShortPixelData", cat(header(2, 2, 2, 24), {1, 2, 3}), TGA_ERROR_READING_FILE},
    {"IdPastTheEnd", header(2, 1, 1, 24, 0, 200), TGA_ERROR_READING_FILE},
    // 32767 x 32767 x 4 bytes announced by 20 bytes of run-length data.
    {"RunLengthBomb", cat(header(10, 0x7FFF, 0x7FFF, 32), {0xFF, 1, 2, 3, 4}), TGA_ERROR_MEMORY},
};

class TGABad : public ::testing::TestWithParam<BadTga> {};

// The reader returns an image even when it refuses the data, carrying the status and writing a
// line that contains TGA to standard output.
TEST_P(TGABad, RefusedWithStatusAndLogLine) {
    const BadTga& c = GetParam();
    ::testing::internal::CaptureStdout();
    ccTGAImage* t = ccTGALoadFromData(c.data.data(), c.data.size());
    std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->status, c.status);
    EXPECT_NE(log.find("TGA"), std::string::npos) << log;
    ccTGADestroy(t);
}

// Uses each case's name field as its test name.
INSTANTIATE_TEST_SUITE_P(Refused, TGABad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// Fed the same header in growing lengths, the reader fails until all 18 bytes are present and
// fills fields in steps. The type is set by 16 bytes but not the width, width and depth appear at
// 17, and the top-down flag only at 18. ccTGADestroy accepts null.
TEST(TGA, HeaderReaderStopsWhereTheDataEnds) {
    Bytes h = header(2, 300, 200, 24, 0x20);
    ccTGAImage info;
    EXPECT_FALSE(ccTGALoadHeader(h.data(), 2, &info));
    EXPECT_EQ(info.type, 0);
    EXPECT_FALSE(ccTGALoadHeader(h.data(), 16, &info));
    EXPECT_EQ(info.type, 2);
    EXPECT_EQ(info.width, 0);
    EXPECT_FALSE(ccTGALoadHeader(h.data(), 17, &info));
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.pixelDepth, 24);
    EXPECT_EQ(info.flipped, 0);
    EXPECT_TRUE(ccTGALoadHeader(h.data(), 18, &info));
    EXPECT_EQ(info.flipped, 1);
    ccTGADestroy(nullptr);
}

// ---- corpus: GIMP's TGAs against the PNGs GIMP saved from the same pictures ----

std::string corpusTga(const std::string& f) {
    return std::string(TESSERA_CORPUS_DIR) + "/images/tga/gimp/" + f;
}

TEST(TGACorpus, MatchesTheReferencePictures) {
    if (!std::filesystem::is_directory(corpusTga("")))
        GTEST_SKIP() << "corpus folder " << corpusTga("") << " is absent";
    struct Pair {
        const char* tga;
        const char* png;
        int channels;
    } pairs[] = {
        {"200x32_rgb_bl_raw.tga", "200x32_rgb.png", 3},   {"200x32_rgb_tl_rle.tga", "200x32_rgb.png", 3},
        {"200x32_rgba_bl_rle.tga", "200x32_rgba.png", 4}, {"200x32_rgba_tl_raw.tga", "200x32_rgba.png", 4},
        {"200x32_l_bl_raw.tga", "200x32_l.png", 1},
    };
    // Files marked tl are stored top-down and bl bottom-up, but both decode to bottom-up rows, so
    // one indexing serves every pair.
    for (const Pair& p : pairs) {
        Bytes tgaBytes = readFile(corpusTga(p.tga));
        Loaded t(tgaBytes);
        ASSERT_EQ(t->status, TGA_OK) << p.tga;
        ASSERT_EQ(t->width, 200);
        ASSERT_EQ(t->height, 32);
        PngInfo ref = readPngFile(corpusTga(p.png));
        ASSERT_EQ(ref.width, 200u) << p.png;
        // Counts differing channel bytes. PNG row y is decoded row 31 - y, and a greyscale TGA is
        // compared with the first channel of the PNG's RGBA.
        int mismatches = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 200; ++x) {
                const unsigned char* a = t->imageData + ((31 - y) * 200 + x) * p.channels;  // bottom-up
                const unsigned char* b = ref.rgba.data() + (y * 200 + x) * 4;
                if (p.channels == 4 && a[3] == 0 && b[3] == 0)
                    continue;  // invisible colour may differ
                for (int c = 0; c < p.channels; ++c)
                    if (a[c] != b[p.channels == 1 ? 0 : c])
                        ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << p.tga;
    }
    // A run-length greyscale file and a colour-mapped file are refused with the same statuses as
    // the matching in-memory cases.
    for (auto [file, status] : {std::pair{"200x32_l_bl_rle.tga", TGA_ERROR_COMPRESSED_FILE},
                                std::pair{"200x32_p_bl_raw.tga", TGA_ERROR_INDEXED_COLOR}}) {
        Loaded t(readFile(corpusTga(file)));
        EXPECT_EQ(t->status, status) << file;
    }
}

}  // namespace
