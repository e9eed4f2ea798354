#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCRichText.h"
#include "tests/engine/ui/MenuFixture.h"

namespace tessera::test {

using extension::CCRichText;

namespace {

const char* const kFont = "DejaVu Sans";

// Rich texts on a running scene of a 320 x 480 headless view. Emote frames are made here: emote N has
// `frames` frames "ui_emote_NNN0000.png"..., each a solid colour of the given size (frame i takes the i-th
// colour of red, green, blue, yellow).
class RichTextTest : public MenuTest {
protected:
    void TearDown() override {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        MenuTest::TearDown();
    }

    void addEmote(int number, int frames, int width, int height) {
        static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
        for (int i = 0; i < frames; ++i) {
            std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
            for (size_t p = 0; p < rgba.size(); p += 4) {
                rgba[p] = colours[i % 4][0];
                rgba[p + 1] = colours[i % 4][1];
                rgba[p + 2] = colours[i % 4][2];
                rgba[p + 3] = 255;
            }
            auto* texture = new CCTexture2D();
            ASSERT_TRUE(texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, width, height,
                                              CCSize(width, height)));
            texture->autorelease();
            char name[64];
            std::snprintf(name, sizeof(name), "ui_emote_%.3d%.4d.png", number, i);
            CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, width, height));
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name);
            frameNames[frame] = name;
        }
    }

    CCRichText* make(float width, const char* text) {
        CCRichText* rich = CCRichText::create(CCSize(width, 0), kFont, 20);
        scene->addChild(rich);
        rich->setText(text);
        return rich;
    }

    // The children in order: a label as its text, an emote as [its frame's name without the frame part];
    // a non-white label colour as ":rrggbb"; lines separated by " | " (by position), atoms by spaces.
    std::string describe(CCRichText* rich) {
        std::string out;
        float lastY = 1e9f;
        CCArray* children = rich->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (!out.empty())
                out += child->getPositionY() < lastY ? " | " : " ";
            lastY = child->getPositionY();
            if (auto* label = dynamic_cast<CCLabelTTF*>(child)) {
                out += label->getString();
                ccColor3B c = label->getColor();
                if (c.r != 255 || c.g != 255 || c.b != 255) {
                    char hex[16];
                    std::snprintf(hex, sizeof(hex), ":%02x%02x%02x", c.r, c.g, c.b);
                    out += hex;
                }
            } else if (auto* sprite = dynamic_cast<CCSprite*>(child)) {
                std::string name = shownFrame(sprite);
                out += "[" + name.substr(0, name.size() - 8) + "]";
            }
        }
        return out;
    }

    // The name of the fixture frame the sprite shows ("" for none).
    std::string shownFrame(CCSprite* sprite) {
        for (const auto& [frame, name] : frameNames)
            if (sprite->isFrameDisplayed(frame))
                return name;
        return "";
    }

    std::map<CCSpriteFrame*, std::string> frameNames;
};

struct ParseCase {
    const char* text;
    const char* shown;
    unsigned int colourAfter;
};

}  // namespace

