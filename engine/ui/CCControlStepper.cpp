/*
 * Steps a double value down or up by a fixed amount from two buttons side by side, minus on the
 * left and plus on the right, each carrying a text label. A touch inside picks a button by
 * comparing its x with the minus sprite's width and tints that button. When autorepeat is on, the
 * touch also schedules update to step repeatedly, and a release inside adds one more step.
 * setValueWithSendingEvent clamps or wraps the value, greys the label at an end the value has
 * reached and, on request, sends value-changed. The scheduled update must be stopped before the
 * object goes.
 */
#include "engine/ui/CCControlStepper.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/CCTimer.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/ui/CCControlUtilities.h"

namespace tessera::extension {

namespace {

// Pressed and idle tints for the button sprites; the label colours show whether a button can still
// move the value.
const ccColor3B kImagePressed = {166, 166, 166};
const ccColor3B kImageIdle = {255, 255, 255};
const ccColor3B kLabelActive = {55, 55, 55};
const ccColor3B kLabelAtEnd = {147, 147, 147};
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kLabelFontSize = 40;
constexpr float kAutorepeatDelay = 0.45f;
constexpr float kAutorepeatInterval = 0.15f;
// Below this many ticks only every third one steps.
constexpr int kAutorepeatIncreaseTimeIncrement = 12;

}  // namespace

CCControlStepper::CCControlStepper() = default;

// Stops the autorepeat tick so that no update runs on a destroyed stepper.
CCControlStepper::~CCControlStepper() { unscheduleAllSelectors(); }

CCControlStepper* CCControlStepper::create(CCSprite* minusSprite, CCSprite* plusSprite) {
    auto* stepper = new CCControlStepper();
    if (stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        stepper->autorelease();
        return stepper;
    }
    delete stepper;
    return nullptr;
}

bool CCControlStepper::initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite) {
    if (!CCControl::init())
        return false;
    if (!minusSprite || !plusSprite) {
        CCLog("CCControlStepper: needs a minus and a plus sprite (one is missing)");
        return false;
    }
    setTouchEnabled(true);
    // Defaults: continuous, autorepeating, no wrap, range 0 to 100 in steps of 1, value 0.
    m_continuous = true;
    m_autorepeat = true;
    m_wraps = false;
    m_value = 0;
    m_minimumValue = 0;
    m_maximumValue = 100;
    m_stepValue = 1;
    ignoreAnchorPointForPosition(false);

    const CCSize minusSize = minusSprite->getContentSize();
    const CCSize plusSize = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(ccp(minusSize.width / 2, minusSize.height / 2));
    addChild(minusSprite);
    setMinusLabel(CCLabelTTF::create("-", kLabelFont, kLabelFontSize));
    if (m_minusLabel) {
        // Grey at the start because the value begins at the minimum, where minus can do nothing.
        m_minusLabel->setColor(kLabelAtEnd);
        m_minusLabel->setPosition(ccp(minusSize.width / 2, minusSize.height / 2));
        // Each label is a child of its button sprite, so it moves with it.
        minusSprite->addChild(m_minusLabel);
    }

    setPlusSprite(plusSprite);
    // Plus sits to the right of minus, centred on the minus sprite's mid height.
    plusSprite->setPosition(ccp(minusSize.width + plusSize.width / 2, minusSize.height / 2));
    addChild(plusSprite);
    setPlusLabel(CCLabelTTF::create("+", kLabelFont, kLabelFontSize));
    if (m_plusLabel) {
        m_plusLabel->setColor(kLabelActive);
        m_plusLabel->setPosition(ccp(plusSize.width / 2, plusSize.height / 2));
        plusSprite->addChild(m_plusLabel);
    }

    const CCRect bounds =
        CCControlUtilities::rectUnion(minusSprite->boundingBox(), plusSprite->boundingBox());
    // The width is exactly the two sprites side by side; ccTouchEnded splits minus from plus at
    // the minus width.
    setContentSize(CCSize(minusSize.width + plusSize.width, bounds.size.height));
    return true;
}

void CCControlStepper::setMinusSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlStepper::setMinusSprite"))
        m_minusSprite = sprite;
}

