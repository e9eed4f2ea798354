#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/CCNodeRGBA.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTextureCache.h"
#include "engine/base/ccUTF8.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/engine/render/ImageFixtures.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GLViewTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A synthetic font: every glyph is a solid block of its own colour in a 64 x 16 page, so where a glyph lands
// can be read from the pixels. Line height 12.
struct Glyph {
    unsigned id;
    int x, w, h, xoffset, yoffset, xadvance;
    unsigned char r, g, b;
};
const Glyph kGlyphs[] = {
    {'A', 0, 8, 10, 1, 2, 12, 255, 0, 0},     {'B', 8, 6, 10, 0, 2, 8, 0, 255, 0},
    {'C', 14, 4, 6, 0, 6, 5, 0, 0, 255},      {' ', 18, 0, 0, 0, 0, 4, 0, 0, 0},
    {'W', 20, 40, 10, 0, 2, 40, 255, 255, 0}, {20013, 60, 4, 10, 0, 2, 5, 255, 255, 255},  // 中
};

std::string fontFile(int lineHeight = 12) {
    std::string text = "info face=\"Synth\" size=12 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n";
    text +=
        "common lineHeight=" + std::to_string(lineHeight) + " base=10 scaleW=64 scaleH=16 pages=1 packed=0\n";
    text += "page id=0 file=\"synth.png\"\n";
    text += "chars count=6\n";
    for (const Glyph& g : kGlyphs) {
        text += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) +
                " y=0 width=" + std::to_string(g.w) + " height=" + std::to_string(g.h) +
                " xoffset=" + std::to_string(g.xoffset) + " yoffset=" + std::to_string(g.yoffset) +
                " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=0\n";
    }
    text += "kernings count=2\nkerning first=65 second=66 amount=-2\nkerning first=66 second=65 amount=3\n";
    return text;
}

std::string pagePng() {
    Bytes rgba(64 * 16 * 4, 0);
    for (const Glyph& g : kGlyphs) {
        for (int y = 0; y < g.h; ++y) {
            for (int x = g.x; x < g.x + g.w; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * 64 + x) * 4];
                p[0] = g.r;
                p[1] = g.g;
                p[2] = g.b;
                p[3] = 255;
            }
        }
    }
    Bytes png = makePng({64, 16, 6, 8, rgba, {}, {}});
    return std::string(png.begin(), png.end());
}

// Reads the text as laid out after wrapping.
class ProbeBMFont : public CCLabelBMFont {
public:
    static ProbeBMFont* make(const char* text, const char* font) {
        auto* l = new ProbeBMFont();
        EXPECT_TRUE(l->initWithString(text, font));
        l->autorelease();
        return l;
    }
    std::vector<unsigned short> laidOut() const { return ccUTF16VectorFromString(m_sString.get()); }
};

class LabelBMFontTest : public GLViewTest {
protected:
    LabelBMFontTest() {
        m_frameWidth = 96;
        m_frameHeight = 48;
    }
    void SetUp() override {
        GLViewTest::SetUp();
        if (HasFatalFailure())
            return;
        CCFileUtilsLinux::setBundleFolder(bundle.path() + "/");
        CCFileUtilsLinux::setWritableFolder(writable.path());
        bundle.write("fonts/synth.fnt", fontFile());
        bundle.writeScrambled("fonts/synth.png", pagePng());
    }
    void TearDown() override {
        CCLabelBMFont::purgeCachedData();
        CCTextureCache::purgeSharedTextureCache();
        GLViewTest::TearDown();
        CCFileUtils::purgeFileUtils();
    }

    CCLabelBMFont* label(const char* text, float width = -1, CCTextAlignment a = kCCTextAlignmentLeft) {
        CCLabelBMFont* l = CCLabelBMFont::create(text, "fonts/synth.fnt", width, a);
        EXPECT_NE(l, nullptr);
        return l;
    }
    CCSprite* glyph(CCLabelBMFont* l, int tag) { return static_cast<CCSprite*>(l->getChildByTag(tag)); }

