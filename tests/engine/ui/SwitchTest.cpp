#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCControlSwitch.h"
#include "tests/engine/ui/ControlSprites.h"
#include "tests/engine/ui/MenuFixture.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::solidSprite;
using tessera::test::ValueChangedLog;
using Values = std::vector<double>;

namespace {

// A 100 x 40 mask, opaque but for its 10-point left and right ends.
CCSprite* roundedMask() {
    std::vector<unsigned char> rgba(100 * 40 * 4, 255);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (x < 10 || x >= 90)
                rgba[(y * 100 + x) * 4 + 3] = 0;
    auto* texture = new CCTexture2D();
    texture->initWithData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, 100, 40, CCSize(100, 40));
    texture->setAliasTexParameters();
    texture->autorelease();
    return CCSprite::createWithTexture(texture);
}

// A red on side and a blue off side, 60 x 40 each, under the mask, with a green 20-point thumb; the switch is
// centred at (160, 240), so its space starts at (110, 220). The slider runs from -50 (off) to 0 (on).
class SwitchTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        made = CCControlSwitch::create(roundedMask(), solidSprite(60, 40, {255, 0, 0, 255}),
                                       solidSprite(60, 40, {0, 0, 255, 255}),
                                       solidSprite(20, 20, {0, 255, 0, 255}));
        ASSERT_NE(made, nullptr);
        made->setPosition(ccp(160, 240));
        log.listen(made);
    }
    // A finger at a point of the switch's space.
    test::TouchDriver::Finger finger(float x, float y = 20) { return at(1, 110 + x, 220 + y); }
    float slider() { return made->getSwitchSprite()->getSliderXPosition(); }

    CCControlSwitch* made = nullptr;
    ValueChangedLog log{[this] { return made->isOn() ? 1.0 : 0.0; }};
};

TEST_F(SwitchTest, NewSwitchAndItsSliderRange) {
    CCControlSwitchSprite* look = made->getSwitchSprite();
    EXPECT_TRUE(made->isOn());
    EXPECT_FALSE(made->hasMoved());
    EXPECT_TRUE(made->getContentSize().equals(CCSize(100, 40)));
    EXPECT_TRUE(look->getPosition().equals(ccp(50, 20)));
    EXPECT_EQ(look->getOnPosition(), 0.0f);
    EXPECT_EQ(look->getOffPosition(), -50.0f);
    EXPECT_EQ(look->getThumbSprite()->getParent(), look);
    EXPECT_EQ(look->getOnSprite()->getParent(), nullptr) << "the sides live only in the rendered texture";
    EXPECT_NE(look->getTexture(), look->getMaskTexture());
    EXPECT_TRUE(look->isFlipY());

    look->setSliderXPosition(100);
    EXPECT_EQ(slider(), 0.0f);
    look->setSliderXPosition(-1000);
    EXPECT_EQ(slider(), -50.0f);
    look->updateTweenAction(-20, "anything");
    EXPECT_EQ(slider(), -20.0f);
    EXPECT_TRUE(look->getThumbSprite()->getPosition().equals(ccp(40, 20)));

    // Sent on every set, changed or not.
    made->setOn(true);
    made->setOn(true);
    EXPECT_EQ(slider(), 0.0f);
    made->setOn(false);
    EXPECT_EQ(slider(), -50.0f);
    EXPECT_EQ(log.values, (Values{1, 1, 0}));
}

TEST_F(SwitchTest, ATapTogglesWithATweenAndOneEvent) {
    scene->addChild(made);
    driver().begin({finger(70)});
    EXPECT_EQ(made->getSwitchSprite()->getThumbSprite()->getColor().r, 166);
    driver().end({finger(70)});
    EXPECT_FALSE(made->isOn());
    EXPECT_EQ(made->getSwitchSprite()->getThumbSprite()->getColor().r, 255);
    EXPECT_EQ(log.values, (Values{0}));
    EXPECT_EQ(slider(), 0.0f) << "the tween has not stepped yet";
    frame(0.1);
    frame(0.05);
    EXPECT_LT(slider(), -5.0f);
    EXPECT_GT(slider(), -45.0f);
    for (int i = 0; i < 6; ++i)
        frame(0.05);
    EXPECT_EQ(slider(), -50.0f);

    driver().tap(1, 110 + 70, 480 - 240);
    for (int i = 0; i < 6; ++i)
        frame(0.05);
    EXPECT_TRUE(made->isOn());
    EXPECT_EQ(slider(), 0.0f);
    EXPECT_EQ(log.values, (Values{0, 1}));
}

