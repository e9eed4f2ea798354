/*
 * Checks CCImage::saveToFile. Premultiplied pixels are divided back to straight alpha in PNG,
 * while straight images are written unchanged. The format follows the path, and files get mode
 * 0644 with nothing else left in their folder. Failures return false with a log line. Images come
 * from in-memory PNG or WebP, and results are read back with readPngFile or by decoding again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "engine/render/CCImage.h"
#include "tests/engine/render/ImageFixtures.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A 2x1 premultiplied image: half-transparent orange and opaque blue.
CCImage* premultipliedImage() {
    // Braced PngSpec in field order: 2x1, colour type 6, depth 8, samples, no palette, no tRNS.
    // Decoding premultiplies the orange pixel to (100, 50, 25, 128).
    Bytes file = makePng({2, 1, 6, 8, {200, 100, 50, 128, 10, 20, 250, 255}, {}, {}});
    CCImage* img = new CCImage();
    // EXPECT, not ASSERT: gtest's ASSERT needs a function returning void, and this one returns the
    // image.
    EXPECT_TRUE(img->initWithImageData(file.data(), static_cast<int>(file.size()), CCImage::kFmtPng));
    EXPECT_TRUE(img->isPremultipliedAlpha());
    return img;
}

TEST(ImageSave, PngWithAlphaIsStoredStraightAndReadsBackTheSame) {
    TempDir dir;
    CCImage* img = premultipliedImage();
    const std::string path = dir.path + "/out.png";
    ASSERT_TRUE(img->saveToFile(path.c_str(), false));
    PngInfo back = readPngFile(path);
    EXPECT_EQ(back.colorType, 6);
    ASSERT_EQ(back.width, 2u);
    // Straight alpha in the file: the colour divided back out of the premultiplied pixels.
    EXPECT_NEAR(back.rgba[0], 200, 2);
    EXPECT_NEAR(back.rgba[1], 100, 2);
    EXPECT_NEAR(back.rgba[2], 50, 2);
    EXPECT_EQ(back.rgba[3], 128);
    // Index 6 is the blue of the opaque second pixel, which division by 255/255 leaves unchanged.
    EXPECT_EQ(back.rgba[6], 250);
    CCImage again;
    Bytes bytes = readFile(path);
    ASSERT_TRUE(again.initWithImageData(bytes.data(), static_cast<int>(bytes.size()), CCImage::kFmtPng));
    // Loading the saved straight file premultiplies again and must reproduce the original 8 bytes
    // exactly.
    EXPECT_EQ(0, std::memcmp(again.getData(), img->getData(), 8));
    img->release();
}

TEST(ImageSave, StraightImagesAreNotDividedByAlpha) {
    TempDir dir;
    Bytes webp = makeWebp(1, 1, {200, 100, 50, 128});
    CCImage img;
    ASSERT_TRUE(img.initWithImageData(webp.data(), static_cast<int>(webp.size()), CCImage::kFmtWebp));
    const std::string path = dir.path + "/w.png";
    ASSERT_TRUE(img.saveToFile(path.c_str(), false));
    PngInfo back = readPngFile(path);
    // WebP loads straight, so saving must not divide by alpha; dividing 200 by 128/255 would give
    // 398, beyond a byte.
    EXPECT_EQ(back.rgba, (Bytes{200, 100, 50, 128}));
}

struct SaveCase {
    const char* name;
    const char* file;
    bool toRGB;
    bool png;
    int colorType;  // for PNG
};

// toRGB drops alpha for PNG, giving colour type 2. JPEG is chosen for .jpg and for any other name,
// while .png anywhere in the path, even in a folder name, selects PNG.
const SaveCase kSaveCases[] = {
    {"PngToRgbHasNoAlpha", "out.png", true, true, 2},
    {"PngKeepsAlpha", "out.png", false, true, 6},
    {"JpgIsAlwaysJpeg", "out.jpg", false, false, 0},
    {"OtherNamesAreJpeg", "out.bin", false, false, 0},
    {"PngAnywhereInThePathMeansPng", "dir.png.d/out.jpg", false, true, 6},
};

class ImageSaveFormat : public ::testing::TestWithParam<SaveCase> {};

TEST_P(ImageSaveFormat, FormatFollowsThePath) {
    const SaveCase& c = GetParam();
    TempDir dir;
    // dir.png.d is created for every row, so the top folder always holds it as an extra entry.
    std::filesystem::create_directories(dir.path + "/dir.png.d");
    CCImage* img = premultipliedImage();
    const std::string path = dir.path + "/" + c.file;
    ASSERT_TRUE(img->saveToFile(path.c_str(), c.toRGB));
    Bytes bytes = readFile(path);
    ASSERT_GT(bytes.size(), 8u);
    if (c.png) {
        // The second byte of the PNG signature is 'P'; JPEG files start with the FF D8
        // start-of-image marker.
        EXPECT_EQ(bytes[1], 'P');
        EXPECT_EQ(readPngFile(path).colorType, c.colorType);
    } else {
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        CCImage back;
        ASSERT_TRUE(back.initWithImageData(bytes.data(), static_cast<int>(bytes.size()), CCImage::kFmtJpg));
        EXPECT_EQ(back.getWidth(), 2);
        EXPECT_EQ(back.getHeight(), 1);
        // JPEG holds no alpha, so the decoded first pixel's alpha is 255.
        EXPECT_EQ(back.getData()[3], 255);
    }
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Nothing but the file itself is left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        (void)e;
        ++entries;
    }
    // Top-level files share the folder with dir.png.d, giving 2 entries; the nested file is alone
    // in dir.png.d, giving 1. Any temporary file left by the save would raise the count.
    EXPECT_EQ(entries, std::string(c.file).find('/') == std::string::npos ? 2 : 1);
    img->release();
}

INSTANTIATE_TEST_SUITE_P(Paths, ImageSaveFormat, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSave, FailedWriteIsReportedAsFailure) {
    CCImage* img = premultipliedImage();
    ::testing::internal::CaptureStdout();
    // Writing into a folder that does not exist fails and logs the full path.
    EXPECT_FALSE(img->saveToFile("/nonexistent-folder/out.png", false));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot write /nonexistent-folder/out.png"), std::string::npos) << log;
    CCImage empty;
    // An image that was never loaded has nothing to save and is refused.
    EXPECT_FALSE(empty.saveToFile("/tmp/never.png", false));
    img->release();
}

}  // namespace