TEST_F(RichTextTest, MarkupParsesIntoCharactersColoursEmotesAndBreaks) {
    addEmote(12, 1, 10, 10);
    addEmote(123, 1, 10, 10);
    const ParseCase cases[] = {
        {"ab#Rcd", "a b c:ff0000 d:ff0000", 0xFF0000},
        {"#cff0000x", "x:ff0000", 0xFF0000},
        {"#cffface", "", 0xFFFACE},           // six digits eat the word
        {"#c1234567", "7:123456", 0x123456},  // the seventh byte is text
        {"#cz", "z:000000", 0x000000},        // no digits: black
        {"x#c", "x", 0x000000},               // cut at the end
        {"#c(x", "c ( x", 0xFFFFFF},          // no escape: the "#" is dropped
        {"#Gg#Yy#Bb#Kk#nn#Ww", "g:00ff00 y:ffff00 b:0000ff k:000000 n w", 0xFFFFFF},
        {"#12", "[ui_emote_012]", 0xFFFFFF},
        {"#012", "[ui_emote_012]", 0xFFFFFF},
        {"#1234", "[ui_emote_123] 4", 0xFFFFFF},
        {"a#999b", "a b", 0xFFFFFF},  // an emote without frames is left out
        {"a##b", "a # b", 0xFFFFFF},
        {"ab#", "a b", 0xFFFFFF},
        {"#%", "%", 0xFFFFFF},
        {"#R#", "", 0xFF0000},
        {"a#rb", "a | b", 0xFFFFFF},
        {"#r#ra", "a", 0xFFFFFF},
        {"\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9", "\xE4\xB8\xAD \xE6\x96\x87   c a f \xC3\xA9", 0xFFFFFF},
        {"#\xC3\xA9", "\xC3\xA9", 0xFFFFFF},  // a lead byte after "#" is read as text
        // Bytes that are no character show as U+FFFD; a sequence cut by the end is dropped.
        {"a\x80"
         "b",
         "a \xEF\xBF\xBD b", 0xFFFFFF},
        {"\x7F", "\xEF\xBF\xBD", 0xFFFFFF},
        {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD", 0xFFFFFF},
        {"\xC3"
         "A!",
         "\xEF\xBF\xBD !", 0xFFFFFF},
        {"a\xC3", "a", 0xFFFFFF},
        {"a\xE4\xB8", "a", 0xFFFFFF},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        CCRichText* rich = make(300, c.text);
        EXPECT_EQ(describe(rich), c.shown);
        EXPECT_EQ(rich->getCurrentColor(), c.colourAfter);
        rich->removeFromParentAndCleanup(true);
    }
}

// Layout with emotes of known sizes: 30 x 20 (emote 1), 30 x 40 (emote 2), 130 x 10 (emote 3).
TEST_F(RichTextTest, LayoutWrapsAtTheContentWidthAndStacksLinesDownwards) {
    addEmote(1, 1, 30, 20);
    addEmote(2, 1, 30, 40);
    addEmote(3, 1, 130, 10);
    struct Case {
        const char* text;
        std::vector<std::pair<float, float>> positions;
        int textWidth;
        float height;
    };
    const Case cases[] = {
        {"#1#1#1#1", {{0, -20}, {30, -20}, {60, -20}, {0, -40}}, 100, 40},
        {"#1#1", {{0, -20}, {30, -20}}, 60, 20},
        {"#1#2#1", {{0, -40}, {30, -40}, {60, -40}}, 90, 40},
        {"#1#r#2", {{0, -20}, {0, -60}}, 100, 60},
        {"#1#r#r#1", {{0, -20}, {0, -40}}, 100, 40},  // an empty line adds no height
        {"#r#1", {{0, -20}}, 100, 20},
        {"#1#3#1", {{0, -20}, {0, -30}, {0, -50}}, 100, 50},  // too wide: alone on its own line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCRichText* rich = make(100, c.text);
        CCArray* children = rich->getChildren();
        ASSERT_EQ(children->count(), c.positions.size());
        for (unsigned int i = 0; i < children->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
            EXPECT_EQ(child->getPositionX(), c.positions[i].first) << "atom " << i;
            EXPECT_EQ(child->getPositionY(), c.positions[i].second) << "atom " << i;
        }
        EXPECT_EQ(rich->getTextWidth(), c.textWidth);
        EXPECT_EQ(rich->getContentSize().width, 100);
        EXPECT_EQ(rich->getContentSize().height, c.height);
        rich->removeFromParentAndCleanup(true);
    }
}

TEST_F(RichTextTest, TextAccumulatesUntilClearAndWidthsAreWholeNumbers) {
    addEmote(1, 1, 30, 20);
    CCRichText* rich = CCRichText::create(CCSize(300, 50), kFont, 20);
    EXPECT_EQ(rich->getTextWidth(), 0);
    EXPECT_EQ(rich->getCurrentColor(), 0xFFFFFFu);
    EXPECT_EQ(rich->getAnchorPoint().x, 0);
    EXPECT_EQ(rich->getContentSize().height, 50);
    scene->addChild(rich);
    rich->setText(nullptr);
    EXPECT_EQ(rich->getChildrenCount(), 0u);

    rich->setText("il#R");
    rich->setText("m#1");
    EXPECT_EQ(describe(rich), "i l m:ff0000 [ui_emote_001]");
    // Each x is the truncated sum of the widths before it; the text width the truncated end of the line.
    CCArray* children = rich->getChildren();
    int x = 0;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        EXPECT_EQ(child->getPositionX(), x) << i;
        x = static_cast<int>(x + child->getContentSize().width);
    }
    EXPECT_EQ(rich->getTextWidth(), x);
    const float labelHeight = static_cast<CCNode*>(children->objectAtIndex(0))->getContentSize().height;
    EXPECT_EQ(rich->getContentSize().height, static_cast<int>(std::max(labelHeight, 20.0f)));

    rich->clear();
    EXPECT_EQ(rich->getChildrenCount(), 0u);
    EXPECT_EQ(rich->getCurrentColor(), 0xFFFFFFu);
    rich->setText("a");
    EXPECT_EQ(describe(rich), "a");
}

