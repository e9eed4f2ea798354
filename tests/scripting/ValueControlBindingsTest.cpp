/*
 * Checks the Lua bindings of five value controls: which overloads they accept, how values are
 * clamped, rounded or wrapped, and which value-changed events reach Lua handlers. SetUp prepares
 * images, the resource search path, a running scene and the record helper. Tests drive the
 * controls either by calling their methods from Lua or by touching the headless view, then read
 * the collected events with events(). Sprite frame and texture caches are purged after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "engine/CCScene.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "engine/ui/CCControlSwitch.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchDriver.h"

using namespace tessera;
using namespace tessera::extension;

namespace {

// The slider, colour picker, switch, potentiometer and stepper as the main package gives them to scripts, on
// a 320 x 480 headless view with a running scene (the Lua global `scene`). Image files: `track` 200 x 20,
// `knob` 30 x 30; the colour picker finds its sheet in the sample game's resources.
class ValueControlBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // Both images are plain white; track gives the slider its 200 px width and knob gives the
        // 30 px thumb.
        setString("track", image("track.png", 200, 20));
        setString("knob", image("knob.png", 30, 30));
        // The colour picker's sprite sheet is found through this search path.
        CCFileUtils::sharedFileUtils()->setSearchPaths({std::string(TESSERA_SAMPLE_GAME) + "/pkres/"});
        CCScene* running = CCScene::create();
        m_director->runWithScene(running);
        frame();
        give("scene", running, "CCScene");
        // record(tag) returns a control handler that appends tag:senderType to events, so each
        // test can check which control fired and how often.
        ok("events = {} function record(tag) return function(name, sender) events[#events + 1] = tag .. ':' "
           ".. "
           "tolua.type(sender) end end");
    }
    void TearDown() override {
        // The caches are purged after the base teardown so no frame or texture from these images
        // reaches the next test.
        test::LuaGLTest::TearDown();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::purgeSharedTextureCache();
    }
    std::string image(const std::string& name, int w, int h) {
        // Every byte is 255, so every pixel is opaque white.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        EXPECT_TRUE(test::writeRGBAPng(folder.at("plain-" + name), w, h, rgba));
        // The plain copy stays beside the file whose path is returned.
        return folder.writeScrambled(name, folder.read("plain-" + name));
    }
    std::string events() {
        // The recorded list is read and then cleared, so each call sees only the events since the
        // previous one.
        std::string all = text("table.concat(events, ',')");
        ok("events = {}");
        return all;
    }
    test::TempFolder folder;
};

TEST_F(ValueControlBindingsTest, ClassesBasesAndConstants) {
    // Each control's metatable is CCControl, so CCControl's methods resolve through it.
    for (const char* name : {"CCControlSlider", "CCControlColourPicker", "CCControlSwitch",
                             "CCControlPotentiometer", "CCControlStepper"}) {
        EXPECT_EQ(run(std::string("assert(getmetatable(") + name + ") == CCControl)"), "") << name;
    }
    // The packed sum matches Minus 0, Plus 1 and None 2: 0 + 10 * 1 + 100 * 2 = 210.
    EXPECT_EQ(
        number(
            "kCCControlStepperPartMinus + 10 * kCCControlStepperPartPlus + 100 * kCCControlStepperPartNone"),
        210);
    // The two pickers are type names only.
    EXPECT_EQ(text("rawget(_G, 'CCControlHuePicker')"), "nil");
    EXPECT_EQ(text("type(rawget(_G, 'CCControlSaturationBrightnessPicker'))"), "nil");
    // A slider can be made straight from three file names.
    EXPECT_EQ(text("tolua.type(CCControlSlider:create(track, track, knob))"), "CCControlSlider");
}

TEST_F(ValueControlBindingsTest, SliderOverloadsPrecisionAndEvents) {
    // Slider values are floats, so 0.1 reads back only within 1e-7 of the Lua double. Values clamp
    // to the maximum of 2, and raising the minimum to 3 moves the maximum to 4 and the value to 3.
    expectCalls({
        {"s = CCControlSlider:create(track, track, knob) assert(s:getContentSize().width == 200)", ""},
        {"s2 = CCControlSlider:create(CCSprite:create(track), CCSprite:create(track), CCSprite:create(knob))"
         " assert(s2:getThumbSprite():getContentSize().width == 30)",
         ""},
        {"CCControlSlider:create(track, CCSprite:create(track), CCSprite:create(knob))",
         "error in function 'create'."},
        {"s:addHandleOfControlEvent(record('slider'), CCControlEventValueChanged)", ""},
        {"s:setMaximumValue(2) assert(s:getMaximumValue() == 2 and s:getMaximumAllowedValue() == 2)", ""},
        {"s:setMaximumValue()", "error in function 'setMaximumValue'."},
        {"s:setValue(0.1) assert(s:getValue() ~= 0.1 and math.abs(s:getValue() - 0.1) < 1e-7)", ""},
        {"s:setValue(5) assert(s:getValue() == 2)", ""},
        {"s:setMinimumValue(3) assert(s:getMaximumValue() == 4 and s:getValue() == 3)", ""},
        {"s:setMinimumAllowedValue(3.5) assert(s:getMinimumAllowedValue() == 3.5)", ""},
        {"s:setEnabled(false) assert(s:getThumbSprite():getOpacity() == 128)", ""},
        {"s:locationFromTouch(nil)", "error in function 'locationFromTouch'."},
        {"s:isTouchInside(nil)", "error in function 'isTouchInside'."},
        {"s:setThumbSprite(nil) s:needsLayout()", ""},
        {"CCControlSlider.getValue(nil)", "invalid 'self' in function 'getValue'"},
        {"n = CCControlSlider:new() assert(not n:initWithSprites(nil, nil, nil)) n:delete()", ""},
    });
    // Four value-changed events come from the calls above, each sent by the slider itself.
    EXPECT_EQ(events(),
              "slider:CCControlSlider,slider:CCControlSlider,slider:CCControlSlider,slider:CCControlSlider");
}

TEST_F(ValueControlBindingsTest, ADraggedSliderReportsEachValueInOrder) {
    ok(R"(
        values = {}
        slider = CCControlSlider:create(track, track, knob)
        slider:setPosition(ccp(160, 240))
        slider:setMaximumValue(100)
        slider:addHandleOfControlEvent(function(name, sender)
            values[#values + 1] = string.format('%g', sender:getValue())
        end, CCControlEventValueChanged)
        scene:addChild(slider)
    )");
    test::TouchDriver fingers(*m_view);
    // The track spans x 60 to 260.
    fingers.begin({{1, 110, 240}});
    fingers.move({{1, 210, 240}});
    fingers.move({{1, 400, 240}});
    fingers.end({{1, 400, 240}});
    // Relative to the track's start at x 60, x 110 is (110 - 60) / 200 * 100 = 25 and x 210 is 75.
    // x 400 is past the end and clamps to 100, which is reported again when the finger lifts.
    EXPECT_EQ(text("table.concat(values, ',')"), "25,75,100,100");
}

TEST_F(ValueControlBindingsTest, StepperKeepsDoublesAndWraps) {
    // Unlike the slider, the stepper keeps Lua doubles exactly. Values clamp to 100 unless wraps
    // is on, in which case 150 becomes 0. The touch at (40, 10) picks the plus side, so one tick
    // after startAutorepeat adds the 0.5 step to 7.25, giving 7.75.
    expectCalls({
        {"st = CCControlStepper:create(CCSprite:create(knob), CCSprite:create(knob))", ""},
        {"st:addHandleOfControlEvent(record('stepper'), CCControlEventValueChanged)", ""},
        {"st:setValue(0.1) assert(st:getValue() == 0.1)", ""},
        {"st:setValue(150) assert(st:getValue() == 100)", ""},
        {"st:setWraps(true) st:setValue(150) assert(st:getValue() == 0)", ""},
        {"st:setValueWithSendingEvent(7.25, false) assert(st:getValue() == 7.25)", ""},
        // The first tick after a start steps the side under the finger.
        {"st:setStepValue(0.5) st:updateLayoutUsingTouchLocation(ccp(40, 10)) st:update(0.15)", ""},
        {"assert(st:getValue() == 7.25)", ""},
        {"st:startAutorepeat() st:update(0.15) st:stopAutorepeat() assert(st:getValue() == 7.75)", ""},
        {"assert(st:isContinuous())", ""},
        {"st:updateLayoutUsingTouchLocation(nil)", "error in function 'updateLayoutUsingTouchLocation'."},
        {"assert(st:getMinusLabel():getString() == '-' and st:getPlusSprite():getContentSize().width == 30)",
         ""},
        {"assert(CCControlStepper:create(nil, CCSprite:create(knob)) == nil)", ""},
        {"st:setMinimumValue('x')", "error in function 'setMinimumValue'."},
    });
    // setValue(0.1), setValue(150), setWraps' set, setValue(150) again and the tick; not the silent set.
    EXPECT_EQ(events(), "stepper:CCControlStepper,stepper:CCControlStepper,stepper:CCControlStepper,"
                        "stepper:CCControlStepper,stepper:CCControlStepper");
}

TEST_F(ValueControlBindingsTest, SwitchOverloadsFallBackInRegistrationOrder) {
    // Each switch gets its own thumb: the thumb becomes a child of the switch's look.
    ok("mask, on, off = CCSprite:create(track), CCSprite:create(track), CCSprite:create(track) "
       "function thumb() return CCSprite:create(knob) end");
    // sw has no labels, lw gets on and off labels, a nil mask gives nil, and three sprites match
    // no overload. Only setOn(false) and setOn(true, true) send events, and disabling resets the
    // state to normal.
    expectCalls({
        {"sw = CCControlSwitch:create(mask, on, off, thumb()) assert(sw:isOn())", ""},
        {"lw = CCControlSwitch:create(mask, on, off, thumb(), CCLabelTTF:create('I', 'DejaVu Sans', 10),"
         " CCLabelTTF:create('O', 'DejaVu Sans', 10))",
         ""},
        {"assert(CCControlSwitch:create(nil, on, off, thumb()) == nil)", ""},
        {"CCControlSwitch:create(mask, on, off)", "error in function 'create'."},
        {"sw:addHandleOfControlEvent(record('switch'), CCControlEventValueChanged)", ""},
        {"sw:setOn(false) assert(not sw:isOn())", ""},
        {"sw:setOn(true, true) assert(sw:isOn() and not sw:hasMoved())", ""},
        {"sw:setOn(true, 1)", "error in function 'setOn'."},
        {"sw:setEnabled(false) assert(sw:getState() == CCControlStateNormal and not sw:isEnabled())", ""},
        {"sw:locationFromTouch(nil)", "error in function 'locationFromTouch'."},
        {"assert(not sw:ccTouchBegan(nil, nil))", ""},
        {"n4 = CCControlSwitch:new() assert(n4:initWithMaskSprite(mask, on, off, thumb()))", ""},
        {"n6 = CCControlSwitch:new() assert(n6:initWithMaskSprite(mask, on, off, thumb(), "
         "CCLabelTTF:create('I',"
         " 'DejaVu Sans', 10), nil))",
         ""},
    });
    EXPECT_EQ(events(), "switch:CCControlSwitch,switch:CCControlSwitch");
    EXPECT_NE(global<CCControlSwitch>("lw")->getSwitchSprite()->getOnLabel(), nullptr);
    EXPECT_EQ(global<CCControlSwitch>("sw")->getSwitchSprite()->getOnLabel(), nullptr);
    // The label pointers show which overload each call took: the six-argument calls got labels,
    // the four-argument one did not.
    EXPECT_NE(global<CCControlSwitch>("n6")->getSwitchSprite()->getOnLabel(), nullptr);
    // n4 and n6 were made with new, so the script deletes them itself.
    ok("n4:delete() n6:delete()");
    // The animated set slides the look over 0.2 s.
    ok("aw = CCControlSwitch:create(mask, on, off, thumb()) scene:addChild(aw) aw:setOn(false, true)");
    CCControlSwitchSprite* look = global<CCControlSwitch>("aw")->getSwitchSprite();
    // After 0.1 s of the 0.2 s slide, the look is still short of the off position; four more
    // frames pass the end, and it rests there.
    frame(0.1);
    EXPECT_GT(look->getSliderXPosition(), look->getOffPosition());
    for (int i = 0; i < 4; ++i)
        frame(0.1);
    EXPECT_EQ(look->getSliderXPosition(), look->getOffPosition());
}

TEST_F(ValueControlBindingsTest, PotentiometerGeometryAndValues) {
    // The distance from (0, 0) to (3, 4) is 5, and lines along x and y meet at 90 degrees. A value
    // of 0.1 in a 0..1 range shows as 10 percent on the progress timer.
    expectCalls({
        {"p = CCControlPotentiometer:create(track, track, knob)", ""},
        {"assert(CCControlPotentiometer:create('none.png', track, knob) == nil)", ""},
        {"p:addHandleOfControlEvent(record('knob'), CCControlEventValueChanged)", ""},
        {"assert(p:distanceBetweenPointAndPoint(ccp(0, 0), ccp(3, 4)) == 5)", ""},
        {"assert(math.abs(p:angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint("
         "ccp(0, 0), ccp(10, 0), ccp(0, 0), ccp(0, 10)) - 90) < 1e-4)",
         ""},
        {"p:distanceBetweenPointAndPoint(nil, ccp(1, 1))",
         "error in function 'distanceBetweenPointAndPoint'."},
        {"p:setValue(0.1) assert(p:getValue() ~= 0.1 and math.abs(p:getValue() - 0.1) < 1e-7)", ""},
        {"assert(math.abs(p:getProgressTimer():getPercentage() - 10) < 1e-4)", ""},
        {"p:setMinimumValue(0.5) assert(p:getValue() == 1)", ""},
        {"p:setPreviousLocation(ccp(3, 4)) local l = p:getPreviousLocation()"
         " assert(tolua.type(l) == 'CCPoint' and l.x == 3)",
         ""},
        {"p:setPreviousLocation(nil)", "error in function 'setPreviousLocation'."},
        {"p:potentiometerBegan(ccp(0, 0)) assert(p:isSelected()) p:potentiometerEnded(ccp(0, 0))", ""},
        {"p:isTouchInside(nil)", "error in function 'isTouchInside'."},
        {"assert(p:getThumbSprite():getZOrder() == 2)", ""},
    });
    // Two events from the calls above, each sent by the potentiometer.
    EXPECT_EQ(events(), "knob:CCControlPotentiometer,knob:CCControlPotentiometer");
}

TEST_F(ValueControlBindingsTest, ColourPickerChecksItsSenders) {
    // The background comes from the sample game's sheet, 206 px wide. hueSliderValueChanged
    // refuses the hue picker in the binding but lets other engine objects and nil through, and
    // none of those change the blue colour.
    expectCalls({
        {"cp = CCControlColourPicker:create() assert(cp:getBackground():getContentSize().width == 206)", ""},
        {"cp:addHandleOfControlEvent(record('colour'), CCControlEventValueChanged)", ""},
        {"cp:setColor(ccc3(0, 0, 255)) assert(cp:getColor().b == 255)", ""},
        {"cp:setColor(nil)", "error in function 'setColor'."},
        // The pickers are type names without functions, known to the bindings only as themselves.
        {"hue = cp:getHuePicker() assert(tolua.type(hue) == 'CCControlHuePicker' and rawequal(hue, "
         "cp:getHuePicker()))",
         ""},
        {"hue:getHue()", "attempt to call method 'getHue' (a nil value)"},
        {"cp:setcolourPicker(cp:getcolourPicker()) cp:setHuePicker(hue)", ""},
        {"cp:hueSliderValueChanged(hue, CCControlEventValueChanged)",
         "error in function 'hueSliderValueChanged'."},
        // Any other engine object passes the binding and is refused by the picker (with a log line).
        {"cp:hueSliderValueChanged(CCNode:create(), 256)", ""},
        {"cp:colourSliderValueChanged(CCSprite:create(knob), 256.9)", ""},
        {"cp:hueSliderValueChanged(nil, 256)", ""},
        {"cp:hueSliderValueChanged(CCNode:create())", "error in function 'hueSliderValueChanged'."},
        {"assert(cp:getColor().b == 255 and cp:getColor().r == 0)", ""},
        {"c = CCControlColourPicker:new() assert(c:init()) c:delete()", ""},
    });
    // None of the calls above sent a value-changed event.
    EXPECT_EQ(events(), "");
    // Touches on the ring reach the picker's own handler: the ring's top is hue 270.
    ok("cp:setPosition(ccp(160, 240)) scene:addChild(cp)");
    // TouchDriver takes y from the top of the 480 px view, so 480 - 310 hits y 310 from the
    // bottom, the ring's top once the picker is centred at (160, 240).
    test::TouchDriver(*m_view).tap(1, 150, 480 - 310);
    EXPECT_EQ(events(), "colour:CCControlColourPicker");
    // Hue 270 at full saturation and brightness gives red 0.5 * 255, which is 127, green 0 and
    // blue 255.
    EXPECT_EQ(text("cp:getColor().r .. ',' .. cp:getColor().g .. ',' .. cp:getColor().b"), "127,0,255");
    ok("cp:setEnabled(false)");
    // A disabled picker ignores the same tap, so no event is recorded.
    test::TouchDriver(*m_view).tap(1, 150, 480 - 310);
    EXPECT_EQ(events(), "");
}

}  // namespace