TEST_F(SwitchTest, ADragFollowsTheFingerAndEndsOnTheSideWhereItStops) {
    scene->addChild(made);
    struct Case {
        bool startOn;
        float from, to;
        bool endsOn;
        float sliderWhileDragging;
    };
    const Case cases[] = {
        {true, 70, 30, false, -40},   // left of the middle: off
        {false, 30, 80, true, 0},     // right of the middle: on (the slider stops at its end)
        {true, 60, 50, true, -10},    // exactly the middle counts as on
        {false, 20, 40, false, -30},  // the value may stay the same; it is still sent
    };
    for (const Case& c : cases) {
        made->setOn(c.startOn);
        log.values.clear();
        driver().begin({finger(c.from)});
        driver().move({finger(c.to)});
        EXPECT_TRUE(made->hasMoved());
        EXPECT_FLOAT_EQ(slider(), c.sliderWhileDragging) << c.from << " -> " << c.to;
        EXPECT_TRUE(log.values.empty()) << "nothing is sent while dragging";
        driver().end({finger(c.to)});
        EXPECT_EQ(log.values, (Values{c.endsOn ? 1.0 : 0.0})) << c.from << " -> " << c.to;
        for (int i = 0; i < 6; ++i)
            frame(0.05);
        EXPECT_EQ(slider(), c.endsOn ? 0.0f : -50.0f);
    }
    // A cancelled drag decides like an ended one.
    made->setOn(true);
    driver().begin({finger(70)});
    driver().move({finger(20)});
    driver().cancel({finger(20)});
    EXPECT_FALSE(made->isOn());
}

TEST_F(SwitchTest, ADisabledSwitchDimsAndRefusesTouchesWithoutChangingItsState) {
    scene->addChild(made);
    made->setEnabled(false);
    EXPECT_EQ(made->getSwitchSprite()->getOpacity(), 128);
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    EXPECT_FALSE(made->isEnabled());
    driver().tap(1, 160, 240);
    EXPECT_TRUE(log.values.empty());
    EXPECT_TRUE(made->isOn());
    made->setEnabled(true);
    EXPECT_EQ(made->getSwitchSprite()->getOpacity(), 255);
    // The 80-point hit box of controls: 20 points above the 40-point switch still counts.
    driver().tap(1, 160, 480 - 279);
    EXPECT_EQ(log.values, (Values{0}));
}

TEST_F(SwitchTest, TheMaskCutsTheSidesAtBothEndsAndInTheMiddle) {
    scene->addChild(made);
    const float positions[] = {0.0f, -25.0f, -50.0f};
    const char* names[] = {"switch_on", "switch_middle", "switch_off"};
    for (int i = 0; i < 3; ++i) {
        const float x = positions[i];
        made->getSwitchSprite()->setSliderXPosition(x);
        frame();
        saveFrame(names[i]);
        // Row 5 of the switch (below the thumb): masked ends, red up to x + 60, blue up to x + 120, then
        // nothing.
        for (int local : {2, 8, 12, 30, 44, 52, 66, 80, 88, 92, 98}) {
            std::vector<uint8_t> seen = pixelAt(110 + local, 480 - 220 - 6);
            const bool masked = local < 10 || local >= 90;
            const bool red = !masked && local < x + 60;
            const bool blue = !masked && !red && local < x + 120;
            EXPECT_EQ(seen[0], red ? 255 : 0) << "slider " << x << ", x " << local;
            EXPECT_EQ(seen[2], blue ? 255 : 0) << "slider " << x << ", x " << local;
            EXPECT_EQ(seen[1], 0) << "slider " << x << ", x " << local;
        }
        // The thumb is drawn over the images, unmasked, centred on the seam.
        std::vector<uint8_t> thumb = pixelAt(static_cast<int>(110 + x + 60), 480 - 220 - 20);
        EXPECT_EQ(thumb[1], 255) << "slider " << x;
        EXPECT_EQ(thumb[0], 0) << "slider " << x;
    }
}

TEST_F(SwitchTest, MissingSpritesAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCControlSwitch::create(nullptr, solidSprite(4, 4), solidSprite(4, 4), solidSprite(4, 4)),
              nullptr);
    EXPECT_EQ(CCControlSwitch::create(roundedMask(), solidSprite(4, 4), nullptr, solidSprite(4, 4), nullptr,
                                      nullptr),
              nullptr);
    made->getSwitchSprite()->setSliderXPosition(-10);
    made->getSwitchSprite()->setSliderXPosition(std::nanf(""));
    EXPECT_EQ(slider(), -10.0f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CCControlSwitch: needs mask, on, off and thumb sprites"), std::string::npos) << out;
    EXPECT_NE(out.find("setSliderXPosition: refused a position that is not a number"), std::string::npos);
}

}  // namespace
