/*
 * Tests label menu items, both TTF-font items and character-map items, in the fixture's running
 * 320 x 480 scene. Several tests read the rendered frame back to check what was drawn. SetUp
 * builds a map of ten 12 x 16 digit cells whose red channel encodes the digit, then stores it
 * scrambled in a temporary folder and keeps its path in `digits`. `screen` reads the frame, `px`
 * finds a pixel using a y measured from the bottom, and `inkOf` gathers the pixels where one
 * colour channel dominates. TearDown releases the listeners made by `newListener` and purges the
 * texture cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCTextureCache.h"
#include "engine/ui/CCMenuItemAtlasFont.h"
#include "engine/ui/CCMenuItemFont.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/Ink.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

class Listener : public CCObject {
public:
    // Records each sender, so a test can count activations and tell which item fired.
    void onTap(CCObject* sender) { senders.push_back(sender); }
    std::vector<CCObject*> senders;
};

// Label items with real labels, in a running scene on a 320 x 480 view. `digits` is a character map of ten
// 12 x 16 cells for '0' to '9', cell k filled with opaque red 20 x k + 10 and no green or blue, so that a
// pixel on screen tells which character drew it.
class MenuItemFontTest : public test::MenuTest {
protected:
    void SetUp() override {
        test::MenuTest::SetUp();
        // 120 x 16 pixels: the ten 12-pixel-wide cells side by side. The buffer starts at zero, so
        // green and blue stay 0.
        std::vector<uint8_t> rgba(120 * 16 * 4, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 120; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * 120 + x) * 4];
                // x / 12 picks the cell: x = 30 falls in cell 2, the character '2', which gets red
                // 50.
                p[0] = static_cast<uint8_t>(redOf('0' + x / 12));
                p[3] = 255;
            }
        ASSERT_TRUE(test::writeRGBAPng(folder.at("plain.png"), 120, 16, rgba));
        // Image files are stored scrambled, as the engine's descrambling read expects.
        digits = folder.writeScrambled("digits.png", folder.read("plain.png"));
    }
    void TearDown() override {
        test::MenuTest::TearDown();
        // These listeners were made with `new` in `newListener`, and the test holds their only
        // reference.
        for (Listener* listener : listeners)
            listener->release();
        CCTextureCache::purgeSharedTextureCache();
    }
    // '0' gives 10 and '9' gives 190. Neighbouring digits are 20 apart, so a pixel read to within
    // 1 identifies the character.
    static int redOf(char c) { return 20 * (c - '0') + 10; }
    CCMenuItemAtlasFont* digitItem(const char* text) {
        // The cells are 12 x 16, and the map starts at '0'.
        return CCMenuItemAtlasFont::create(text, digits.c_str(), 12, 16, '0');
    }
    // Items do not retain their listener: the test keeps it past the frames' pool drains.
    Listener* newListener() {
        listeners.push_back(new Listener());
        return listeners.back();
    }

    // The whole frame, top row first; px reads one pixel of it with y in design points (from the bottom).
    std::vector<uint8_t> screen() {
        std::vector<uint8_t> rgba;
        // A failed read is reported through EXPECT, and the buffer is returned as read.
        EXPECT_TRUE(m_view->getSurface()->readPixels(rgba));
        return rgba;
    }
    static const uint8_t* px(const std::vector<uint8_t>& frame, int x, int y) {
        // Rows are stored top first and each row is 320 pixels of 4 bytes. Design y = 0, the
        // bottom, is row 479.
        return &frame[(static_cast<size_t>(479 - y) * 320 + x) * 4];
    }

    using Ink = test::Ink;
    // Where the frame shows a colour with the given dominant channel (0 red, 2 blue); y in design points.
    Ink inkOf(int channel) {
        Ink ink;
        const std::vector<uint8_t> frame = screen();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t* p = px(frame, x, y);
                // A pixel counts when the channel is at least 60 and at least 30 above the next
                // channel in turn: red is compared with green, blue with red. Pure red (255, 0, 0)
                // counts. Grey (126, 126, 126) does not, because 126 < 156.
                if (p[channel] >= 60 && p[channel] >= p[(channel + 1) % 3] + 30)
                    ink.add(x, y, p);
            }
        return ink;
    }

    test::TempFolder folder;
    std::string digits;
    std::vector<Listener*> listeners;
};

TEST_F(MenuItemFontTest, FontItemsTakeTheClassDefaultsWhenTheyAreMade) {
    EXPECT_EQ(CCMenuItemFont::fontSize(), 32u);
    EXPECT_STREQ(CCMenuItemFont::fontName(), "Marker Felt");

    CCMenuItemFont* before = CCMenuItemFont::create("Play");
    auto* label = dynamic_cast<CCLabelTTF*>(before->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Play");
    EXPECT_STREQ(label->getFontName(), "Marker Felt");
    EXPECT_EQ(label->getFontSize(), 32.0f);
    // The item keeps its own copy of the size and name in force when it was created.
    EXPECT_EQ(before->fontSizeObj(), 32u);
    EXPECT_STREQ(before->fontNameObj(), "Marker Felt");
    EXPECT_EQ(label->getParent(), before);
    EXPECT_EQ(label->getAnchorPoint().x, 0);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(before->getContentSize().width, label->getContentSize().width);
    EXPECT_EQ(before->getContentSize().height, label->getContentSize().height);
    // 126 is the red part of the item's disabled colour.
    EXPECT_EQ(before->getDisabledColor().r, 126);

    // New defaults reach only the items made afterwards.
    CCMenuItemFont::setFontSize(40);
    CCMenuItemFont::setFontName("DejaVu Sans");
    EXPECT_EQ(CCMenuItemFont::fontSize(), 40u);
    EXPECT_STREQ(CCMenuItemFont::fontName(), "DejaVu Sans");
    CCMenuItemFont* after = CCMenuItemFont::create("Play");
    EXPECT_EQ(before->fontSizeObj(), 32u);
    EXPECT_EQ(static_cast<CCLabelTTF*>(before->getLabel())->getFontSize(), 32.0f);
    EXPECT_EQ(after->fontSizeObj(), 40u);
    EXPECT_STREQ(after->fontNameObj(), "DejaVu Sans");
    EXPECT_EQ(static_cast<CCLabelTTF*>(after->getLabel())->getFontSize(), 40.0f);
    // The 40-point font makes the label, and so the item, taller than the 32-point one.
    EXPECT_GT(after->getContentSize().height, before->getContentSize().height);

    // A null text or name reads as empty, never as a crash.
    CCMenuItemFont::setFontName(nullptr);
    EXPECT_STREQ(CCMenuItemFont::fontName(), "");
    CCMenuItemFont* empty = CCMenuItemFont::create(nullptr);
    EXPECT_STREQ(static_cast<CCLabelTTF*>(empty->getLabel())->getString(), "");
}

TEST_F(MenuItemFontTest, ChangingAnItemsFontRebuildsItsLabelWithTheSameText) {
    CCMenuItemFont::setFontName("DejaVu Sans");
    CCMenuItemFont* item = CCMenuItemFont::create("Options");
    // The first label is kept so the test can check it was replaced rather than changed in place.
    CCNode* first = item->getLabel();
    const float width32 = item->getContentSize().width;

    // Changing the item's size makes a new label and removes the old one; the item then takes the
    // new label's content size.
    item->setFontSizeObj(16);
    auto* second = dynamic_cast<CCLabelTTF*>(item->getLabel());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr) << "the old label is removed";
    EXPECT_EQ(item->getChildrenCount(), 1u);
    EXPECT_STREQ(second->getString(), "Options");
    EXPECT_EQ(second->getFontSize(), 16.0f);
    EXPECT_EQ(item->fontSizeObj(), 16u);
    // Half the font size should give less than three quarters of the 32-point width.
    EXPECT_LT(item->getContentSize().width, width32 * 0.75f);
    EXPECT_EQ(item->getContentSize().width, second->getContentSize().width);
    EXPECT_EQ(CCMenuItemFont::fontSize(), 32u) << "the class default is untouched";

    // The text is changed before the font name, so the rebuilt label must carry "Back" and keep
    // size 16.
    item->setString("Back");
    item->setFontNameObj("DejaVu Serif");
    auto* third = dynamic_cast<CCLabelTTF*>(item->getLabel());
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->getString(), "Back");
    EXPECT_STREQ(third->getFontName(), "DejaVu Serif");
    EXPECT_EQ(third->getFontSize(), 16.0f);
    EXPECT_STREQ(item->fontNameObj(), "DejaVu Serif");
    // A null name is stored as the empty string, and the rebuilt label keeps its text.
    item->setFontNameObj(nullptr);
    EXPECT_STREQ(item->fontNameObj(), "");
    EXPECT_STREQ(static_cast<CCLabelTTF*>(item->getLabel())->getString(), "Back");
}

TEST_F(MenuItemFontTest, AtlasFontItemsShowTheirCharacterMap) {
    CCMenuItemAtlasFont* item = digitItem("123");
    auto* label = dynamic_cast<CCLabelAtlas*>(item->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "123");
    // Three 12-wide cells give 36; the height is the cell height, 16.
    EXPECT_EQ(item->getContentSize().width, 36);
    EXPECT_EQ(item->getContentSize().height, 16);
    item->setString("45");
    // Two cells give 24.
    EXPECT_EQ(item->getContentSize().width, 24);

    // A character map that cannot be loaded, or cells of negative size, leave the item without a label.
    const struct {
        const char* what;
        const char* file;
        int width, height;
        // Only the negative-size cases are checked for the printed message.
        bool logged;
    } bad[] = {
        {"missing map", "missing.png", 12, 16, false},
        {"no map", nullptr, 12, 16, false},
        {"negative width", "digits", -12, 16, true},
        {"negative height", "digits", 12, -1, true},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        // "digits" in the table marks the fixture's map, whose path is known only at run time.
        // Other names pass unchanged, and a null name becomes "" here but is passed to create as
        // nullptr.
        const std::string file = c.file && std::string(c.file) == "digits" ? digits : c.file ? c.file : "";
        // Output is captured so the message can be searched for.
        testing::internal::CaptureStdout();
        CCMenuItemAtlasFont* broken =
            CCMenuItemAtlasFont::create("12", c.file ? file.c_str() : nullptr, c.width, c.height, '0');
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->getLabel(), nullptr);
        EXPECT_EQ(broken->getContentSize().width, 0);
        if (c.logged) {
            EXPECT_NE(log.find("is negative; the item has no label"), std::string::npos) << log;
        }
        // These calls exercise the text and enable paths on an item that has no label.
        broken->setString("3");
        broken->setEnabled(false);
        broken->setEnabled(true);
    }
}

TEST_F(MenuItemFontTest, ATapOnALabelledItemRunsItsSelectorAndScriptHandler) {
    auto* engine = test::RecordingScriptEngine::install();  // before the items: they take the script type
    CCMenuItemFont::setFontName("DejaVu Sans");
    Listener* listener = newListener();
    CCMenuItemFont* font = CCMenuItemFont::create("Go", listener, menu_selector(Listener::onTap));
    CCMenuItemAtlasFont* atlas = CCMenuItemAtlasFont::create("77", digits.c_str(), 12, 16, '0', listener,
                                                             menu_selector(Listener::onTap));
    // The menu's items sit 60 above and 60 below its centre, so at (160, 240) they land near y 300
    // and y 180.
    font->setPosition(ccp(0, 60));
    atlas->setPosition(ccp(0, -60));
    // A registered handler is what makes the tap reach the recording engine.
    font->registerScriptTapHandler(5);
    CCArray* items = CCArray::create();
    items->addObject(font);
    items->addObject(atlas);
    scene->addChild(CCMenu::createWithArray(items));
    // One frame lays the menu out before the touches.
    frame();

    // The menu sits in the centre of the window: the font item around (160, 300), the atlas item (160, 180).
    driver().begin({at(1, 160, 300)});
    EXPECT_TRUE(font->isSelected());
    // Two 0.05 s frames let the press zoom run part of its course.
    frame(0.05);
    frame(0.05);
    EXPECT_GT(font->getScale(), 1.0f) << "pressed label items zoom";
    driver().end({at(1, 160, 300)});
    ASSERT_EQ(listener->senders.size(), 1u);
    EXPECT_EQ(listener->senders[0], font);
    EXPECT_EQ(font->getScale(), 1.0f) << "activation snaps back to the rest scale";
    ASSERT_EQ(engine->countOf("executeMenuItemEvent"), 1);
    EXPECT_EQ(engine->callsTo("executeMenuItemEvent")[0].object, font);

    // The 24 x 16 atlas item reaches 12 points either side of x 160 and 8 above and below y 180.
    // So x 171, y 187 is inside, near the top right corner.
    tap(160 + 11, 180 + 7);  // inside the 24 x 16 atlas item, near its corner
    ASSERT_EQ(listener->senders.size(), 2u);
    EXPECT_EQ(listener->senders[1], atlas);
    // x 173 is 13 points right of the centre, one beyond the half width of 12.
    tap(160 + 13, 180);  // just outside it
    EXPECT_EQ(listener->senders.size(), 2u);

    atlas->setEnabled(false);
    tap(160, 180);
    EXPECT_EQ(listener->senders.size(), 2u) << "a disabled item is never hit";
    // One script call for the font item's press and one for the atlas tap; the disabled tap adds
    // none.
    EXPECT_EQ(engine->countOf("executeMenuItemEvent"), 2);
}

TEST_F(MenuItemFontTest, DisabledItemsShowTheDisabledColourOnScreen) {
    CCMenuItemFont::setFontName("DejaVu Sans");
    CCMenuItemFont* item = CCMenuItemFont::create("MENU");
    // The label is turned red so that `inkOf(0)` picks out its pixels.
    static_cast<CCLabelTTF*>(item->getLabel())->setColor(ccc3(255, 0, 0));
    scene->addChild(CCMenu::createWithItem(item));
    frame();
    // The frame is saved for inspection by eye; the checks read pixels.
    saveFrame("menu_item_font_enabled");
    Ink red = inkOf(0);
    EXPECT_GT(red.count, 100);
    EXPECT_GT(red.maxRed, 240);
    EXPECT_LT(red.maxGreen, 40);
    // The text sits inside the item's box around the centre of the window.
    EXPECT_GE(red.minX, 160 - item->getContentSize().width / 2 - 1);
    EXPECT_LE(red.maxX, 160 + item->getContentSize().width / 2 + 1);

    item->setEnabled(false);
    frame();
    saveFrame("menu_item_font_disabled");
    EXPECT_EQ(inkOf(0).count, 0) << "no red while disabled";
    // Grey: the three channels equal, at most the disabled colour.
    int grey = 0, notGrey = 0, brighter = 0;
    const std::vector<uint8_t> disabled = screen();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            // Black is the cleared background. Every other pixel belongs to the text and must be
            // grey no brighter than 126.
            const uint8_t* p = px(disabled, x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            ++grey;
            notGrey += p[0] != p[1] || p[1] != p[2];
            // The disabled colour's channels are 126, so any channel above 127 would be brighter
            // than it.
            brighter += p[0] > 127;
        }
    EXPECT_GT(grey, 100);
    EXPECT_EQ(notGrey, 0);
    EXPECT_EQ(brighter, 0);
    item->setEnabled(false);  // disabling twice keeps red as the colour to return to

    item->setEnabled(true);
    frame();
    Ink back = inkOf(0);
    // Re-enabling restores the red colour, so the same pixels turn red again.
    EXPECT_EQ(back.count, red.count);
    EXPECT_GT(back.maxRed, 240);
}

TEST_F(MenuItemFontTest, MenuLayoutsPlaceLabelledItemsByTheirLabelSizes) {
    CCMenuItemFont::setFontName("DejaVu Sans");
    CCMenuItemFont* big = CCMenuItemFont::create("Big");
    // `big` was made at the earlier default size; only `small` gets 16.
    CCMenuItemFont::setFontSize(16);
    CCMenuItemFont* small = CCMenuItemFont::create("small");
    static_cast<CCLabelTTF*>(big->getLabel())->setColor(ccc3(255, 0, 0));
    static_cast<CCLabelTTF*>(small->getLabel())->setColor(ccc3(0, 0, 255));
    CCMenu* menu = CCMenu::create(big, small, nullptr);
    menu->alignItemsVertically();
    const float h1 = big->getContentSize().height, h2 = small->getContentSize().height;
    // The vertical layout stacks the items with 5 points between them and centres the stack. With
    // h1 = 40 and h2 = 20 the stack is 65 high, so `big` sits at 32.5 - 20 = 12.5 and `small` at
    // 12.5 - 20 - 5 - 10 = -22.5.
    EXPECT_FLOAT_EQ(big->getPositionY(), (h1 + h2 + 5) / 2 - h1 / 2);
    EXPECT_FLOAT_EQ(small->getPositionY(), big->getPositionY() - h1 / 2 - 5 - h2 / 2);
    scene->addChild(menu);
    frame();
    saveFrame("menu_item_font_vertical");
    // The red text stays inside the upper item's box, the blue inside the lower one's.
    Ink red = inkOf(0), blue = inkOf(2);
    ASSERT_GT(red.count, 50);
    ASSERT_GT(blue.count, 50);
    // Adding 240 turns a position inside the menu, which is centred at y 240, into window
    // coordinates.
    EXPECT_GE(red.minY, 240 + big->getPositionY() - h1 / 2 - 1);
    EXPECT_LE(red.maxY, 240 + big->getPositionY() + h1 / 2 + 1);
    EXPECT_GE(blue.minY, 240 + small->getPositionY() - h2 / 2 - 1);
    EXPECT_LE(blue.maxY, 240 + small->getPositionY() + h2 / 2 + 1);
    // The red text lies wholly above the blue.
    EXPECT_GT(red.minY, blue.maxY);
}

TEST_F(MenuItemFontTest, AtlasItemsInARowAreDrawnWhereTheLayoutPutsThem) {
    const char* texts[] = {"1", "23", "456"};
    CCMenu* menu = CCMenu::create();
    for (const char* t : texts)
        menu->addChild(digitItem(t));
    // A padding of 6 puts 6 points between neighbouring items.
    menu->alignItemsHorizontallyWithPadding(6);
    scene->addChild(menu);
    frame();
    saveFrame("menu_item_atlas_row");
    const std::vector<uint8_t> shot = screen();
    // Widths 12, 24 and 36 with 6 between them: 90 wide, from 160 - 45 on; rows 232 to 248.
    float left = 160 - (12 + 24 + 36 + 2 * 6) / 2.0f;
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        for (size_t i = 0; t[i]; ++i) {
            // Within an item, character i starts 12 * i points right of the item's left edge.
            const int cellLeft = static_cast<int>(left) + 12 * static_cast<int>(i);
            // The samples fall near the left edge, in the middle and near the right edge of each
            // cell, away from the boundaries with its neighbours.
            for (int x : {cellLeft + 1, cellLeft + 6, cellLeft + 10}) {
                // Row 239 lies in the middle of the cell rows, 232 to 247.
                const uint8_t* p = px(shot, x, 239);
                EXPECT_NEAR(p[0], redOf(t[i]), 1) << "x " << x;
                EXPECT_EQ(p[1], 0);
            }
            EXPECT_NEAR(px(shot, cellLeft + 6, 246)[0], redOf(t[i]), 1);
            EXPECT_NEAR(px(shot, cellLeft + 6, 232)[0], redOf(t[i]), 1);
            // Rows 248 and 231 lie just outside the 16 rows starting at 232.
            EXPECT_EQ(px(shot, cellLeft + 6, 248)[0], 0) << "above the row";
            EXPECT_EQ(px(shot, cellLeft + 6, 231)[0], 0) << "below the row";
        }
        // The left edge moves past the item's width and the padding: after "1" it goes from 115 to
        // 133.
        left += 12 * strlen(t) + 6;
        // left - 3 lies in the middle of the 6-point gap after the item.
        EXPECT_EQ(px(shot, static_cast<int>(left) - 3, 239)[0], 0) << "the padding after it";
    }
}

}  // namespace
