#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "engine/ui/CCControlColourPicker.h"
#include "engine/ui/CCControlHuePicker.h"
#include "engine/ui/CCControlSaturationBrightnessPicker.h"
#include "tests/engine/ui/ControlSprites.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::ValueChangedLog;

namespace {

bool near(const std::vector<uint8_t>& seen, int r, int g, int b, int tolerance) {
    return std::abs(seen[0] - r) <= tolerance && std::abs(seen[1] - g) <= tolerance &&
           std::abs(seen[2] - b) <= tolerance;
}

std::string rgb(const ccColor3B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The picker with the sample game's sheet, at (160, 240): its space has the panel's centre at the origin, the
// hue ring and the saturation-brightness disc both centred at (-10, 0). The disc's picking square spans x -40
// to 24 and y -30 to 35.
class ColourPickerTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        CCFileUtils::sharedFileUtils()->setSearchPaths({std::string(TESSERA_SAMPLE_GAME) + "/pkres/"});
        picker = CCControlColourPicker::create();
        picker->setPosition(ccp(160, 240));
        colours.listen(picker);
        hues.listen(picker->getHuePicker());
    }
    void TearDown() override {
        MenuTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    void tapAt(float x, float y) { driver().tap(1, 160 + x, 480 - (240 + y)); }

    CCControlColourPicker* picker = nullptr;
    ValueChangedLog colours{[this] { return picker->getHSV().h; }};
    ValueChangedLog hues{[this] { return picker->getHuePicker()->getHue(); }};
};

TEST_F(ColourPickerTest, AFreshPickerShowsRedWithItsMarkersAtTheStart) {
    CCControlHuePicker* hue = picker->getHuePicker();
    CCControlSaturationBrightnessPicker* disc = picker->getcolourPicker();
    ASSERT_NE(picker->getBackground(), nullptr);
    ASSERT_NE(hue->getBackground(), nullptr);
    ASSERT_NE(disc->getOverlay(), nullptr);
    ASSERT_NE(disc->getShadow(), nullptr);
    EXPECT_TRUE(picker->getContentSize().equals(CCSize(206, 186)));
    EXPECT_TRUE(hue->getStartPosition().equals(ccp(-95, -85)));
    EXPECT_TRUE(disc->getStartPosition().equals(ccp(-75, -65)));
    EXPECT_EQ(disc->getBoxPosition(), 35);
    EXPECT_EQ(disc->getBoxSize(), 65);
    // The images live in one batch node; the pickers only take touches.
    EXPECT_EQ(hue->getSlider()->getParent(), disc->getSlider()->getParent());
    EXPECT_EQ(hue->getChildrenCount(), 0u);

    const HSVColour hsv = picker->getHSV();
    EXPECT_EQ(hsv.h, 0.0);
    EXPECT_EQ(hsv.s, 0.0);
    EXPECT_EQ(hsv.v, 0.0);
    EXPECT_EQ(rgb(disc->getBackground()->getColor()), "255,0,0");
    EXPECT_EQ(rgb(picker->getColor()), "255,255,255");
    EXPECT_NEAR(hue->getSlider()->getPosition().x, -80.0f, 1e-3);
    EXPECT_NEAR(hue->getSlider()->getPosition().y, 0.0f, 1e-3);
    EXPECT_TRUE(disc->getSlider()->getPosition().equals(ccp(25, -30)));
    EXPECT_FLOAT_EQ(disc->getSaturation(), 1.0f / 65);
    EXPECT_EQ(disc->getBrightness(), 0.0f);
}

TEST_F(ColourPickerTest, SetColorMovesBothMarkersAndSendsNothing) {
    picker->setColor(ccColor3B{0, 0, 255});
    const HSVColour hsv = picker->getHSV();
    EXPECT_DOUBLE_EQ(hsv.h, 240.0);
    EXPECT_DOUBLE_EQ(hsv.s, 1.0);
    EXPECT_DOUBLE_EQ(hsv.v, 1.0);
    EXPECT_EQ(rgb(picker->getColor()), "0,0,255");
    EXPECT_EQ(rgb(picker->getcolourPicker()->getBackground()->getColor()), "0,0,255");
    const CCPoint marker = picker->getHuePicker()->getSlider()->getPosition();
    EXPECT_NEAR(marker.x, 25.0f, 1e-3);
    EXPECT_NEAR(marker.y, 70.0f * std::sin(M_PI / 3), 1e-3);
    EXPECT_TRUE(picker->getcolourPicker()->getSlider()->getPosition().equals(ccp(-40, 35)));
    EXPECT_TRUE(colours.values.empty());
    EXPECT_TRUE(hues.values.empty());

    // A grey has no hue: the colour still comes back as the grey.
    picker->setColor(ccColor3B{128, 128, 128});
    EXPECT_TRUE(std::isnan(picker->getHSV().h));
    EXPECT_EQ(rgb(picker->getColor()), "128,128,128");
}

TEST_F(ColourPickerTest, TouchesOnTheRingAndTheDiscPickTheColour) {
    scene->addChild(picker);
    picker->setColor(ccColor3B{0, 0, 255});

    // The ring takes touches between 59 and 80 points from its centre: the top is hue 270.
    tapAt(-10, 70);
    ASSERT_EQ(hues.values.size(), 1u);
    EXPECT_NEAR(hues.values[0], 270.0, 1e-3);
    ASSERT_EQ(colours.values.size(), 1u);
    EXPECT_EQ(rgb(picker->getColor()), "127,0,255");
    EXPECT_EQ(rgb(picker->getcolourPicker()->getBackground()->getColor()), "127,0,255");
    for (float distance : {50.0f, 58.0f, 81.0f}) {
        tapAt(-10 + distance, 0);
    }
    EXPECT_EQ(hues.values.size(), 1u) << "the ring refuses touches off its band";

    // The disc: saturation from the left edge of the square, brightness from its bottom.
    // Touch positions come back through the GL view within a millionth of a point, and channels are
    // truncated: colours are compared to one step.
    struct Case {
        float x, y;
        float saturation, brightness;
        int r, g, b;
    };
    const Case cases[] = {
        {-40, 35, 1.0f, 1.0f, 127, 0, 255},        // top left: the pure hue
        {25, -30, 1.0f / 65, 0.0f, 0, 0, 0},       // bottom right: black
        {30, 40, 1.0f / 65, 1.0f, 253, 251, 255},  // past the square: held at box + 64 on x, box + 65 on y
        {-7.5f, 2.5f, 0.5f, 0.5f, 95, 63, 127},    // the middle
    };
    for (const Case& c : cases) {
        colours.values.clear();
        tapAt(c.x, c.y);
        EXPECT_NEAR(picker->getcolourPicker()->getSaturation(), c.saturation, 1e-5) << c.x << ", " << c.y;
        EXPECT_NEAR(picker->getcolourPicker()->getBrightness(), c.brightness, 1e-5) << c.x << ", " << c.y;
        const ccColor3B& seen = picker->getColor();
        EXPECT_TRUE(near({seen.r, seen.g, seen.b}, c.r, c.g, c.b, 1))
            << c.x << ", " << c.y << ": " << rgb(seen);
        EXPECT_EQ(colours.values.size(), 1u);
    }
    // Dragging outside the disc changes nothing; the disc's marker stays inside it.
    colours.values.clear();
    driver().begin({at(1, 160 - 40, 480 - (240 + 35))});
    driver().move({at(1, 160 + 100, 480 - 240)});
    driver().end({at(1, 160 + 100, 480 - 240)});
    EXPECT_EQ(colours.values.size(), 1u);

    picker->setEnabled(false);
    EXPECT_EQ(picker->getHuePicker()->getSlider()->getOpacity(), 128);
    EXPECT_EQ(picker->getcolourPicker()->getSlider()->getOpacity(), 128);
    colours.values.clear();
    tapAt(-10, 70);
    tapAt(-10, 0);
    EXPECT_TRUE(colours.values.empty());
}

TEST_F(ColourPickerTest, DrawsTheSheetTintedWithTheHue) {
    scene->addChild(picker);
    picker->setColor(ccColor3B{0, 0, 128});
    frame();
    saveFrame("colour_picker");
    // Pixels of the frame: one per point, y from the top.
    auto seen = [this](float x, float y) {
        return pixelAt(static_cast<int>(160 + x), static_cast<int>(480 - (240 + y)));
    };
    EXPECT_TRUE(near(seen(-10, 70), 127, 0, 255, 12)) << "the ring's top shows hue 270";
    EXPECT_TRUE(near(seen(-10, -70), 127, 255, 0, 12)) << "its bottom hue 90";
    EXPECT_TRUE(near(seen(-37, 32), 12, 12, 243, 12)) << "the square's top left is nearly the pure hue";
    EXPECT_TRUE(near(seen(21, -27), 0, 0, 0, 12)) << "its bottom right nearly black";
    EXPECT_TRUE(near(seen(-90, -80), 60, 60, 66, 12)) << "the panel";
}

TEST_F(ColourPickerTest, OnlyItsOwnPickersMayReport) {
    testing::internal::CaptureStdout();
    // Each handler reads its sender as its own kind of picker: another kind is refused.
    auto* disc = new CCControlSaturationBrightnessPicker();
    disc->init();
    auto* ring = new CCControlHuePicker();
    ring->init();
    picker->hueSliderValueChanged(disc, CCControlEventValueChanged);
    picker->hueSliderValueChanged(nullptr, CCControlEventValueChanged);
    picker->colourSliderValueChanged(ring, CCControlEventValueChanged);
    picker->colourSliderValueChanged(CCNode::create(), CCControlEventValueChanged);
    disc->release();
    ring->release();
    EXPECT_TRUE(colours.values.empty());
    EXPECT_EQ(picker->getHSV().h, 0.0);
    // Its own hue picker is accepted whatever it holds.
    picker->getHuePicker()->setHue(120);
    picker->hueSliderValueChanged(picker->getHuePicker(), CCControlEventValueChanged);
    EXPECT_EQ(colours.values.size(), 1u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("colourSliderValueChanged: the sender is not a saturation-brightness picker"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("hueSliderValueChanged: the sender is not a hue picker"), std::string::npos);
}

TEST_F(ColourPickerTest, AMissingSheetIsLoggedAndLeavesAPickerWithoutImages) {
    test::TempFolder empty;
    CCFileUtils::sharedFileUtils()->setSearchPaths({empty.path() + "/"});
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    testing::internal::CaptureStdout();
    CCControlColourPicker* bare = CCControlColourPicker::create();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getBackground(), nullptr);
    EXPECT_EQ(bare->getHuePicker()->getSlider(), nullptr);
    EXPECT_EQ(bare->getcolourPicker()->getBackground(), nullptr);
    bare->setPosition(ccp(160, 240));
    scene->addChild(bare);
    bare->setColor(ccColor3B{10, 200, 30});
    tapAt(-10, 70);
    tapAt(-10, 0);
    frame();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find(
            "CCControlColourPicker: the sprite sheet \"extensions/CCControlColourPickerSpriteSheet.png\" "
            "could not be loaded"),
        std::string::npos)
        << out;
}

}  // namespace