    // The label drawn over black into an image of the window; top row first. The caller releases it.
    CCImage* render(CCNode* node, const char* name) {
        CCRenderTexture* rt = CCRenderTexture::create(m_frameWidth, m_frameHeight);
        EXPECT_NE(rt, nullptr);
        rt->beginWithClear(0, 0, 0, 1);
        node->visit();
        rt->end();
        CCImage* image = rt->newCCImage(true);
        image->saveToFile((testOutputDir() + "/" + name + ".png").c_str());
        return image;
    }
    static bool near(const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    }
    // Columns (x) where the row y (from the top) has the colour, as [first, last]; {-1, -1} when none.
    static std::pair<int, int> span(CCImage* image, int y, unsigned char r, unsigned char g,
                                    unsigned char b) {
        int first = -1, last = -1;
        for (int x = 0; x < image->getWidth(); ++x) {
            const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
            if (near(p, r, g, b)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }
    static std::pair<int, int> rows(CCImage* image, int x, unsigned char r, unsigned char g,
                                    unsigned char b) {
        int first = -1, last = -1;
        for (int y = 0; y < image->getHeight(); ++y) {
            const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
            if (near(p, r, g, b)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        return {first, last};
    }

    TempFolder bundle;
    TempFolder writable;
};

TEST_F(LabelBMFontTest, LaysGlyphsOutWithOffsetsAdvancesAndKerning) {
    CCLabelBMFont* l = label("AB");
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->getString(), "AB");
    ASSERT_EQ(l->getChildrenCount(), 2u);
    // A: x 0 + xoffset 1 + half width 4; y: line top 12 - yoffset 2 - half height 5.
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().x, 5);
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().y, 5);
    // B: after A's advance 12, half width 3, kerning A-B -2.
    EXPECT_FLOAT_EQ(glyph(l, 1)->getPosition().x, 13);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 18);  // 12 + 8 - 2
    EXPECT_FLOAT_EQ(l->getContentSize().height, 12);
    EXPECT_FLOAT_EQ(glyph(l, 1)->getTextureRect().origin.x, 8);
    EXPECT_FLOAT_EQ(glyph(l, 1)->getTextureRect().size.width, 6);

    // On screen: the blocks land where the layout says, in their own colours.
    l->setAnchorPoint(CCPointZero);
    l->setPosition(CCPoint(10, 20));
    CCImage* image = render(l, "bmfont_ab");
    const int row = 48 - 20 - 5;  // a row through both glyphs, from the top
    EXPECT_EQ(span(image, row, 255, 0, 0), std::make_pair(11, 18));
    EXPECT_EQ(span(image, row, 0, 255, 0), std::make_pair(20, 25));
    EXPECT_EQ(rows(image, 14, 255, 0, 0), std::make_pair(48 - 20 - 10, 48 - 20 - 1));
    image->release();
}

TEST_F(LabelBMFontTest, LinesAndKerningAcrossALineFeed) {
    struct Case {
        const char* text;
        float height;
        float width;
    };
    const Case cases[] = {
        {"A\nB", 24, 12},
        {"A\nB\n", 24, 12},  // a final line feed adds no line
        {"\n\n", 24, 0},     // only line feeds: no glyph, width 0; the last one adds no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCLabelBMFont* l = label(c.text);
        EXPECT_FLOAT_EQ(l->getContentSize().height, c.height);
        EXPECT_FLOAT_EQ(l->getContentSize().width, c.width);
    }
    CCLabelBMFont* l = label("A\nB");
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().y, 17);  // first line on top
    EXPECT_FLOAT_EQ(glyph(l, 2)->getPosition().y, 5);   // one line height below
    EXPECT_FLOAT_EQ(glyph(l, 2)->getPosition().x, 1);   // 0 + 3 - 2: kerning A-B across the line feed
    // An empty text shows nothing and keeps the previous size.
    l->setString("");
    EXPECT_FALSE(glyph(l, 0)->isVisible());
    EXPECT_FLOAT_EQ(l->getContentSize().height, 24);
}

TEST_F(LabelBMFontTest, MissingGlyphsTakeNoSpaceAndSpritesAreReused) {
    CCLabelBMFont* l = label("AZB?");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getChildrenCount(), 2u);
    EXPECT_EQ(l->getChildByTag(1), nullptr);
    ASSERT_NE(glyph(l, 2), nullptr);
    EXPECT_FLOAT_EQ(glyph(l, 2)->getPosition().x, 13);  // right after A, kerned
    CCSprite* first = glyph(l, 0);
    l->setString("C");
    EXPECT_EQ(glyph(l, 0), first);  // reused for the new character
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(glyph(l, 2)->isVisible());
    EXPECT_FLOAT_EQ(first->getTextureRect().origin.x, 14);
    // UTF-8 beyond ASCII: the Chinese glyph of the font.
    l->setString("中A");
    EXPECT_FLOAT_EQ(glyph(l, 0)->getTextureRect().origin.x, 60);
    EXPECT_FLOAT_EQ(glyph(l, 1)->getPosition().x, 5 + 5);
}

