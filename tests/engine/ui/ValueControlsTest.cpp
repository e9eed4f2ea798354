/*
 * Tests the slider, potentiometer and stepper in a running 320 x 480 scene. Each control is
 * touched at points in its own space, converted to world points before the touch driver sees them.
 * Each fixture builds one control from solid sprites and hooks a ValueChangedLog, which records
 * the value at each value-changed event, so tests compare the sequence of values sent. The cases
 * cover defaults, range setters, hit boxes, the disabled state, NaN and infinite input (with log
 * lines captured from standard output), the potentiometer's angle maths, and the stepper's
 * hold-to-repeat timing driven by frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/ui/CCControlPotentiometer.h"
#include "engine/ui/CCControlSlider.h"
#include "engine/ui/CCControlStepper.h"
#include "tests/engine/ui/ControlSprites.h"
#include "tests/engine/ui/MenuFixture.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::MenuTest;
using tessera::test::solidSprite;
using tessera::test::ValueChangedLog;
using Values = std::vector<double>;

namespace {

// These are fed to every setter. NaN is refused everywhere, while an infinite value is clamped to
// the range and an infinite bound is refused.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Colours are compared channel by channel. kGrey is the tint of a selected thumb or a pressed
// stepper side, and kWhite is the resting tint.
bool sameColour(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
const ccColor3B kGrey = {166, 166, 166};
const ccColor3B kWhite = {255, 255, 255};

// Controls in the running 320 x 480 scene, touched through the GL view and the touch dispatcher at points of
// their own space.
class ValueControlsTest : public MenuTest {
protected:
    void touch(void (test::TouchDriver::*phase)(std::initializer_list<test::TouchDriver::Finger>),
               CCNode* node, float x, float y) {
        // The conversion uses the node's current transform, so a control must be positioned (and
        // added to the scene) before its local points match where the dispatcher sees the touch.
        const CCPoint world = node->convertToWorldSpace(ccp(x, y));
        test::TouchDriver fingers = driver();
        (fingers.*phase)({at(1, world.x, world.y)});
    }
    void begin(CCNode* node, float x, float y) { touch(&test::TouchDriver::begin, node, x, y); }
    void move(CCNode* node, float x, float y) { touch(&test::TouchDriver::move, node, x, y); }
    void end(CCNode* node, float x, float y) { touch(&test::TouchDriver::end, node, x, y); }
    void cancel(CCNode* node, float x, float y) { touch(&test::TouchDriver::cancel, node, x, y); }
    void tap(CCNode* node, float x, float y) {
        begin(node, x, y);
        end(node, x, y);
    }
};

// A 200 x 20 track, a progress bar as long and a 30-point thumb, centred at (160, 240).
class SliderTest : public ValueControlsTest {
protected:
    void SetUp() override {
        ValueControlsTest::SetUp();
        // The content size comes out as 200 x 30: the track's width and the thumb's height.
        slider = CCControlSlider::create(solidSprite(200, 20), solidSprite(200, 20), solidSprite(30, 30));
        slider->setPosition(ccp(160, 240));
        log.listen(slider);
    }
    CCControlSlider* slider = nullptr;
    ValueChangedLog log{[this] { return slider->getValue(); }};
};

TEST_F(SliderTest, NewSliderAndItsRangeSetters) {
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_EQ(slider->getMinimumValue(), 0.0f);
    EXPECT_EQ(slider->getMaximumValue(), 1.0f);
    EXPECT_EQ(slider->getMinimumAllowedValue(), 0.0f);
    EXPECT_EQ(slider->getMaximumAllowedValue(), 0.0f);
    EXPECT_TRUE(slider->getContentSize().equals(CCSize(200, 30)));
    EXPECT_TRUE(slider->getBackgroundSprite()->getPosition().equals(ccp(100, 15)));
    EXPECT_TRUE(slider->getProgressSprite()->getAnchorPoint().equals(ccp(0, 0.5f)));
    EXPECT_EQ(slider->getThumbSprite()->getParent(), slider);

    // 0.5 of the range 0..1 puts the thumb at x = 0.5 × 200 = 100 and cuts the progress sprite to
    // a 100-point texture rect.
    slider->setValue(0.5f);
    EXPECT_TRUE(slider->getThumbSprite()->getPosition().equals(ccp(100, 15)));
    EXPECT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 100.0f);
    EXPECT_EQ(slider->getProgressSprite()->getContentSize().width, 100.0f);

    // Clamped, and sent whether or not it changed.
    slider->setValue(-3.0f);
    slider->setValue(0.0f);
    EXPECT_EQ(log.values, (Values{0.5, 0.0, 0.0}));

    log.values.clear();
    // A minimum of 5 above the maximum of 1 pushes the maximum to 6 (minimum + 1). The allowed
    // minimum follows, and the value is clamped to 5 and sent.
    slider->setMinimumValue(5.0f);
    EXPECT_EQ(slider->getMaximumValue(), 6.0f);
    EXPECT_EQ(slider->getMinimumAllowedValue(), 5.0f);
    // A maximum of 2 below the minimum of 5 pulls the minimum to 1 (maximum - 1). The value, 5, is
    // clamped to 2 and sent.
    slider->setMaximumValue(2.0f);
    EXPECT_EQ(slider->getMinimumValue(), 1.0f);
    EXPECT_EQ(slider->getMaximumAllowedValue(), 2.0f);
    EXPECT_EQ(log.values, (Values{5.0, 2.0}));
}

TEST_F(SliderTest, TouchesSetTheValueWithinTheAllowedRange) {
    scene->addChild(slider);
    // Until a range setter runs, the allowed range is [0, 0].
    begin(slider, 150, 15);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(sameColour(slider->getThumbSprite()->getColor(), kGrey));
    end(slider, 150, 15);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_TRUE(sameColour(slider->getThumbSprite()->getColor(), kWhite));
    EXPECT_EQ(log.values, (Values{0.0, 0.0}));

    slider->setMaximumValue(1.0f);
    log.values.clear();
    // Now x maps to x / 200. Begin at 150 gives 0.75, a move to x 50 gives 0.25 whatever y is, and
    // a move to 260 is held at 200 and gives 1.0.
    begin(slider, 150, 15);
    move(slider, 50, 40);   // the finger may leave the track: only x counts
    move(slider, 260, 15);  // x held at the track's end
    end(slider, 10, 15);    // the end takes the value from the thumb, not the finger
    EXPECT_EQ(log.values, (Values{0.75, 0.25, 1.0, 1.0}));

    // A cancelled touch leaves the slider selected with a grey thumb.
    begin(slider, 100, 15);
    cancel(slider, 100, 15);
    EXPECT_TRUE(slider->isSelected());
    EXPECT_TRUE(sameColour(slider->getThumbSprite()->getColor(), kGrey));
}

TEST_F(SliderTest, TheHitBoxGrowsByHalfTheThumbOnEachSide) {
    scene->addChild(slider);
    struct Case {
        float x, y;
        bool claimed;
    };
    // The box spans x 0..200 and y 0..30 of the slider's space.
    const Case cases[] = {{-10, 15, true},  {-15, 15, true}, {-16, 15, false}, {214, 15, true},
                          {216, 15, false}, {100, 30, true}, {100, 31, false}, {100, -1, false}};
    for (const Case& c : cases) {
        log.values.clear();
        tap(slider, c.x, c.y);
        EXPECT_EQ(!log.values.empty(), c.claimed) << c.x << ", " << c.y;
    }
}

TEST_F(SliderTest, ADisabledSliderDimsItsThumbAndRefusesTouches) {
    scene->addChild(slider);
    slider->setEnabled(false);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 128);
    EXPECT_EQ(slider->getState(), CCControlStateDisabled);
    // A disabled slider ignores the tap. So does a hidden one (after re-enabling), which is why
    // nothing is logged.
    tap(slider, 100, 15);
    slider->setEnabled(true);
    slider->setVisible(false);
    tap(slider, 100, 15);
    EXPECT_TRUE(log.values.empty());
    slider->setVisible(true);
    // Re-enabling restores the thumb to full opacity.
    slider->setEnabled(true);
    EXPECT_EQ(slider->getThumbSprite()->getOpacity(), 255);
}

TEST_F(SliderTest, BadValuesAndMissingSpritesAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    slider->setValue(0.5f);
    // The NaN value and the NaN or infinite bounds are refused and logged, leaving value 0.5 and
    // maximum 1.
    slider->setValue(kNaN);
    slider->setMinimumValue(kNaN);
    slider->setMaximumValue(kInfinity);
    EXPECT_EQ(slider->getValue(), 0.5f);
    EXPECT_EQ(slider->getMaximumValue(), 1.0f);
    // Infinite values are not refused but clamped: +inf to the maximum 1, -inf to the minimum 0.
    slider->setValue(kInfinity);
    EXPECT_EQ(slider->getValue(), 1.0f);
    slider->setValue(-kInfinity);
    EXPECT_EQ(slider->getValue(), 0.0f);

    // A track without width: a touch gives no number, so nothing is set.
    scene->addChild(slider);
    slider->setMaximumValue(1.0f);
    // With a zero-width track, a touch maps to no finite number, so the value stays and nothing is
    // sent.
    slider->getBackgroundSprite()->setContentSize(CCSizeZero);
    log.values.clear();
    tap(slider, 0, 15);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_TRUE(log.values.empty());

    // A slider without a progress sprite is still created. setValue and needsLayout are run on it
    // anyway.
    CCControlSlider* bare = CCControlSlider::create(solidSprite(10, 10), nullptr, solidSprite(5, 5));
    ASSERT_NE(bare, nullptr);
    bare->setValue(0.5f);
    bare->needsLayout();
    CCControlSlider* missing =
        CCControlSlider::create("missing-track.png", "missing-bar.png", "missing-thumb.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getThumbSprite(), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CCControlSlider::setValue: refused a value that is not a number"), std::string::npos)
        << out;
    EXPECT_NE(out.find("CCControlSlider::setMaximumValue: refused inf"), std::string::npos);
    EXPECT_NE(out.find("CCControlSlider: needs background, progress and thumb sprites"), std::string::npos);
}

// A 100 x 60 track, a progress timer centred at (50, 30) and a 20-point thumb, placed at (100, 200).
class PotentiometerTest : public ValueControlsTest {
protected:
    void SetUp() override {
        ValueControlsTest::SetUp();
        // The progress timer sits at the track's centre (50, 30), and the thumb is placed there
        // too, as the first test checks.
        CCProgressTimer* progress = CCProgressTimer::create(solidSprite(100, 60));
        progress->setPosition(ccp(50, 30));
        knob = new CCControlPotentiometer();
        ASSERT_TRUE(knob->initWithTrackSprite_ProgressTimer_ThumbSprite(solidSprite(100, 60), progress,
                                                                        solidSprite(20, 20)));
        // The knob is autoreleased only after a successful init. On failure the ASSERT returns
        // before this line.
        knob->autorelease();
        knob->setPosition(ccp(100, 200));
        log.listen(knob);
    }
    CCControlPotentiometer* knob = nullptr;
    ValueChangedLog log{[this] { return knob->getValue(); }};
};

TEST_F(PotentiometerTest, ValueRangeProgressAndThumb) {
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_EQ(knob->getMaximumValue(), 1.0f);
    EXPECT_EQ(knob->getProgressTimer()->getPercentage(), 0.0f);
    EXPECT_EQ(knob->getThumbSprite()->getRotation(), 0.0f);
    EXPECT_TRUE(knob->getThumbSprite()->getPosition().equals(ccp(50, 30)));
    EXPECT_EQ(knob->getThumbSprite()->getZOrder(), 2);
    EXPECT_EQ(knob->getProgressTimer()->getZOrder(), 1);
    EXPECT_TRUE(knob->getContentSize().equals(CCSize(100, 60)));

    knob->setValue(0.25f);
    // 0.25 of the range fills 25 percent and turns the thumb 0.25 × 360 = 90 degrees.
    EXPECT_FLOAT_EQ(knob->getProgressTimer()->getPercentage(), 25.0f);
    EXPECT_FLOAT_EQ(knob->getThumbSprite()->getRotation(), 90.0f);
    // The range setters move the value to the far end.
    knob->setMinimumValue(0.5f);
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->setMaximumValue(0.2f);
    EXPECT_FLOAT_EQ(knob->getMinimumValue(), -0.8f);
    EXPECT_FLOAT_EQ(knob->getValue(), -0.8f);
    // Three sends: 0.25, then 1.0, then -0.8.
    EXPECT_EQ(log.values.size(), 3u);
    EXPECT_DOUBLE_EQ(log.values[1], 1.0);
}

TEST_F(PotentiometerTest, AnglesAreMeasuredClockwiseAndWrappedIntoHalfATurn) {
    EXPECT_FLOAT_EQ(knob->distanceBetweenPointAndPoint(ccp(0, 0), ccp(3, 4)), 5.0f);
    // Going from (10, 0) to (0, 10) is a quarter turn, 90 degrees.
    EXPECT_NEAR(knob->angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
                    ccp(0, 0), ccp(10, 0), ccp(0, 0), ccp(0, 10)),
                90.0f, 1e-4);
    // Two lines pointing down, just either side of vertical, give 360 - 11.42 = 348.58, so the
    // angle is measured all the way round rather than taking the short way.
    EXPECT_NEAR(knob->angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
                    ccp(0, 0), ccp(1, -10), ccp(0, 0), ccp(-1, -10)),
                348.58f, 0.01f);
    // The same sweep about the knob's centre turns the value back by about 3 % of the range.
    knob->setValue(0.5f);
    knob->setPreviousLocation(ccp(49, 20));
    // Seen from the knob's centre (50, 30), (49, 20) to (51, 20) is that same sweep. The raw
    // 348.58 is wrapped to -11.42 degrees, which moves a range of 1 by -11.42 / 360.
    knob->potentiometerMoved(ccp(51, 20));
    EXPECT_NEAR(knob->getValue(), 0.5f - 11.42f / 360.0f, 1e-4);
    // The new point becomes the previous one, so the next move is measured from here.
    EXPECT_TRUE(knob->getPreviousLocation().equals(ccp(51, 20)));
}

TEST_F(PotentiometerTest, DraggingAroundTheCentreTurnsTheValueAndStopsAtTheEnds) {
    scene->addChild(knob);
    begin(knob, 50, 50);
    EXPECT_TRUE(knob->isSelected());
    EXPECT_TRUE(sameColour(knob->getThumbSprite()->getColor(), kGrey));
    // The five moves go right, bottom, left, top, right, each a quarter turn clockwise about (50,
    // 30). That gives 0.25, 0.5, 0.75 and 1.0, and the fifth turn would pass the maximum and is
    // held at 1.0.
    move(knob, 70, 30);
    move(knob, 50, 10);
    move(knob, 30, 30);
    move(knob, 50, 50);
    move(knob, 70, 30);
    end(knob, 70, 30);
    EXPECT_FALSE(knob->isSelected());
    EXPECT_TRUE(sameColour(knob->getThumbSprite()->getColor(), kWhite));
    ASSERT_EQ(log.values.size(), 5u);
    const double expected[] = {0.25, 0.5, 0.75, 1.0, 1.0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(log.values[i], expected[i], 1e-5) << i;

    // Inside a circle of 30 points (half the smaller side); the edge is outside.
    struct Case {
        float x, y;
        bool claimed;
    };
    // Distances from (50, 30): 29 is claimed, 30 is not, 31 is not.
    const Case cases[] = {{79, 30, true}, {80, 30, false}, {50, 59, true}, {50, 61, false}, {21, 30, true}};
    for (const Case& c : cases) {
        begin(knob, c.x, c.y);
        EXPECT_EQ(knob->isSelected(), c.claimed) << c.x << ", " << c.y;
        end(knob, c.x, c.y);
    }
    // Disabled, the thumb is dimmed to 128 and a touch inside the circle is not claimed.
    knob->setEnabled(false);
    EXPECT_EQ(knob->getThumbSprite()->getOpacity(), 128);
    begin(knob, 50, 40);
    EXPECT_FALSE(knob->isSelected());
    end(knob, 50, 40);
}

TEST_F(PotentiometerTest, BadValuesAndMissingPartsAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    knob->setValue(0.5f);
    // The NaN value, -inf minimum and NaN maximum are all refused, keeping 0.5 and minimum 0.
    knob->setValue(kNaN);
    knob->setMinimumValue(-kInfinity);
    knob->setMaximumValue(kNaN);
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(knob->getMinimumValue(), 0.0f);
    // An infinite value is clamped to the maximum 1.
    knob->setValue(kInfinity);
    EXPECT_EQ(knob->getValue(), 1.0f);
    // Unlike the slider, the potentiometer's file creator returns null when its images are
    // missing.
    EXPECT_EQ(CCControlPotentiometer::create("no-track.png", "no-progress.png", "no-thumb.png"), nullptr);
    auto* bare = new CCControlPotentiometer();
    // Init fails without a progress timer and thumb. setValue and potentiometerMoved are then run
    // on this partly set-up knob.
    EXPECT_FALSE(bare->initWithTrackSprite_ProgressTimer_ThumbSprite(solidSprite(4, 4), nullptr, nullptr));
    bare->setValue(0.3f);
    bare->potentiometerMoved(ccp(1, 1));
    bare->release();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CCControlPotentiometer::setValue: refused a value that is not a number"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("CCControlPotentiometer::setMinimumValue: refused -inf"), std::string::npos);
    EXPECT_NE(out.find("CCControlPotentiometer: needs a track sprite, a progress timer and a thumb sprite"),
              std::string::npos);
}

// Two 50 x 40 images, the stepper centred at (160, 240).
class StepperTest : public ValueControlsTest {
protected:
    void SetUp() override {
        ValueControlsTest::SetUp();
        // The two 50 x 40 sides sit next to each other, making 100 x 40: the minus side is x < 50
        // and the plus side is x ≥ 50.
        stepper = CCControlStepper::create(solidSprite(50, 40), solidSprite(50, 40));
        ASSERT_NE(stepper, nullptr);
        stepper->setPosition(ccp(160, 240));
        log.listen(stepper);
    }
    // Seconds since the test's clock started, as the frames have stepped it.
    double now = 0;
    void run(double seconds, double step = 0.05) {
        // The 1e-9 margin keeps float drift from adding one more step. run(1.0) with 0.05 steps
        // gives exactly 20 frames.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            frame(step);
            now += step;
        }
    }
    CCControlStepper* stepper = nullptr;
    ValueChangedLog log{[this] { return stepper->getValue(); }};
};

TEST_F(StepperTest, NewStepperAndTaps) {
    EXPECT_EQ(stepper->getValue(), 0.0);
    EXPECT_EQ(stepper->getMinimumValue(), 0.0);
    EXPECT_EQ(stepper->getMaximumValue(), 100.0);
    EXPECT_EQ(stepper->getStepValue(), 1.0);
    EXPECT_TRUE(stepper->isContinuous());
    EXPECT_FALSE(stepper->isWrapping());
    EXPECT_TRUE(stepper->getContentSize().equals(CCSize(100, 40)));
    ASSERT_NE(stepper->getMinusLabel(), nullptr);
    EXPECT_STREQ(stepper->getMinusLabel()->getString(), "-");
    EXPECT_STREQ(stepper->getPlusLabel()->getString(), "+");
    EXPECT_EQ(stepper->getMinusLabel()->getParent(), stepper->getMinusSprite());
    // At the minimum, the minus label is dimmed to 147 while the plus label stays 55.
    EXPECT_TRUE(sameColour(stepper->getMinusLabel()->getColor(), ccColor3B{147, 147, 147}));
    EXPECT_TRUE(sameColour(stepper->getPlusLabel()->getColor(), ccColor3B{55, 55, 55}));

    scene->addChild(stepper);
    // Pressing the plus side marks it touched and tints it grey. The step only happens when the
    // touch ends.
    begin(stepper, 75, 20);
    EXPECT_EQ(stepper->getTouchedPart(), kCCControlStepperPartPlus);
    EXPECT_TRUE(sameColour(stepper->getPlusSprite()->getColor(), kGrey));
    EXPECT_TRUE(log.values.empty()) << "nothing is sent when the finger goes down";
    end(stepper, 75, 20);
    EXPECT_EQ(log.values, (Values{1.0}));
    EXPECT_TRUE(sameColour(stepper->getPlusSprite()->getColor(), kWhite));
    // Once the value is above the minimum, the minus label returns to 55. Stepping back to 0 dims
    // it again.
    EXPECT_TRUE(sameColour(stepper->getMinusLabel()->getColor(), ccColor3B{55, 55, 55}));
    tap(stepper, 25, 20);
    EXPECT_EQ(log.values, (Values{1.0, 0.0}));
    EXPECT_TRUE(sameColour(stepper->getMinusLabel()->getColor(), ccColor3B{147, 147, 147}));
}

TEST_F(StepperTest, HoldingASideRepeatsSlowlyThenFast) {
    scene->addChild(stepper);
    std::vector<double> times;
    // The timing log records the time of each send, in addition to the value.
    ValueChangedLog timing([&] {
        times.push_back(now);
        return stepper->getValue();
    });
    timing.listen(stepper);
    begin(stepper, 75, 20);
    run(2.95);
    // Ticks every 0.15 s from 0.45 s; counts 0, 3, 6 and 9, then every one from 12.
    const double expected[] = {0.45, 0.90, 1.35, 1.80, 2.25, 2.40, 2.55, 2.70, 2.85};
    // Times may miss by up to one 0.05 frame, hence the 0.051 tolerance.
    ASSERT_EQ(times.size(), std::size(expected)) << testing::PrintToString(times);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.051) << i;
    // Nine repeats give 9. Ending the touch adds one more step, to 10.
    EXPECT_EQ(stepper->getValue(), 9.0);
    end(stepper, 75, 20);
    EXPECT_EQ(stepper->getValue(), 10.0);
    run(1.0);
    EXPECT_EQ(stepper->getValue(), 10.0) << "the repeat stops with the touch";

    // Out of the stepper: no repeat; back in: it starts over.
    times.clear();
    begin(stepper, 25, 20);
    // Dragged off the stepper, holding does not repeat.
    move(stepper, 25, 200);
    run(1.0);
    EXPECT_TRUE(times.empty());
    const double entered = now;
    // Coming back in restarts the cycle, so the first repeat is again 0.45 s later and moves 10
    // down to 9.
    move(stepper, 25, 20);
    run(0.5);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0] - entered, 0.45, 0.051);
    // Ending outside the stepper sends no step, so the value stays 9.
    end(stepper, 25, 300);
    EXPECT_EQ(stepper->getValue(), 9.0) << "a touch ending outside does not step";
}

TEST_F(StepperTest, EndsClampOrWrap) {
    scene->addChild(stepper);
    struct Case {
        bool wraps;
        double start;
        float x;  // 25: minus side, 75: plus side
        double expected;
    };
    // Without wrapping, stepping past an end keeps the value and still sends it. With wrapping,
    // 100 + 1 becomes 0 and 0 - 1 becomes 100. Away from the ends, wrapping steps normally: 50
    // becomes 49.
    const Case cases[] = {
        {false, 100, 75, 100}, {true, 100, 75, 0}, {false, 0, 25, 0}, {true, 0, 25, 100}, {true, 50, 25, 49}};
    for (const Case& c : cases) {
        stepper->setWraps(c.wraps);
        // The start is set without an event, so the log holds only what the tap sends.
        stepper->setValueWithSendingEvent(c.start, false);
        log.values.clear();
        begin(stepper, c.x, 20);
        // A side at its end is never the touched side, so it does not repeat.
        EXPECT_EQ(stepper->getTouchedPart() == kCCControlStepperPartNone, c.start == (c.x < 50 ? 0 : 100));
        end(stepper, c.x, 20);
        EXPECT_EQ(log.values, (Values{c.expected})) << c.wraps << " " << c.start << " " << c.x;
    }
    // With wrapping on, the labels keep their colours.
    EXPECT_TRUE(sameColour(stepper->getMinusLabel()->getColor(), ccColor3B{55, 55, 55}));
    EXPECT_TRUE(sameColour(stepper->getPlusLabel()->getColor(), ccColor3B{55, 55, 55}));
    stepper->setWraps(false);
    // 150 is clamped to 100, and the plus label dims to 147 at the maximum.
    stepper->setValue(150);
    EXPECT_EQ(stepper->getValue(), 100.0);
    EXPECT_TRUE(sameColour(stepper->getPlusLabel()->getColor(), ccColor3B{147, 147, 147}));
}

TEST_F(StepperTest, BadValuesStepsAndSpritesAreRefusedOrLogged) {
    testing::internal::CaptureStdout();
    stepper->setValue(5);
    // The NaN value, NaN and infinite steps and NaN minimum are all refused, keeping 5, a step of
    // 1 and a minimum of 0.
    stepper->setValue(std::nan(""));
    stepper->setStepValue(std::nan(""));
    stepper->setStepValue(HUGE_VAL);
    stepper->setMinimumValue(std::nan(""));
    EXPECT_EQ(stepper->getValue(), 5.0);
    EXPECT_EQ(stepper->getStepValue(), 1.0);
    EXPECT_EQ(stepper->getMinimumValue(), 0.0);

    scene->addChild(stepper);
    // A step of 0 is accepted but logged. A tap on plus then sends the unchanged 5.
    stepper->setStepValue(0);
    log.values.clear();
    tap(stepper, 75, 20);
    EXPECT_EQ(log.values, (Values{5.0}));

    // A minimum of 200 above the maximum of 100 is logged and moves the value up to 200. -inf is
    // then clamped to that minimum.
    stepper->setMinimumValue(200);
    EXPECT_EQ(stepper->getValue(), 200.0);
    stepper->setValue(-HUGE_VAL);
    EXPECT_EQ(stepper->getValue(), 200.0);

    // Without a minus sprite there is no stepper.
    EXPECT_EQ(CCControlStepper::create(nullptr, solidSprite(5, 5)), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CCControlStepper::setValue: refused a value that is not a number"), std::string::npos)
        << out;
    EXPECT_NE(out.find("CCControlStepper::setStepValue: refused inf"), std::string::npos);
    EXPECT_NE(out.find("a step of 0 leaves the value where it is"), std::string::npos);
    EXPECT_NE(out.find("CCControlStepper: minimum 200 is above maximum 100"), std::string::npos);
    EXPECT_NE(out.find("CCControlStepper: needs a minus and a plus sprite"), std::string::npos);
}

}  // namespace