void CCControlStepper::setPlusSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlStepper::setPlusSprite"))
        m_plusSprite = sprite;
}

void CCControlStepper::setMinusLabel(CCLabelTTF* label) {
    if (!refusesPart(label, "CCControlStepper::setMinusLabel"))
        m_minusLabel = label;
}

void CCControlStepper::setPlusLabel(CCLabelTTF* label) {
    if (!refusesPart(label, "CCControlStepper::setPlusLabel"))
        m_plusLabel = label;
}

void CCControlStepper::setWraps(bool wraps) {
    m_wraps = wraps;
    // A wrapping stepper has no end, so both labels are made active. When wrap is turned off, the
    // setValue below recolours them.
    if (m_wraps) {
        if (m_minusLabel)
            m_minusLabel->setColor(kLabelActive);
        if (m_plusLabel)
            m_plusLabel->setColor(kLabelActive);
    }
    // Applies the clamp or wrap rule again and sends value-changed.
    setValue(m_value);
}

void CCControlStepper::setMinimumValue(double minimumValue) {
    if (std::isnan(minimumValue)) {
        CCLog("CCControlStepper::setMinimumValue: refused a value that is not a number");
        return;
    }
    m_minimumValue = minimumValue;
    // A crossed range is kept. Example: minimum 10, maximum 5 and value 7 give 10, since 7 is
    // below the minimum.
    if (m_minimumValue > m_maximumValue) {
        CCLog("CCControlStepper: minimum %g is above maximum %g; values collapse to one end", m_minimumValue,
              m_maximumValue);
    }
    setValue(m_value);
}

void CCControlStepper::setMaximumValue(double maximumValue) {
    if (std::isnan(maximumValue)) {
        CCLog("CCControlStepper::setMaximumValue: refused a value that is not a number");
        return;
    }
    m_maximumValue = maximumValue;
    if (m_minimumValue > m_maximumValue) {
        CCLog("CCControlStepper: minimum %g is above maximum %g; values collapse to one end", m_minimumValue,
              m_maximumValue);
    }
    setValue(m_value);
}

void CCControlStepper::setStepValue(double stepValue) {
    if (!std::isfinite(stepValue)) {
        CCLog("CCControlStepper::setStepValue: refused %g (a step must be finite)", stepValue);
        return;
    }
    // Zero is stored anyway; any finite step, negative ones included, is accepted and used from
    // the next step on.
    if (stepValue == 0)
        CCLog("CCControlStepper::setStepValue: a step of 0 leaves the value where it is");
    m_stepValue = stepValue;
}

void CCControlStepper::setValue(double value) { setValueWithSendingEvent(value, true); }