TEST_F(LabelBMFontTest, WrapsAtSpacesOrAnywhere) {
    struct Case {
        const char* text;
        float width;
        bool anywhere;
        const char* laidOut;
    };
    const Case cases[] = {
        {"AB AB AB", 45, false, "AB AB\nAB"},
        {"AB AB AB", 100, false, "AB AB AB"},
        {"AB", 12, true, "A\nB"},
        {"AB AB", 30, true, "AB A\nB"},
        // Glyphs wider than the width: each gets a line of its own, the wrap ends.
        {"AWB", 20, true, "A\nW\nB"},
        {"A W B", 20, false, "A\nW\nB"},
        {"WW", 5, true, "W\nW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.width << (c.anywhere ? " anywhere" : ""));
        ProbeBMFont* l = ProbeBMFont::make(c.text, "fonts/synth.fnt");
        l->setLineBreakWithoutSpace(c.anywhere);
        l->setWidth(c.width);
        EXPECT_STREQ(l->getString(), c.text);  // the text as set
        unsigned short* expected = ccUTF8ToUTF16(c.laidOut);
        EXPECT_EQ(l->laidOut(), ccUTF16VectorFromString(expected));
        delete[] expected;
        int lines = 1;
        for (const char* p = c.laidOut; *p; ++p)
            lines += *p == '\n';
        EXPECT_FLOAT_EQ(l->getContentSize().height, 12.f * lines);
    }
    // The third word moved whole to the second line, the space before it trimmed.
    CCLabelBMFont* l = label("AB AB AB", 45);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 24);
    CCSprite* thirdA = glyph(l, 5);  // "AB AB\nAB": index 5 is the line feed, 6 the A
    EXPECT_TRUE(thirdA == nullptr || !thirdA->isVisible());
    ASSERT_NE(glyph(l, 6), nullptr);
    EXPECT_FLOAT_EQ(glyph(l, 6)->getPosition().y, 5);
    EXPECT_FLOAT_EQ(glyph(l, 6)->getPosition().x, 8);  // kerning B-A (+3) across the line feed
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().y, 17);
    // Scaling wraps again with positions measured at the new size.
    l->setWidth(70);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 12);
    l->setScale(2);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 36);  // "AB\nAB\nAB" at twice the size
}

TEST_F(LabelBMFontTest, AlignsLinesRightAndCentre) {
    struct Case {
        CCTextAlignment alignment;
        float firstA, secondA, secondB;
    };
    const Case cases[] = {
        {kCCTextAlignmentLeft, 5, 5, 13},
        {kCCTextAlignmentRight, 14, 7, 15},  // content width 18: last right edges land on it
        {kCCTextAlignmentCenter, 9.5f, 6, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        CCLabelBMFont* l = label("A\nAB", -1, c.alignment);
        EXPECT_FLOAT_EQ(l->getContentSize().width, 18);
        EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().x, c.firstA);
        EXPECT_FLOAT_EQ(glyph(l, 2)->getPosition().x, c.secondA);
        EXPECT_FLOAT_EQ(glyph(l, 3)->getPosition().x, c.secondB);
        EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().y, 17);
        EXPECT_FLOAT_EQ(glyph(l, 2)->getPosition().y, 5);
    }
    CCLabelBMFont* l = label("A\nAB", -1, kCCTextAlignmentRight);
    l->setAnchorPoint(CCPointZero);
    l->setPosition(CCPoint(10, 10));
    CCImage* image = render(l, "bmfont_right");
    EXPECT_EQ(span(image, 48 - 10 - 12 - 5, 255, 0, 0).second, 10 + 17);  // upper A ends at the right edge
    EXPECT_EQ(span(image, 48 - 10 - 5, 0, 255, 0).second, 10 + 17);       // so does the lower B
    image->release();
}

