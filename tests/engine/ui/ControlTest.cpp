/*
 * Checks the base control in the menu fixture's running 320 x 480 scene, along with the colour and
 * rectangle helpers of CCControlUtilities. Target records each action it receives as a name and an
 * event number. CountingControl counts calls to needsLayout, which the state setters make. Tests
 * cover state changes, per-bit dispatch in registration order, removal by target or action, script
 * handlers keyed by exact mask, unknown bits, a control removed during its own event, the widened
 * hit box, touch registration, visibility and opacity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "engine/render/CCSprite.h"
#include "engine/ui/CCControl.h"
#include "engine/ui/CCControlUtilities.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;
using namespace tessera::extension;
using tessera::test::MenuTest;
using tessera::test::RecordingScriptEngine;

namespace {

using Log = std::vector<std::string>;

// A native target that records "<name>:<event>" for every action it receives.
class Target : public CCObject {
public:
    // The log is borrowed. The name prefixes every line, so the order across several targets can
    // be read from one shared log.
    Target(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Keeps each sender so a test can check that the control passes itself.
    void onEvent(CCObject* sender, CCControlEvent event) {
        senders.push_back(sender);
        m_log->push_back(m_name + ":" + std::to_string(event));
    }
    void onOther(CCObject*, CCControlEvent event) {
        m_log->push_back(m_name + " other:" + std::to_string(event));
    }
    std::vector<CCObject*> senders;

private:
    Log* m_log;
    std::string m_name;
};

// A control that counts its layouts (the base only lays out through needsLayout).
class CountingControl : public CCControl {
public:
    // init runs before autorelease, and init itself calls needsLayout three times, so a new
    // control reports 3 layouts.
    static CountingControl* make() {
        auto* control = new CountingControl();
        control->init();
        control->autorelease();
        return control;
    }
    void needsLayout() override { ++layouts; }
    int layouts = 0;
};

// Controls in a 320 x 480 running scene; touches are made in design points, origin bottom left.
class ControlTest : public MenuTest {
protected:
    // CCTouch takes view coordinates with y from the top, so the design y is flipped against the
    // 480-point height. The touch id is 0.
    CCTouch* touchAt(float x, float y) {
        auto* touch = new CCTouch();
        touch->autorelease();
        touch->setTouchInfo(0, x, 480.0f - y);
        return touch;
    }
    // 40 x 20 content, small enough for the hit box widening to apply.
    CountingControl* control() {
        CountingControl* made = CountingControl::make();
        made->setContentSize(CCSize(40, 20));
        return made;
    }
    Log log;
};

// Starting from 3 layouts, each of the five setter calls below adds one: 3 + 5 = 8. The default
// touch priority is 1.
TEST_F(ControlTest, InitSetsEnabledNormalPriorityOneAndLaysOutThroughOverrides) {
    CountingControl* made = CountingControl::make();
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    EXPECT_TRUE(made->isEnabled());
    EXPECT_FALSE(made->isSelected());
    EXPECT_FALSE(made->isHighlighted());
    EXPECT_EQ(made->getTouchPriority(), 1);
    EXPECT_EQ(made->layouts, 3);  // setEnabled, setSelected and setHighlighted of init

    // Only setEnabled moves the state, whatever it was.
    made->setHighlighted(true);
    made->setSelected(true);
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    made->setEnabled(false);
    EXPECT_EQ(made->getState(), CCControlStateDisabled);
    made->setHighlighted(false);
    EXPECT_EQ(made->getState(), CCControlStateDisabled);
    made->setEnabled(true);
    EXPECT_EQ(made->getState(), CCControlStateNormal);
    EXPECT_EQ(made->layouts, 8);
}

// Events are walked bit by bit from low to high, and within a bit targets run in registration
// order. Sending 32 | 64 | TouchDown logs 32 twice, then 64 once; TouchDown adds nothing because
// no target registered for it.
TEST_F(ControlTest, TargetActionsRunPerBitInRegistrationOrder) {
    CountingControl* made = control();
    Target first(&log, "first");
    Target second(&log, "second");
    made->addTargetWithActionForControlEvents(&first, cccontrol_selector(Target::onEvent),
                                              CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
    made->addTargetWithActionForControlEvents(&second, cccontrol_selector(Target::onEvent),
                                              CCControlEventTouchUpInside);
    EXPECT_EQ(made->invocationListForEvent(CCControlEventTouchUpInside)->count(), 2u);
    EXPECT_EQ(made->invocationListForEvent(CCControlEventTouchUpOutside)->count(), 1u);

    made->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ(log, (Log{"first:32", "second:32"}));
    ASSERT_EQ(first.senders.size(), 1u);
    EXPECT_EQ(first.senders[0], made);

    log.clear();
    made->sendActionsForControlEvents(CCControlEventTouchUpOutside | CCControlEventTouchUpInside |
                                      CCControlEventTouchDown);
    EXPECT_EQ(log, (Log{"first:32", "second:32", "first:64"}));
}

// Four registrations under ValueChanged (256): a.onEvent, b.onEvent, a.onOther, a.onEvent. A null
// action matches any action of the given target, a null target matches any target with the given
// action, and both null clear the event's list.
TEST_F(ControlTest, RemovingTargetActionsMatchesTargetAndActionOrEverything) {
    CountingControl* made = control();
    Target a(&log, "a");
    Target b(&log, "b");
    const int changed = CCControlEventValueChanged;
    made->addTargetWithActionForControlEvents(&a, cccontrol_selector(Target::onEvent), changed);
    made->addTargetWithActionForControlEvents(&b, cccontrol_selector(Target::onEvent), changed);
    made->addTargetWithActionForControlEvents(&a, cccontrol_selector(Target::onOther), changed);
    made->addTargetWithActionForControlEvents(&a, cccontrol_selector(Target::onEvent), changed);

    // A target alone removes every one of its registrations, adjacent ones included.
    made->removeTargetWithActionForControlEvents(&a, nullptr, changed);
    made->sendActionsForControlEvents(changed);
    EXPECT_EQ(log, (Log{"b:256"}));

    // An action alone matches every target.
    made->addTargetWithActionForControlEvents(&a, cccontrol_selector(Target::onOther), changed);
    // Removes b.onEvent; no a entry with onEvent remains, so only a.onOther is left.
    made->removeTargetWithActionForControlEvents(nullptr, cccontrol_selector(Target::onEvent), changed);
    log.clear();
    made->sendActionsForControlEvents(changed);
    EXPECT_EQ(log, (Log{"a other:256"}));

    made->removeTargetWithActionForControlEvents(nullptr, nullptr, changed);
    EXPECT_EQ(made->invocationListForEvent(changed)->count(), 0u);
}

// One script handler id is kept per exact event mask. After the native targets for a bit have run,
// the handler stored under the whole mask being sent is called once for each set bit.
TEST_F(ControlTest, ScriptHandlersAreLookedUpUnderTheWholeMaskAfterTheNativeTargets) {
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    CountingControl* made = control();  // built with a script engine: it carries a script type
    ASSERT_NE(made->getScriptType(), kScriptTypeNone);
    Target native(&log, "native");
    made->addTargetWithActionForControlEvents(&native, cccontrol_selector(Target::onEvent),
                                              CCControlEventTouchUpInside);
    engine->onCall = [this](const RecordingScriptEngine::Call& call) {
        if (call.method == "executeEvent")
            log.push_back("script:" + std::to_string(call.handler));
    };

    made->addHandleOfControlEvent(7, CCControlEventTouchUpInside);
    made->addHandleOfControlEvent(8, CCControlEventTouchUpInside);  // replaces 7
    made->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ(log, (Log{"native:32", "script:8"}));
    auto calls = engine->callsTo("executeEvent");
    ASSERT_EQ(calls.size(), 1u);
    // The engine call carries an empty text and the control as its object.
    EXPECT_EQ(calls[0].text, "");
    EXPECT_EQ(calls[0].object, made);

    // The handler under 32 is not the handler of the mask 96; one under 96 runs once per set bit.
    log.clear();
    made->sendActionsForControlEvents(CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
    EXPECT_EQ(log, (Log{"native:32"}));
    // Handler 9 is stored under 96 = 32 | 64. Handler 8, under 32 alone, is not consulted for the
    // combined send, and 9 runs twice, once per bit.
    made->addHandleOfControlEvent(9, CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
    log.clear();
    made->sendActionsForControlEvents(CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
    EXPECT_EQ(log, (Log{"native:32", "script:9", "script:9"}));

    // Removed, or the id -1: nothing is called.
    made->removeHandleOfControlEvent(CCControlEventTouchUpInside);
    made->removeHandleOfControlEvent(CCControlEventTouchCancel);  // none there: harmless
    made->addHandleOfControlEvent(-1, CCControlEventTouchUpOutside);
    log.clear();
    made->sendActionsForControlEvents(CCControlEventTouchUpInside);
    made->sendActionsForControlEvents(CCControlEventTouchUpOutside);
    EXPECT_EQ(log, (Log{"native:32"}));
}

// The control is made before the engine is installed, so it has no script type, and handler 5 is
// stored but not executed.
TEST_F(ControlTest, ControlsBuiltWithoutScriptEngineCallNoScriptHandler) {
    CountingControl* made = control();
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    made->addHandleOfControlEvent(5, CCControlEventTouchDown);
    made->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(engine->countOf("executeEvent"), 0);
}

// Bits 0..8, mask 0x1ff, are known. Registering 0x201 keeps only the value 1. Sending 0x7fffffff
// reports 0x7fffffff & ~0x1ff = 0x7ffffe00 as unknown and still calls the target once for 1.
// Removing with 1 << 30 leaves that list empty.
TEST_F(ControlTest, UnknownEventBitsAreIgnoredWithALogLine) {
    CountingControl* made = control();
    Target target(&log, "t");
    testing::internal::CaptureStdout();
    made->addTargetWithActionForControlEvents(&target, cccontrol_selector(Target::onEvent), 0x200 | 1);
    made->sendActionsForControlEvents(0x7fffffff);
    made->removeTargetWithActionForControlEvents(&target, nullptr, 1 << 30);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, (Log{"t:1"}));
    EXPECT_NE(out.find("Tessera: CCControl::addTargetWithActionForControlEvents: ignoring unknown control "
                       "event bits 0x200"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("sendActionsForControlEvents: ignoring unknown control event bits 0x7ffffe00"),
              std::string::npos);
    EXPECT_EQ(made->invocationListForEvent(1 << 30)->count(), 0u);
}

TEST_F(ControlTest, ATargetThatRemovesTheControlDuringItsEventIsSafe) {
    // The scene holds the only reference; the first action takes the control out and deletes a registration.
    struct Remover : CCObject {
        CCControl* control = nullptr;
        Log* log = nullptr;
        void onEvent(CCObject*, CCControlEvent event) {
            log->push_back("remove");
            control->removeFromParentAndCleanup(true);
            // Clears every registration for the event now being sent (32). The walk still reaches
            // after for 32 and then for 128.
            control->removeTargetWithActionForControlEvents(nullptr, nullptr, event);
        }
    } remover;
    // Made with new and released once added, so the scene's reference is the only one keeping the
    // control alive during the send.
    auto* made = new CountingControl();
    made->init();
    scene->addChild(made);
    made->release();
    Target after(&log, "after");
    remover.control = made;
    remover.log = &log;
    made->addTargetWithActionForControlEvents(&remover, cccontrol_selector(Remover::onEvent),
                                              CCControlEventTouchUpInside);
    made->addTargetWithActionForControlEvents(&after, cccontrol_selector(Target::onEvent),
                                              CCControlEventTouchUpInside | CCControlEventTouchCancel);
    // The walk finishes over the list as it was when the event started.
    made->sendActionsForControlEvents(CCControlEventTouchUpInside | CCControlEventTouchCancel);
    EXPECT_EQ(log, (Log{"remove", "after:32", "after:128"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A control on the stack without init has no invocation table. Each call logs that it has not been
// initialised, nothing is registered or sent, and the list lookup returns null.
TEST_F(ControlTest, UninitialisedControlSendsAndRegistersNothing) {
    CCControl bare;
    Target target(&log, "t");
    testing::internal::CaptureStdout();
    bare.addTargetWithActionForControlEvents(&target, cccontrol_selector(Target::onEvent), 1);
    bare.sendActionsForControlEvents(1);
    bare.removeTargetWithActionForControlEvents(nullptr, nullptr, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("has not been initialised"), std::string::npos);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(bare.invocationListForEvent(1), nullptr);
}

// A 40 x 20 control at (100, 100) has its centre at (120, 110). Each side shorter than 80 grows to
// 80 about the centre, giving x 80..160 and y 70..150. A 200 x 20 control keeps x 100..300 and
// gets y 70..150.
TEST_F(ControlTest, TouchInsideWidensSmallControlsToEightyPointsAboutTheirCentre) {
    struct Case {
        CCSize size;
        CCPoint touch;
        bool inside;
    };
    // Controls anchored at the bottom left at (100, 100) of a layer at the origin.
    // Points half a point inside or outside the edges: touches pass through the view's matrices.
    const Case cases[] = {
        {{40, 20}, {80.5f, 90}, true},  // the box becomes (80, 70, 80, 80)
        {{40, 20}, {159.5f, 149.5f}, true},   {{40, 20}, {79.5f, 90}, false},
        {{40, 20}, {120, 150.5f}, false},     {{40, 20}, {120, 69.5f}, false},
        {{200, 100}, {100.5f, 100.5f}, true},  // large controls keep their own box
        {{200, 100}, {99.5f, 150}, false},    {{200, 100}, {299.5f, 199.5f}, true},
        {{200, 20}, {250, 70.5f}, true},  // only the short side grows
        {{200, 20}, {99.5f, 110}, false},
    };
    CCLayer* parent = CCLayer::create();
    scene->addChild(parent);
    for (const Case& c : cases) {
        CountingControl* made = CountingControl::make();
        made->ignoreAnchorPointForPosition(false);
        made->setAnchorPoint(CCPointZero);
        made->setContentSize(c.size);
        made->setPosition(ccp(100, 100));
        parent->addChild(made);
        EXPECT_EQ(made->isTouchInside(touchAt(c.touch.x, c.touch.y)), c.inside)
            << c.size.width << "x" << c.size.height << " at " << c.touch.x << "," << c.touch.y;
        made->removeFromParentAndCleanup(true);
    }
    // The touch location in the control's own space.
    CountingControl* made = CountingControl::make();
    made->ignoreAnchorPointForPosition(false);
    made->setAnchorPoint(CCPointZero);
    made->setPosition(ccp(30, 40));
    parent->addChild(made);
    // (35, 50) minus the position (30, 40) gives (5, 10) in the control's space. A null touch
    // counts as not inside.
    CCPoint local = made->getTouchLocation(touchAt(35, 50));
    EXPECT_FLOAT_EQ(local.x, 5);
    EXPECT_FLOAT_EQ(local.y, 10);
    EXPECT_FALSE(made->isTouchInside(nullptr));
}

// A touch-enabled control on screen registers a targeted handler with priority 1 that swallows,
// and removal unregisters it. A script entry's priority and swallow flag replace those values, but
// its multi-touch flag is not followed.
TEST_F(ControlTest, RegistersAsSwallowingTargetedHandlerOrAsItsScriptEntrySays) {
    CountingControl* made = control();
    made->setTouchEnabled(true);
    scene->addChild(made);
    CCTouchDispatcher* dispatcher = m_director->getTouchDispatcher();
    auto* handler = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(made));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 1);
    EXPECT_TRUE(handler->isSwallowsTouches());
    made->removeFromParentAndCleanup(true);
    EXPECT_EQ(dispatcher->findHandler(made), nullptr);

    // A multi-touch script entry still gives a single-touch registration, with the entry's values.
    RecordingScriptEngine::install();
    CountingControl* scripted = control();
    scripted->registerScriptTouchHandler(3, true, -7, false);
    scripted->setTouchEnabled(true);
    scene->addChild(scripted);
    handler = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(scripted));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -7);
    EXPECT_FALSE(handler->isSwallowsTouches());
}

// Hiding the outermost ancestor, two levels up, is enough to make the answer false.
TEST_F(ControlTest, HasVisibleParentsWalksEveryAncestor) {
    CCNode* outer = CCNode::create();
    CCNode* inner = CCNode::create();
    CountingControl* made = control();
    outer->addChild(inner);
    inner->addChild(made);
    EXPECT_TRUE(made->hasVisibleParents());
    outer->setVisible(false);
    EXPECT_FALSE(made->hasVisibleParents());
    outer->setVisible(true);
    made->setVisible(false);  // only the ancestors count
    EXPECT_TRUE(made->hasVisibleParents());
}

// The setting reaches the sprite even though a plain node without colour settings was added before
// it.
TEST_F(ControlTest, OpacityModifyRGBReachesColouredChildrenOnly) {
    CountingControl* made = control();
    CCSprite* sprite = CCSprite::create();
    CCNode* plain = CCNode::create();
    made->addChild(plain);
    made->addChild(sprite);
    made->setOpacityModifyRGB(false);
    EXPECT_FALSE(made->isOpacityModifyRGB());
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    made->setOpacityModifyRGB(true);
    EXPECT_TRUE(made->isOpacityModifyRGB());
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
}

TEST(ControlUtilitiesTest, ConvertsBetweenRgbAndHsv) {
    struct Case {
        RGBAColour rgb;
        HSVColour hsv;
    };
    const Case toHsv[] = {
        {{1, 0, 0, 0.5}, {0, 1, 1}},     {{0, 0, 1, 1}, {240, 1, 1}}, {{0, 1, 0, 1}, {120, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1}},     {{0, 0, 0, 1}, {-1, 0, 0}},  {{0.5, 0.25, 0, 1}, {30, 1, 0.5}},
        {{1, 0.5, 0.5, 1}, {0, 0.5, 1}},
    };
    for (const Case& c : toHsv) {
        HSVColour hsv = CCControlUtilities::hsvFromRgb(c.rgb);
        EXPECT_DOUBLE_EQ(hsv.h, c.hsv.h) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_DOUBLE_EQ(hsv.s, c.hsv.s);
        EXPECT_DOUBLE_EQ(hsv.v, c.hsv.v);
    }
    const Case toRgb[] = {
        {{1, 0, 0, 1}, {360, 1, 1}}, {{0, 0, 0, 1}, {120, 0, 0.5}}, {{0, 1, 0, 1}, {120, 1, 1}},
        {{1, 0, 1, 1}, {300, 1, 1}}, {{1, 0.5, 0, 1}, {30, 1, 1}},  {{0.5, 1, 1, 1}, {180, 0.5, 1}},
    };
    for (const Case& c : toRgb) {
        RGBAColour rgb = CCControlUtilities::rgbFromHsv(c.hsv);
        EXPECT_DOUBLE_EQ(rgb.r, c.rgb.r) << c.hsv.h << "," << c.hsv.s << "," << c.hsv.v;
        EXPECT_DOUBLE_EQ(rgb.g, c.rgb.g);
        EXPECT_DOUBLE_EQ(rgb.b, c.rgb.b);
        EXPECT_DOUBLE_EQ(rgb.a, 1.0);
    }
    // A grey has no hue; it comes back as the same grey.
    HSVColour grey = CCControlUtilities::hsvFromRgb({0.4, 0.4, 0.4, 1});
    EXPECT_TRUE(std::isnan(grey.h));
    RGBAColour back = CCControlUtilities::rgbFromHsv(grey);
    EXPECT_DOUBLE_EQ(back.r, 0.4);
    EXPECT_DOUBLE_EQ(back.b, 0.4);
}

// The union runs from the smallest to the largest edges: (0, 0, 10, 10) and (5, 20, 10, 10) give x
// 0..15 and y 0..30. A zero-size rect at the origin still counts as the point (0, 0), stretching
// (-5, 3, 2, 2) to (-5, 0, 5, 5).
TEST(ControlUtilitiesTest, RectUnionHoldsBothRectangles) {
    CCRect u = CCControlUtilities::rectUnion(CCRect(0, 0, 10, 10), CCRect(5, 20, 10, 10));
    EXPECT_TRUE(u.equals(CCRect(0, 0, 15, 30)));
    u = CCControlUtilities::rectUnion(CCRect(-5, 3, 2, 2), CCRect(0, 0, 0, 0));
    EXPECT_TRUE(u.equals(CCRect(-5, 0, 5, 5)));
}

// An unknown frame name and a null name both return null and add no child. The captured output is
// read only to keep their log lines out of the test run's output.
TEST_F(ControlTest, AddSpriteToTargetRefusesUnknownFramesAndNullTargets) {
    CCNode* target = CCNode::create();
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCControlUtilities::addSpriteToTarget("no-such-frame.png", target, ccp(1, 2), ccp(0, 0)),
              nullptr);
    EXPECT_EQ(CCControlUtilities::addSpriteToTarget(nullptr, target, ccp(1, 2), ccp(0, 0)), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(target->getChildrenCount(), 0u);
}

}  // namespace
