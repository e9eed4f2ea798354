/*
 * Renders text into CCImage bitmaps with initWithString and initWithStringShadowStroke. It checks
 * sizes, alignment, wrapping, stroke and shadow margins, tinting, font lookup and refusals. Most
 * checks compare a fitted render (box 0 x 0) with one in a larger box, using inkBox, the bounding
 * box of pixels at or above an alpha threshold. Rendered owns each heap image and releases it. Two
 * tests also write PNGs with dumpRgba for inspection.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/render/CCImage.h"
#include "engine/render/CCTextRasterizer.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/support/GLTestContext.h"

using namespace tessera;
using namespace tessera::test;

namespace {

const char* const kLatin = "DejaVu Sans";
const char* const kCjk = "WenQuanYi Micro Hei";

// Bounding box of the pixels whose alpha passes the threshold; empty (right < left) when none.
struct Box {
    // left and top start far past any bitmap and right and bottom at -1, so the first counted
    // pixel sets every edge. width and height count both edge pixels: left 3 to right 7 is 5.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Scans every pixel, rows from the top. In premultiplied white the red channel equals alpha, so
// whiteOnly keeps white fill at any cover, e.g. (128, 128, 128, 128), and drops black shadow
// pixels; only red is compared.
Box inkBox(CCImage& img, int minAlpha = 1, bool whiteOnly = false) {
    Box b;
    const unsigned char* p = img.getData();
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x) {
            const unsigned char* q = p + (static_cast<size_t>(y) * img.getWidth() + x) * 4;
            if (q[3] < minAlpha)
                continue;
            if (whiteOnly && q[0] != q[3])
                continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// Copying is deleted because two copies would each release the same image.
struct Rendered {
    CCImage* image = nullptr;
    Rendered() = default;
    Rendered(const Rendered&) = delete;
    ~Rendered() { CC_SAFE_RELEASE(image); }
    CCImage* operator->() { return image; }
    CCImage& operator*() { return *image; }
};

// Puts a new image into out each time, so every Rendered here is filled once. A w or h of 0 lets
// the bitmap fit the text in that direction.
bool render(Rendered& out, const char* text, int w, int h, CCImage::ETextAlign align, const char* font,
            int size) {
    out.image = new CCImage();
    return out.image->initWithString(text, w, h, align, font, size);
}

// Every colour channel of every pixel must be at most its alpha. ASSERT leaves only this helper at
// the first bad pixel, and the calling test carries on.
void expectPremultiplied(CCImage& img) {
    const unsigned char* p = img.getData();
    for (int i = 0; i < img.getDataLen(); ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_LE(p[i * 4 + c], p[i * 4 + 3]) << "pixel " << i;
}

TEST(ImageText, ResultIsPremultipliedRgbaWithInk) {
    Rendered img;
    ASSERT_TRUE(render(img, "Hello", 0, 0, CCImage::kAlignCenter, kLatin, 24));
    EXPECT_TRUE(img->hasAlpha());
    EXPECT_TRUE(img->isPremultipliedAlpha());
    EXPECT_EQ(img->getBitsPerComponent(), 8);
    EXPECT_FALSE(inkBox(*img).empty());
    EXPECT_FALSE(inkBox(*img, 255).empty());  // glyph stems are fully covered
    expectPremultiplied(*img);
}

TEST(ImageText, ThreeLinesAreAsWideAsTheLongestAndAsTallAsAllLines) {
    Rendered one, two, three;
    ASSERT_TRUE(render(one, "W", 0, 0, CCImage::kAlignLeft, kLatin, 20));
    ASSERT_TRUE(render(two, "WW", 0, 0, CCImage::kAlignLeft, kLatin, 20));
    // A bitmap is as wide as its widest line and each line adds the same height. So "WW" matches
    // the middle line's width, and three lines are exactly three single heights.
    ASSERT_TRUE(render(three, "W\nWW\nW", 0, 0, CCImage::kAlignLeft, kLatin, 20));
    EXPECT_EQ(three->getWidth(), two->getWidth());
    EXPECT_EQ(three->getHeight(), 3 * one->getHeight());
    EXPECT_EQ(two->getHeight(), one->getHeight());
    EXPECT_GT(two->getWidth(), one->getWidth());
}

TEST(ImageText, VerticalAlignmentInATallBox) {
    Rendered top, centre, bottom, fitted;
    ASSERT_TRUE(render(fitted, "Ag", 0, 0, CCImage::kAlignTopLeft, kLatin, 20));
    // kAlignTopLeft, kAlignLeft and kAlignBottomLeft place the text at the top, middle and bottom
    // of the 100-pixel box. The shift is the box minus the fitted height, halved with integer
    // division for the middle; text 27 high moves 73 at the bottom and 36 in the middle.
    ASSERT_TRUE(render(top, "Ag", 0, 100, CCImage::kAlignTopLeft, kLatin, 20));
    ASSERT_TRUE(render(centre, "Ag", 0, 100, CCImage::kAlignLeft, kLatin, 20));
    ASSERT_TRUE(render(bottom, "Ag", 0, 100, CCImage::kAlignBottomLeft, kLatin, 20));
    const int textHeight = fitted->getHeight();
    ASSERT_LT(textHeight, 100);
    for (Rendered* r : {&top, &centre, &bottom})
        EXPECT_EQ((*r)->getHeight(), 100);
    const int topInk = inkBox(*top).top;
    EXPECT_EQ(inkBox(*fitted).top, topInk);
    EXPECT_EQ(inkBox(*bottom).top, topInk + (100 - textHeight));
    EXPECT_EQ(inkBox(*centre).top, topInk + (100 - textHeight) / 2);
}

TEST(ImageText, HorizontalAlignmentInAWideBox) {
    Rendered left, centre, right, fitted;
    ASSERT_TRUE(render(fitted, "ab", 0, 0, CCImage::kAlignTopLeft, kLatin, 20));
    // kAlignTop centres horizontally. With w the fitted width, the right render shifts by 200 - w
    // and the centred one by (200 - w) / 2, rounded down.
    ASSERT_TRUE(render(left, "ab", 200, 0, CCImage::kAlignTopLeft, kLatin, 20));
    ASSERT_TRUE(render(centre, "ab", 200, 0, CCImage::kAlignTop, kLatin, 20));
    ASSERT_TRUE(render(right, "ab", 200, 0, CCImage::kAlignTopRight, kLatin, 20));
    const int w = fitted->getWidth();
    EXPECT_EQ(right->getWidth(), 200);
    EXPECT_EQ(inkBox(*left).left, inkBox(*fitted).left);
    EXPECT_EQ(inkBox(*right).left, inkBox(*fitted).left + (200 - w));
    EXPECT_EQ(inkBox(*centre).left, inkBox(*fitted).left + (200 - w) / 2);
}

TEST(ImageText, MeasuredSizeIsRoundedUpSoNoInkIsCut) {
    // Left-aligned in a much wider box, the text draws exactly as in its fitted bitmap and nothing lies
    // beyond the fitted width: the fitted size did not cut any glyph.
    for (const char* text : {"Wj", "fff", "Typography!", "\xE4\xB8\xAD\xE6\x96\x87"}) {
        for (int size : {11, 17, 23}) {
            Rendered fitted, wide;
            ASSERT_TRUE(render(fitted, text, 0, 0, CCImage::kAlignTopLeft, kLatin, size));
            const int w = fitted->getWidth(), h = fitted->getHeight();
            // The wide box adds 40 columns and 10 rows. Rows are compared over the fitted width,
            // with strides of w*4 and (w+40)*4.
            ASSERT_TRUE(render(wide, text, w + 40, h + 10, CCImage::kAlignTopLeft, kLatin, size));
            Box b = inkBox(*wide);
            EXPECT_LT(b.right, w) << text << " at " << size;
            EXPECT_LT(b.bottom, h) << text << " at " << size;
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(
                    0, std::memcmp(fitted->getData() + y * w * 4, wide->getData() + y * (w + 40) * 4, w * 4))
                    << text << " row " << y;
        }
    }
}

TEST(ImageText, StrokeWidensTheBitmapByTheRoundedUpSize) {
    Rendered plain, stroked;
    ASSERT_TRUE(render(plain, "Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30));
    stroked.image = new CCImage();
    // Fill (1, 1, 1) is white and stroke (1, 0, 0) is red at size 1.5, with no shadow. The size
    // rounds up to 2, the exact growth in each dimension.
    ASSERT_TRUE(stroked->initWithStringShadowStroke("Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30, 1, 1, 1,
                                                    false, 0, 0, 0, 0, true, 1, 0, 0, 1.5f));
    EXPECT_EQ(stroked->getWidth(), plain->getWidth() + 2);
    EXPECT_EQ(stroked->getHeight(), plain->getHeight() + 2);
    // Red stroke around white fill: some pixels are pure red, some pure white.
    int red = 0, white = 0;
    const unsigned char* p = stroked->getData();
    for (int i = 0; i < stroked->getDataLen(); ++i) {
        const unsigned char* q = p + i * 4;
        // Opaque pure red has red 255 and green 0, and opaque white has both at 255; blue is not
        // checked.
        if (q[3] == 255 && q[0] == 255 && q[1] == 0)
            ++red;
        if (q[3] == 255 && q[0] == 255 && q[1] == 255)
            ++white;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 5);
    expectPremultiplied(*stroked);
}

TEST(ImageText, ShadowOffsetMovesTheTextAndGrowsTheBitmap) {
    Rendered plain, shadowed;
    ASSERT_TRUE(render(plain, "Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30));
    shadowed.image = new CCImage();
    // Shadow offset x -3, y 4 at opacity 0.5 with no blur. The bitmap grows by 3 columns and 4
    // rows, the offsets' absolute sizes.
    ASSERT_TRUE(shadowed->initWithStringShadowStroke("Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30, 1, 1, 1,
                                                     true, -3, 4, 0.5f, 0, false, 0, 0, 0, 0));
    EXPECT_EQ(shadowed->getWidth(), plain->getWidth() + 3);
    EXPECT_EQ(shadowed->getHeight(), plain->getHeight() + 4);
    // The white text moved 3 right and 4 down; the dark shadow lies 3 left and 4 up of it.
    Box text = inkBox(*plain, 255, true), moved = inkBox(*shadowed, 255, true);
    EXPECT_EQ(moved.left, text.left + 3);
    EXPECT_EQ(moved.top, text.top + 4);
    // The shadow sits where the text was: the ink of both together starts where the plain text's ink does.
    Box plainInk = inkBox(*plain), all = inkBox(*shadowed);
    EXPECT_NEAR(all.left, plainInk.left, 1);
    EXPECT_NEAR(all.top, plainInk.top, 1);
    EXPECT_EQ(all.right, plainInk.right + 3);
    EXPECT_EQ(all.bottom, plainInk.bottom + 4);
    // Shadow pixels are black at about a third of the text's cover.
    int dark = 0;
    const unsigned char* p = shadowed->getData();
    for (int i = 0; i < shadowed->getDataLen(); ++i)
        if (p[i * 4] == 0 && p[i * 4 + 3] >= 80 && p[i * 4 + 3] <= 90)
            ++dark;
    EXPECT_GT(dark, 10);
    expectPremultiplied(*shadowed);
}

// Strokes and shadow offsets past any int: the bitmap is refused as too large or as empty, or a NaN counts
// as no margin.
TEST(ImageText, StrokesAndShadowsPastAnyIntAreRefusedOrAddNoMargin) {
    Rendered plain;
    ASSERT_TRUE(render(plain, "Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        bool stroke;
        float strokeSize, shadowX, shadowY;
        const char* log;  // null: drawn at the plain text's size
    };
    // 3e9 is past the largest int, 2147483647. A stroke of -inf leaves no bitmap, and a NaN stroke
    // size adds nothing. Shadow rows turn the stroke off and the shadow on through !c.stroke.
    const Case cases[] = {
        {true, inf, 0, 0, "over the limit"},   {true, 1e30f, 0, 0, "over the limit"},
        {true, -inf, 0, 0, "empty bitmap"},    {true, nan, 0, 0, nullptr},
        {false, 0, inf, 0, "over the limit"},  {false, 0, -1e30f, 0, "over the limit"},
        {false, 0, 0, -inf, "over the limit"}, {false, 0, 3e9f, 4, "over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stroke << " " << c.strokeSize << " " << c.shadowX << " " << c.shadowY);
        CCImage img;
        ::testing::internal::CaptureStdout();
        const bool ok =
            img.initWithStringShadowStroke("Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30, 1, 1, 1, !c.stroke,
                                           c.shadowX, c.shadowY, 0.5f, 0, c.stroke, 1, 0, 0, c.strokeSize);
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (c.log) {
            EXPECT_FALSE(ok);
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        } else {
            ASSERT_TRUE(ok) << log;
            EXPECT_EQ(img.getWidth(), plain->getWidth());
            EXPECT_EQ(img.getHeight(), plain->getHeight());
        }
    }
}

// A blur past the canvas spreads the shadow to nothing, in the time a canvas-wide blur takes; not a number
// blurs nothing.
TEST(ImageText, ShadowBlurPastTheCanvasFadesTheShadowAway) {
    Rendered plain;
    ASSERT_TRUE(render(plain, "Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30));
    // White fill with a shadow at offset 0, 0 and opacity 0.5 right under the text; only the blur
    // varies.
    auto shadowed = [](CCImage& img, float blur) {
        return img.initWithStringShadowStroke("Go", 0, 0, CCImage::kAlignTopLeft, kLatin, 30, 1, 1, 1, true,
                                              0, 0, 0.5f, blur, false, 0, 0, 0, 0);
    };
    auto same = [](CCImage& a, CCImage& b) {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
               std::memcmp(a.getData(), b.getData(), static_cast<size_t>(a.getDataLen()) * 4) == 0;
    };
    CCImage sharp;
    ASSERT_TRUE(shadowed(sharp, 0));
    // The sharp shadow under the text darkens its soft edges.
    ASSERT_FALSE(same(sharp, *plain));
    // Blurs from about 4.29e9 up to infinity, all far past the canvas, must leave exactly the
    // plain render's bytes.
    for (float blur : {4294967040.f, 1e9f, 1e30f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(blur);
        CCImage img;
        ASSERT_TRUE(shadowed(img, blur));
        EXPECT_TRUE(same(img, *plain));
    }
    CCImage unblurred;
    ASSERT_TRUE(shadowed(unblurred, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(same(unblurred, sharp));
}

TEST(ImageText, TintColoursTheFill) {
    CCImage img;
    // Fill (1, 0, 0) with no shadow or stroke. Premultiplied pure red keeps red equal to alpha,
    // and green and blue at 0, in every pixel including transparent ones.
    ASSERT_TRUE(img.initWithStringShadowStroke("Tint", 0, 0, CCImage::kAlignCenter, kLatin, 24, 1, 0, 0,
                                               false, 0, 0, 0, 0, false, 0, 0, 0, 0));
    const unsigned char* p = img.getData();
    for (int i = 0; i < img.getDataLen(); ++i) {
        EXPECT_EQ(p[i * 4], p[i * 4 + 3]);
        EXPECT_EQ(p[i * 4 + 1], 0);
        EXPECT_EQ(p[i * 4 + 2], 0);
    }
}

TEST(ImageText, ChineseWrapsBetweenCharacters) {
    const char* one = "\xE4\xB8\xAD";  // 中
    const std::string eight =
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE5\xAD\x97\xE6\x8D\xA2\xE8\xA1\x8C\xE6\xB5\x8B"
        "\xE8\xAF\x95";  // 中文文字换行测试 (no spaces)
    Rendered single, three;
    ASSERT_TRUE(render(single, one, 0, 0, CCImage::kAlignTopLeft, kCjk, 20));
    ASSERT_TRUE(
        render(three, "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87", 0, 0, CCImage::kAlignTopLeft, kCjk, 20));
    // The fitted width of three characters becomes the wrap width, and the text breaks without any
    // spaces.
    const int boxW = three->getWidth();
    Rendered wrapped;
    ASSERT_TRUE(render(wrapped, eight.c_str(), boxW, 0, CCImage::kAlignTopLeft, kCjk, 20));
    EXPECT_EQ(wrapped->getWidth(), boxW);
    EXPECT_EQ(wrapped->getHeight(), 3 * single->getHeight());  // 3 + 3 + 2 characters
    // Written under testOutputDir for viewing; nothing is checked on the file.
    dumpRgba(testOutputDir() + "/chinese_wrap.png", wrapped->getData(), wrapped->getWidth(),
             wrapped->getHeight(), true);
}

TEST(ImageText, LatinWrapsAtSpacesAndCutsWordsLongerThanTheBox) {
    Rendered hello, line, twoWords, longWord;
    ASSERT_TRUE(render(hello, "hello", 0, 0, CCImage::kAlignTopLeft, kLatin, 20));
    ASSERT_TRUE(render(line, "hello hello", 0, 0, CCImage::kAlignTopLeft, kLatin, 20));
    // Four pixels more than one "hello" leaves no room for the second word, so the space becomes a
    // line break.
    const int w = hello->getWidth() + 4;
    ASSERT_TRUE(render(twoWords, "hello hello", w, 0, CCImage::kAlignTopLeft, kLatin, 20));
    EXPECT_EQ(twoWords->getHeight(), 2 * line->getHeight());
    // 26 letters with no space cannot fit in w, so the word is cut across at least three lines,
    // and its ink stays inside the box.
    ASSERT_TRUE(render(longWord, "abcdefghijklmnopqrstuvwxyz", w, 0, CCImage::kAlignTopLeft, kLatin, 20));
    EXPECT_GE(longWord->getHeight(), 3 * line->getHeight());
    EXPECT_EQ(longWord->getWidth(), w);
    EXPECT_LT(inkBox(*longWord).right, w);
}

TEST(ImageText, FontsAreChosenByExactName) {
    Rendered latin, cjk, byFile, lowerNoSpaces;
    ASSERT_TRUE(render(latin, "Hello", 0, 0, CCImage::kAlignCenter, kLatin, 24));
    ASSERT_TRUE(render(cjk, "Hello", 0, 0, CCImage::kAlignCenter, kCjk, 24));
    ASSERT_TRUE(render(byFile, "Hello", 0, 0, CCImage::kAlignCenter, "fonts/DejaVuSans.ttf", 24));
    // A file path and a lower-case name without spaces must give pixel-identical output to kLatin,
    // while kCjk gives a different width.
    ASSERT_TRUE(render(lowerNoSpaces, "Hello", 0, 0, CCImage::kAlignCenter, "dejavusans", 24));
    EXPECT_NE(latin->getWidth(), cjk->getWidth());
    for (Rendered* r : {&byFile, &lowerNoSpaces}) {
        ASSERT_EQ((*r)->getWidth(), latin->getWidth());
        ASSERT_EQ((*r)->getHeight(), latin->getHeight());
        EXPECT_EQ(0, std::memcmp((*r)->getData(), latin->getData(), latin->getDataLen() * 4));
    }
}

TEST(ImageText, UnknownFontFallsBackToTheSystemFontWithALogLine) {
    Rendered system, unknown;
    ASSERT_TRUE(render(system, "Hi \xE4\xBD\xA0\xE5\xA5\xBD", 0, 0, CCImage::kAlignCenter, kLatin, 22));
    ::testing::internal::CaptureStdout();
    // The unknown name logs one line quoting it and renders the same bytes as kLatin.
    ASSERT_TRUE(
        render(unknown, "Hi \xE4\xBD\xA0\xE5\xA5\xBD", 0, 0, CCImage::kAlignCenter, "NoSuchFont-Bold", 22));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("no font named \"NoSuchFont-Bold\""), std::string::npos) << log;
    ASSERT_EQ(unknown->getWidth(), system->getWidth());
    EXPECT_EQ(0, std::memcmp(unknown->getData(), system->getData(), system->getDataLen() * 4));
}

TEST(ImageText, ChineseInALatinFontComesFromTheCjkFont) {
    Rendered viaLatin, direct;
    ASSERT_TRUE(render(viaLatin, "\xE4\xB8\xAD", 0, 0, CCImage::kAlignTopLeft, kLatin, 40));
    ASSERT_TRUE(render(direct, "\xE4\xB8\xAD", 0, 0, CCImage::kAlignTopLeft, kCjk, 40));
    // Only the ink box sizes are compared, so the glyph must come from the CJK font even when
    // kLatin is asked for, whatever its position.
    Box a = inkBox(*viaLatin), b = inkBox(*direct);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
}

TEST(ImageText, RefusedTexts) {
    CCImage img;
    ::testing::internal::CaptureStdout();
    // Null text, empty text with no box, and a 100000-wide box are refused with "no text", "empty
    // bitmap" and "over the limit". The data stays null after all three.
    EXPECT_FALSE(img.initWithString(nullptr, 0, 0, CCImage::kAlignCenter, kLatin, 20));
    EXPECT_FALSE(img.initWithString("", 0, 0, CCImage::kAlignCenter, kLatin, 20));
    EXPECT_FALSE(img.initWithString("x", 100000, 10, CCImage::kAlignCenter, kLatin, 20));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("no text"), std::string::npos) << log;
    EXPECT_NE(log.find("empty bitmap"), std::string::npos) << log;
    EXPECT_NE(log.find("over the limit"), std::string::npos) << log;
    EXPECT_EQ(img.getData(), nullptr);
    // An empty text in a given box is a clear bitmap of that box.
    ASSERT_TRUE(img.initWithString("", 30, 40, CCImage::kAlignCenter, kLatin, 20));
    EXPECT_EQ(img.getWidth(), 30);
    EXPECT_EQ(img.getHeight(), 40);
    EXPECT_TRUE(inkBox(img).empty());
}

TEST(ImageText, SampleForAPersonToLookAt) {
    CCImage img;
    // Fill (1, 0.9, 0.3), shadow offset (3, -3) at opacity 1 with blur 2, and stroke (0.1, 0.1,
    // 0.6) at size 1.5, centred in a 330-wide box.
    ASSERT_TRUE(img.initWithStringShadowStroke(
        "Tessera "
        "\xE6\x96\x87\xE5\xAD\x97\xE6\xB8\xB2\xE6\x9F\x93\n\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96"
        "\xE7\x95\x8C\xEF\xBC\x81 Hello, world!",
        330, 0, CCImage::kAlignCenter, "Helvetica", 36, 1, 0.9f, 0.3f, true, 3, -3, 1, 2, true, 0.1f, 0.1f,
        0.6f, 1.5f));
    dumpRgba(testOutputDir() + "/text_sample.png", img.getData(), img.getWidth(), img.getHeight(), true);
    EXPECT_FALSE(inkBox(img).empty());
}

}  // namespace
