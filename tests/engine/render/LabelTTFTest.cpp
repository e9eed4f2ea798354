/*
 * Checks the TrueType label node against the text renderer and against the pixels it draws.
 * ProbeLabel exposes the font definition a label builds for its texture, so a test can render that
 * same definition directly and compare the two textures. The fixture draws a single node over
 * black into an offscreen texture, and inkOf then finds where the bright pixels are. The tests
 * cover factory defaults, re-rendering only on real changes, conversion of sizes to whole pixels
 * under a content scale factor, alignment inside fixed dimensions, tint and opacity on screen, and
 * Chinese glyphs.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCTexture2D.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/Ink.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Reads the request the label hands to the texture.
class ProbeLabel : public CCLabelTTF {
public:
    using CCLabelTTF::textDefinition;
    // Initialises through the full initWithString so every setting reaches the definition, then
    // autoreleases the label so the caller owns nothing. A failed init is only recorded by
    // EXPECT_TRUE, and the label is still returned. Zero dimensions let the text decide the size.
    static ProbeLabel* make(const char* text, const char* font, float size, CCSize dims = CCSizeZero,
                            CCTextAlignment h = kCCTextAlignmentCenter,
                            CCVerticalTextAlignment v = kCCVerticalTextAlignmentTop) {
        auto* label = new ProbeLabel();
        EXPECT_TRUE(label->initWithString(text, font, size, dims, h, v));
        label->autorelease();
        return label;
    }
};

class LabelTTFTest : public GLViewTest {
protected:
    // A 160 x 64 window puts its centre at (80, 32), which the alignment and colour cases below
    // aim at.
    LabelTTFTest() {
        m_frameWidth = 160;
        m_frameHeight = 64;
    }
    // One test changes the content scale factor, so it is put back to 1 here, before the base
    // teardown, to keep it from leaking into later tests; the check covers a fixture whose
    // director was never set.
    void TearDown() override {
        if (m_director)
            m_director->setContentScaleFactor(1.0f);
        GLViewTest::TearDown();
    }

    // The label drawn alone over black into an image of the window (top row first); the caller releases it.
    CCImage* render(CCNode* node) {
        // The render texture matches the window, so image coordinates are window coordinates. The
        // opaque black clear means any bright pixel can only come from the node.
        CCRenderTexture* rt = CCRenderTexture::create(m_frameWidth, m_frameHeight);
        EXPECT_NE(rt, nullptr);
        if (!rt)
            return nullptr;
        rt->beginWithClear(0, 0, 0, 1);
        node->visit();
        rt->end();
        return rt->newCCImage(true);
    }

    using Ink = test::Ink;
    // Where the non-black pixels are.
    static Ink inkOf(CCImage* image) {
        Ink ink;
        for (int y = 0; y < image->getHeight(); ++y) {
            for (int x = 0; x < image->getWidth(); ++x) {
                const unsigned char* p =
                    image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
                // A pixel counts as ink when its R + G + B is at least 60, so faint antialiased
                // edges are left out. The data is RGBA, 4 bytes per pixel, stored row by row.
                if (p[0] + p[1] + p[2] >= 60)
                    ink.add(x, y, p);
            }
        }
        return ink;
    }
};

// The factories do not agree on alignment: create with three arguments centres the text, while
// initWithString with three arguments and the empty create both align left. The five-argument
// create falls back to top vertical alignment.
TEST_F(LabelTTFTest, EmptyTextRendersNothingAndFactoriesSetTheirDefaults) {
    CCLabelTTF* plain = CCLabelTTF::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->getString(), "");
    EXPECT_STREQ(plain->getFontName(), "Helvetica");
    EXPECT_EQ(plain->getFontSize(), 12.f);
    EXPECT_EQ(plain->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(plain->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    EXPECT_FLOAT_EQ(plain->getContentSize().width, 0.f);
    EXPECT_FLOAT_EQ(plain->getContentSize().height, 0.f);

    CCLabelTTF* three = CCLabelTTF::create("x", "DejaVu Sans", 10);
    EXPECT_EQ(three->getHorizontalAlignment(), kCCTextAlignmentCenter);
    auto* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("x", "DejaVu Sans", 10));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    initialised->release();
    CCLabelTTF* five = CCLabelTTF::create("x", "DejaVu Sans", 10, CCSize(50, 20), kCCTextAlignmentRight);
    EXPECT_EQ(five->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    EXPECT_FLOAT_EQ(five->getDimensions().width, 50.f);
}

TEST_F(LabelTTFTest, RendersAgainOnlyWhenSomethingChanged) {
    CCLabelTTF* label = CCLabelTTF::create("Hello", "DejaVu Sans", 16);
    ASSERT_NE(label, nullptr);
    // Each texture is held here so a new one can never reuse the address of one that was freed.
    std::vector<CCTexture2D*> seen;
    // A change is detected only as a new texture pointer. The first call always counts as new
    // because seen is still empty.
    auto rendered = [&]() {
        CCTexture2D* now = label->getTexture();
        const bool isNew = seen.empty() || seen.back() != now;
        if (isNew) {
            now->retain();
            seen.push_back(now);
        }
        return isNew;
    };
    EXPECT_TRUE(rendered());
    const float helloWidth = label->getContentSize().width;
    EXPECT_GT(helloWidth, 20.f);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool renders;
    };
    // Each setter called with its current value must not render. While the text is empty, size,
    // dimensions and font are only stored, and the next non-empty setString renders with all of
    // them.
    const std::vector<Step> steps = {
        {"same text", [&] { label->setString("Hello"); }, false},
        {"other text", [&] { label->setString("Hello there"); }, true},
        {"same size", [&] { label->setFontSize(16); }, false},
        {"other size", [&] { label->setFontSize(20); }, true},
        {"same alignment", [&] { label->setHorizontalAlignment(kCCTextAlignmentCenter); }, false},
        {"other alignment", [&] { label->setHorizontalAlignment(kCCTextAlignmentRight); }, true},
        {"same vertical alignment", [&] { label->setVerticalAlignment(kCCVerticalTextAlignmentTop); }, false},
        {"other vertical alignment", [&] { label->setVerticalAlignment(kCCVerticalTextAlignmentBottom); },
         true},
        {"same dimensions", [&] { label->setDimensions(CCSizeZero); }, false},
        {"other dimensions", [&] { label->setDimensions(CCSize(120, 40)); }, true},
        {"same font", [&] { label->setFontName("DejaVu Sans"); }, false},
        {"other font", [&] { label->setFontName("WenQuanYi Micro Hei"); }, true},
        {"to empty text renders the empty text", [&] { label->setString(""); }, true},
        {"size while empty is only stored", [&] { label->setFontSize(30); }, false},
        {"dimensions while empty are only stored", [&] { label->setDimensions(CCSizeZero); }, false},
        {"font while empty is only stored", [&] { label->setFontName("DejaVu Sans"); }, false},
        {"text again", [&] { label->setString("Hello"); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(rendered(), step.renders) << step.what;
    }
    // The last rendering used the settings stored while the text was empty.
    EXPECT_GT(label->getContentSize().width, helloWidth * 30.f / 16.f - 4.f);
    EXPECT_STREQ(label->getFontName(), "DejaVu Sans");
    for (CCTexture2D* t : seen)
        t->release();
}

// Each case gives a scale and a size in points, and the pixel values the definition must hold.
// Pixels are points times scale, cut to a whole number: 12.9 at scale 1 gives 12, at scale 2 gives
// 25.8, so 25.
TEST_F(LabelTTFTest, SettingsReachTheRendererInPixels) {
    struct Case {
        float scale;
        float fontSize;
        CCSize dims;
        int pixelFont;
        CCSize pixelDims;
    };
    const Case cases[] = {
        {1, 12, {0, 0}, 12, {0, 0}},
        {2, 12, {100, 40}, 24, {200, 80}},
        {1, 12.9f, {0, 0}, 12, {0, 0}},  // truncated, not rounded
        {2, 12.9f, {0, 0}, 25, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " size " << c.fontSize);
        m_director->setContentScaleFactor(c.scale);
        ProbeLabel* label = ProbeLabel::make("Ab", "DejaVu Sans", c.fontSize, c.dims, kCCTextAlignmentRight,
                                             kCCVerticalTextAlignmentCenter);
        // The definition must carry the font name and both alignments unchanged, no shadow and no
        // stroke, and a white fill (red and blue checked at 255).
        ccFontDefinition def = label->textDefinition();
        EXPECT_EQ(def.m_fontSize, c.pixelFont);
        EXPECT_FLOAT_EQ(def.m_dimensions.width, c.pixelDims.width);
        EXPECT_FLOAT_EQ(def.m_dimensions.height, c.pixelDims.height);
        EXPECT_EQ(def.m_fontName, "DejaVu Sans");
        EXPECT_EQ(def.m_alignment, kCCTextAlignmentRight);
        EXPECT_EQ(def.m_vertAlignment, kCCVerticalTextAlignmentCenter);
        EXPECT_FALSE(def.m_shadow.m_shadowEnabled);
        EXPECT_FALSE(def.m_stroke.m_strokeEnabled);
        EXPECT_EQ(def.m_fontFillColor.r, 255);
        EXPECT_EQ(def.m_fontFillColor.b, 255);

        // What was rendered: the same pixels as a texture asked directly for that definition.
        auto* direct = new CCTexture2D();
        // A texture rendered straight from the copied definition must have the label's pixel size,
        // which shows the label rendered exactly this request.
        ASSERT_TRUE(direct->initWithString("Ab", &def));
        EXPECT_EQ(label->getTexture()->getPixelsWide(), direct->getPixelsWide());
        EXPECT_EQ(label->getTexture()->getPixelsHigh(), direct->getPixelsHigh());
        // The node's size is the texture's size in points.
        EXPECT_FLOAT_EQ(label->getContentSize().width, direct->getPixelsWide() / c.scale);
        EXPECT_FLOAT_EQ(label->getContentSize().height, direct->getPixelsHigh() / c.scale);
        // With fixed dimensions the texture is exactly the pixel box, and the node's width is back
        // in points: 200 pixels / 2 = 100.
        if (c.dims.width > 0) {
            EXPECT_EQ(direct->getPixelsWide(), static_cast<unsigned int>(c.pixelDims.width));
            EXPECT_FLOAT_EQ(label->getContentSize().width, c.dims.width);
        }
        direct->release();
    }
    // A one-pixel difference in the request shows in the rendering: 12 and 13 pixels differ.
    m_director->setContentScaleFactor(1);
    // Ten wide letters make a one-pixel font difference show up in the width. Because 12.99 is
    // truncated to 12, its label must come out narrower than a real 13-pixel request.
    ccFontDefinition thirteen = ProbeLabel::make("MMMMMMMMMM", "DejaVu Sans", 13)->textDefinition();
    CCLabelTTF* almost13 = CCLabelTTF::create("MMMMMMMMMM", "DejaVu Sans", 12.99f);
    auto* at13 = new CCTexture2D();
    ASSERT_TRUE(at13->initWithString("MMMMMMMMMM", &thirteen));
    EXPECT_LT(almost13->getTexture()->getPixelsWide(), at13->getPixelsWide());
    at13->release();
}

// Each case says which edges of the 150 x 60 box the ink should reach. Left means minX under 30,
// right means maxX over 130, top means minY under 20 and bottom means maxY over 44, with rows
// counted from the top.
TEST_F(LabelTTFTest, AlignmentInsideTheDimensions) {
    struct Case {
        CCTextAlignment h;
        CCVerticalTextAlignment v;
        bool inkLeft, inkRight, inkTop, inkBottom;
        const char* frame;
    };
    const Case cases[] = {
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop, true, false, true, false, "ttf_left_top"},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentBottom, false, true, false, true, "ttf_right_bottom"},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter, false, false, false, false, "ttf_centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        CCLabelTTF* label = CCLabelTTF::create("Hi", "DejaVu Sans", 16, CCSize(150, 60), c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 150.f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 60.f);
        label->setAnchorPoint(CCPointZero);
        // The window is 64 high and the box is 2 from both its top and its bottom, so the box
        // covers rows 2..62 in the top-first image too.
        label->setPosition(CCPoint(5, 2));  // the box spans x 5..155, y 2..62 (from the bottom)
        CCImage* image = render(label);
        ASSERT_NE(image, nullptr);
        // The PNG is written only so it can be inspected; none of the checks read it.
        image->saveToFile((testOutputDir() + "/" + c.frame + ".png").c_str());
        Ink ink = inkOf(image);
        image->release();
        // At least a few ink pixels are required before their bounds can mean anything.
        ASSERT_GT(ink.count, 10);
        EXPECT_EQ(ink.minX < 30, c.inkLeft) << ink.minX;
        EXPECT_EQ(ink.maxX > 130, c.inkRight) << ink.maxX;
        EXPECT_EQ(ink.minY < 20, c.inkTop) << ink.minY;
        EXPECT_EQ(ink.maxY > 44, c.inkBottom) << ink.maxY;
        if (c.h == kCCTextAlignmentCenter) {
            // The centre of the box is x = 5 + 75 = 80 and y = 2 + 30 = 32, and both counts read
            // the same from top or bottom.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 80, 4);
            EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 32, 6);
        }
    }
}

// The label is tinted (255, 40, 0) and placed at the window centre through a running scene, so
// this time the colour is checked on the screen itself.
TEST_F(LabelTTFTest, ShowsItsColourOnScreen) {
    CCScene* scene = CCScene::create();
    CCLabelTTF* label = CCLabelTTF::create("Colour", "DejaVu Sans", 24);
    ASSERT_NE(label, nullptr);
    label->setColor(ccColor3B{255, 40, 0});
    label->setPosition(CCPoint(80, 32));
    scene->addChild(label);
    m_director->runWithScene(scene);
    frame();
    frame();
    saveFrame("ttf_colour");
    int red = 0, other = 0;
    for (int y = 0; y < m_frameHeight; ++y) {
        for (int x = 0; x < m_frameWidth; ++x) {
            std::vector<uint8_t> p = pixelAt(x, y);
            // Any strongly red pixel must keep green low and blue at zero. Any other pixel with
            // green over 60 or with any blue is counted, and none may exist.
            if (p[0] > 200) {
                ++red;
                EXPECT_LT(p[1], 50);
                EXPECT_EQ(p[2], 0);
            } else if (p[1] > 60 || p[2] > 0) {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 50);
    EXPECT_EQ(other, 0);
    // At zero opacity the centre pixel, which the label covered, must be black again.
    label->setOpacity(0);
    frame();
    EXPECT_EQ(pixelAt(80, 32)[0], 0);
}

TEST_F(LabelTTFTest, ChineseText) {
    CCLabelTTF* label = CCLabelTTF::create("你好，世界", "DejaVu Sans", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "你好，世界");
    // Five full-width characters: about five em wide, one line high.
    EXPECT_GT(label->getContentSize().width, 100.f);
    EXPECT_LT(label->getContentSize().width, 140.f);
    EXPECT_LT(label->getContentSize().height, 40.f);
    label->setAnchorPoint(CCPointZero);
    label->setPosition(CCPoint(2, 10));
    CCImage* image = render(label);
    ASSERT_NE(image, nullptr);
    image->saveToFile((testOutputDir() + "/ttf_chinese.png").c_str());
    Ink ink = inkOf(image);
    image->release();
    EXPECT_GT(ink.count, 200);

    // Real glyphs, not one replacement box repeated: two different characters leave different ink.
    auto inkCount = [this](const char* text) {
        CCLabelTTF* one = CCLabelTTF::create(text, "DejaVu Sans", 24);
        one->setAnchorPoint(CCPointZero);
        CCImage* im = render(one);
        Ink i = inkOf(im);
        im->release();
        return i.count;
    };
    const int ni = inkCount("你");
    const int world = inkCount("世");
    const int dragon = inkCount("龍");
    EXPECT_GT(ni, 30);
    EXPECT_NE(ni, world);
    EXPECT_GT(dragon, world);  // the many-stroke character leaves more ink
}

}  // namespace