// Nodes taken away from the rich text by other code leave its atoms valid.
TEST_F(RichTextTest, ChildrenRemovedBehindItsBackDoNotBreakTheNextLayout) {
    CCRichText* rich = make(300, "abc");
    rich->removeAllChildrenWithCleanup(true);
    frame();  // the pool drains: the labels would be gone if the atoms did not hold them
    rich->setText("d");
    ASSERT_EQ(rich->getChildrenCount(), 1u);
    // The atoms still hold "abc": "d" continues after them.
    EXPECT_GT(static_cast<CCNode*>(rich->getChildren()->objectAtIndex(0))->getPositionX(), 0);
    frame();
    rich->clear();
}

// A width a script may give (negative, huge, not a number) lays out without overflow: every atom on its own
// line when nothing fits, one line when everything does.
TEST_F(RichTextTest, OddContentWidthsLayOutWithoutOverflow) {
    addEmote(1, 1, 30, 20);
    struct Case {
        float width;
        int textWidth;
        float height;
    };
    const Case cases[] = {{-50, -50, 40}, {std::nanf(""), 0, 40}, {1e30f, 60, 20}, {INFINITY, 60, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CCRichText* rich = make(c.width, "#1#1");
        EXPECT_EQ(rich->getTextWidth(), c.textWidth);
        EXPECT_EQ(rich->getContentSize().height, c.height);
        rich->removeFromParentAndCleanup(true);
    }
}

TEST_F(RichTextTest, EmotesAnimateFrameByFrameAndRepeat) {
    addEmote(7, 3, 16, 16);
    CCRichText* rich = make(300, "#7");
    rich->setPosition(CCPoint(100, 300));
    auto* sprite = static_cast<CCSprite*>(rich->getChildren()->objectAtIndex(0));
    auto colourInside = [&]() {
        std::vector<uint8_t> p = pixelAt(108, 479 - (300 - 8));
        return std::vector<int>{p[0], p[1], p[2]};
    };
    frame();
    EXPECT_EQ(shownFrame(sprite), "ui_emote_0070000.png");
    EXPECT_EQ(colourInside(), (std::vector<int>{255, 0, 0}));
    frame(0.27);
    EXPECT_EQ(shownFrame(sprite), "ui_emote_0070001.png");
    EXPECT_EQ(colourInside(), (std::vector<int>{0, 255, 0}));
    frame(0.26);
    EXPECT_EQ(shownFrame(sprite), "ui_emote_0070002.png");
    frame(0.26);
    EXPECT_EQ(shownFrame(sprite), "ui_emote_0070000.png");
    // Emotes are not tinted by the current colour.
    rich->setText("#R#7");
    auto* second = static_cast<CCSprite*>(rich->getChildren()->objectAtIndex(1));
    EXPECT_EQ(second->getColor().g, 255);
}

// One laid-out line drawn: "ab" in white, "cd" in red, each glyph inside its own label's box.
TEST_F(RichTextTest, PixelsOfALaidOutLine) {
    CCRichText* rich = CCRichText::create(CCSize(300, 0), kFont, 40);
    rich->setPosition(CCPoint(10, 400));
    scene->addChild(rich);
    rich->setText("ab#Rcd");
    frame();
    saveFrame("rich_text_line");
    CCArray* children = rich->getChildren();
    ASSERT_EQ(children->count(), 4u);
    std::vector<uint8_t> surface;
    ASSERT_TRUE(m_view->getSurface()->readPixels(surface));
    // RGB at a design point (origin bottom left, one pixel per point).
    auto pixel = [&](int x, int y) { return &surface[(static_cast<size_t>(479 - y) * 320 + x) * 4]; };
    for (unsigned int i = 0; i < 4; ++i) {
        CCNode* label = static_cast<CCNode*>(children->objectAtIndex(i));
        const CCPoint origin = label->convertToWorldSpace(CCPoint(0, 0));
        const CCSize size = label->getContentSize();
        int white = 0, red = 0, other = 0;
        for (int y = static_cast<int>(origin.y); y < static_cast<int>(origin.y + size.height); ++y) {
            for (int x = static_cast<int>(origin.x); x < static_cast<int>(origin.x + size.width); ++x) {
                const uint8_t* p = pixel(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    ++white;
                } else if (p[0] > 200 && p[1] < 40 && p[2] < 40) {
                    ++red;
                } else if (p[1] > 40) {
                    ++other;
                }
            }
        }
        SCOPED_TRACE(i);
        if (i < 2) {
            EXPECT_GT(white, 20);
            EXPECT_EQ(red, 0);
        } else {
            EXPECT_GT(red, 20);
            EXPECT_EQ(white, 0);
        }
        // Glyphs of one line share the baseline row band: every label sits on the line's bottom.
        EXPECT_EQ(label->getPositionY(), -static_cast<int>(size.height));
    }
    // Nothing is drawn above the rich text's origin (the line grows downwards).
    for (int x = 10; x < 200; ++x)
        EXPECT_EQ(pixel(x, 405)[0], 0) << x;
}

}  // namespace tessera::test