void CCControlStepper::setValueWithSendingEvent(double value, bool send) {
    if (std::isnan(value)) {
        // A NaN fails both comparisons below and would pass through unchanged, so it is rejected
        // first.
        CCLog("CCControlStepper::setValue: refused a value that is not a number");
        return;
    }
    // Wrapping jumps to the opposite end rather than taking a remainder. Example: with range 0 to
    // 100, both 101 and 103 become 0, and -1 becomes 100.
    if (value < m_minimumValue) {
        value = m_wraps ? m_maximumValue : m_minimumValue;
    } else if (value > m_maximumValue) {
        value = m_wraps ? m_minimumValue : m_maximumValue;
    }
    m_value = value;
    // Labels are greyed only without wrap, and only when the value equals an end exactly.
    if (!m_wraps) {
        if (m_minusLabel)
            m_minusLabel->setColor(value == m_minimumValue ? kLabelAtEnd : kLabelActive);
        if (m_plusLabel)
            m_plusLabel->setColor(value == m_maximumValue ? kLabelAtEnd : kLabelActive);
    }
    if (send)
        sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlStepper::updateLayoutUsingTouchLocation(CCPoint location) {
    const float minusWidth = m_minusSprite ? m_minusSprite->getContentSize().width : 0.0f;
    // Minus is chosen only while the value can still fall. At the minimum, a touch on minus
    // selects nothing and autorepeat makes no step.
    if (location.x < minusWidth && m_value > m_minimumValue) {
        m_touchedPart = kCCControlStepperPartMinus;
        if (m_minusSprite)
            m_minusSprite->setColor(kImagePressed);
        if (m_plusSprite)
            m_plusSprite->setColor(kImageIdle);
    } else if (location.x >= minusWidth && m_value < m_maximumValue) {
        m_touchedPart = kCCControlStepperPartPlus;
        if (m_minusSprite)
            m_minusSprite->setColor(kImageIdle);
        if (m_plusSprite)
            m_plusSprite->setColor(kImagePressed);
    } else {
        m_touchedPart = kCCControlStepperPartNone;
        if (m_minusSprite)
            m_minusSprite->setColor(kImageIdle);
        if (m_plusSprite)
            m_plusSprite->setColor(kImageIdle);
    }
}

void CCControlStepper::startAutorepeat() {
    // Starts at -1 so that the first tick brings it to 0, which steps.
    m_autorepeatCount = -1;
    // First tick after 0.45 s, then a tick every 0.15 s until unscheduled.
    schedule(schedule_selector(CCControlStepper::update), kAutorepeatInterval, kCCRepeatForever,
             kAutorepeatDelay);
}

void CCControlStepper::stopAutorepeat() { unschedule(schedule_selector(CCControlStepper::update)); }

void CCControlStepper::update(float dt) {
    ++m_autorepeatCount;
    // Ticks 0, 3, 6 and 9 step, then every tick from 12 on. So steps come 0.45, 0.9, 1.35 and 1.8
    // s after the press, then every 0.15 s from 2.25 s.
    if (m_autorepeatCount < kAutorepeatIncreaseTimeIncrement && m_autorepeatCount % 3 != 0)
        return;
    if (m_touchedPart == kCCControlStepperPartMinus) {
        // Each repeat sends the event only when continuous is set.
        setValueWithSendingEvent(m_value - m_stepValue, m_continuous);
    } else if (m_touchedPart == kCCControlStepperPartPlus) {
        setValueWithSendingEvent(m_value + m_stepValue, m_continuous);
    }
}

bool CCControlStepper::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    m_touchInsideFlag = true;
    if (m_autorepeat)
        startAutorepeat();
    return true;
}

void CCControlStepper::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Coming back inside restarts autorepeat with a fresh delay and count.
        if (!m_touchInsideFlag) {
            m_touchInsideFlag = true;
            if (m_autorepeat)
                startAutorepeat();
        }
    } else {
        // Leaving the control drops the pressed part and stops repeating, so no step happens while
        // the finger is outside.
        m_touchInsideFlag = false;
        m_touchedPart = kCCControlStepperPartNone;
        if (m_minusSprite)
            m_minusSprite->setColor(kImageIdle);
        if (m_plusSprite)
            m_plusSprite->setColor(kImageIdle);
        if (m_autorepeat)
            stopAutorepeat();
    }
}

void CCControlStepper::ccTouchEnded(CCTouch* touch, CCEvent* event) {
    if (m_minusSprite)
        m_minusSprite->setColor(kImageIdle);
    if (m_plusSprite)
        m_plusSprite->setColor(kImageIdle);
    if (m_autorepeat)
        stopAutorepeat();
    // A release inside adds one step on top of any autorepeat steps. The direction comes from x
    // alone, not from the touched part. At an end without wrap, the value stays but the event is
    // still sent.
    if (isTouchInside(touch)) {
        const CCPoint location = getTouchLocation(touch);
        const float minusWidth = m_minusSprite ? m_minusSprite->getContentSize().width : 0.0f;
        setValue(m_value + (location.x < minusWidth ? -m_stepValue : m_stepValue));
    }
}

// The labels are reported as well as the sprites that are their parents.
void CCControlStepper::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_minusSprite)
        kept.push_back(m_minusSprite);
    if (m_plusSprite)
        kept.push_back(m_plusSprite);
    if (m_minusLabel)
        kept.push_back(m_minusLabel);
    if (m_plusLabel)
        kept.push_back(m_plusLabel);
}

}  // namespace tessera::extension