TEST_F(LabelBMFontTest, ColourAndOpacityCascadeToTheGlyphs) {
    CCLabelBMFont* l = label("AB");
    l->setColor(ccColor3B{200, 100, 50});
    EXPECT_EQ(glyph(l, 0)->getDisplayedColor().g, 100);
    l->setOpacity(128);
    EXPECT_EQ(glyph(l, 1)->getDisplayedOpacity(), 128);
    EXPECT_FALSE(l->isCascadeColorEnabled());  // whatever was set
    l->setCascadeColorEnabled(true);
    EXPECT_FALSE(l->isCascadeColorEnabled());

    // Inside a cascading colour node: displayed = own x parent / 255.
    CCNodeRGBA* parent = CCNodeRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccColor3B{128, 255, 0});
    parent->addChild(l);
    l->setColor(ccColor3B{255, 255, 255});
    EXPECT_EQ(l->getDisplayedColor().r, 128);
    EXPECT_EQ(glyph(l, 0)->getDisplayedColor().r, 128);
    EXPECT_EQ(glyph(l, 0)->getDisplayedColor().b, 0);
    // New glyphs take the displayed colour.
    l->setString("ABC");
    EXPECT_EQ(glyph(l, 2)->getDisplayedColor().r, 128);
    EXPECT_EQ(glyph(l, 2)->getDisplayedOpacity(), 128);

    // With cascading off the glyphs are not told.
    l->setCascadeColorEnabled(false);
    l->setColor(ccColor3B{0, 0, 0});
    EXPECT_EQ(glyph(l, 0)->getDisplayedColor().r, 128);
    EXPECT_EQ(l->getColor().r, 0);

    // On screen the tint multiplies the glyph colours.
    CCLabelBMFont* tinted = label("B");
    tinted->setColor(ccColor3B{255, 128, 255});
    tinted->setAnchorPoint(CCPointZero);
    tinted->setPosition(CCPoint(10, 10));
    CCImage* image = render(tinted, "bmfont_tinted");
    const unsigned char* p =
        image->getData() + (static_cast<size_t>(48 - 10 - 5) * image->getWidth() + 12) * 4;
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[0], 0);
    image->release();
}

TEST_F(LabelBMFontTest, DrawsInOneCallWhateverItsLength) {
    CCLabelBMFont* l = label("AB AB AB CC");
    const unsigned int before = g_uNumberOfDraws;
    CCImage* image = render(l, "bmfont_one_call");
    image->release();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
}

TEST_F(LabelBMFontTest, BadFontsAreRefusedWithoutACrash) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CCLabelBMFont::create("AB", "fonts/missing.fnt"), nullptr);
    bundle.write("fonts/nopage.fnt", "common lineHeight=12\nchar id=65 width=4 height=4 xadvance=4\n");
    EXPECT_EQ(CCLabelBMFont::create("AB", "fonts/nopage.fnt"), nullptr);
    bundle.write("fonts/garbage.fnt", std::string(5000, '\x01') + "\npage id=0 file=\"synth.png\"\nchar");
    CCLabelBMFont* garbage = CCLabelBMFont::create("AB", "fonts/garbage.fnt");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("cannot load the font fonts/missing.fnt"), std::string::npos) << log;
    EXPECT_NE(log.find("cannot load the page"), std::string::npos) << log;
    // A font without usable glyphs shows nothing.
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(garbage->getChildrenCount(), 0u);
    garbage->setWidth(10);
    garbage->setAlignment(kCCTextAlignmentRight);

    // A font with a zero line height and negative advances still lays out and wraps.
    bundle.write("fonts/odd.fnt", "common lineHeight=0\npage id=0 file=\"synth.png\"\n"
                                  "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=-30\n");
    CCLabelBMFont* odd = CCLabelBMFont::create("AAAA", "fonts/odd.fnt", 5, kCCTextAlignmentCenter);
    ASSERT_NE(odd, nullptr);
    odd->setLineBreakWithoutSpace(true);

    // Switching to an unloadable font keeps the label as it was.
    CCLabelBMFont* l = label("AB");
    l->setFntFile("fonts/missing.fnt");
    EXPECT_STREQ(l->getFntFile(), "fonts/synth.fnt");
    EXPECT_EQ(l->getChildrenCount(), 2u);
}

TEST_F(LabelBMFontTest, ContentScaleTurnsPixelsIntoPoints) {
    m_director->setContentScaleFactor(2.0f);
    CCLabelBMFont* l = label("AB");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 9);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 6);
    EXPECT_FLOAT_EQ(glyph(l, 0)->getPosition().x, 2.5f);
    EXPECT_FLOAT_EQ(glyph(l, 1)->getTextureRect().origin.x, 4);
    m_director->setContentScaleFactor(1.0f);
}

TEST_F(LabelBMFontTest, UTF16FormAndTheKeptUTF8Text) {
    CCLabelBMFont* l = label("AB");
    l->setString("CC", false);
    EXPECT_STREQ(l->getString(), "AB");
    const unsigned short text[] = {'B', 'A', 0};
    l->setString(text, true);
    EXPECT_FLOAT_EQ(glyph(l, 1)->getPosition().x,
                    8.f + 1 + 4 + 3);    // B's advance, A's offset and half width, kerning B-A
    EXPECT_STREQ(l->getString(), "AB");  // the UTF-16 form leaves the UTF-8 text as it was
    l->setString(static_cast<const unsigned short*>(nullptr), true);
    EXPECT_FALSE(glyph(l, 0)->isVisible());
}

}  // namespace
