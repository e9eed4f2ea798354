/*
 * Turns finger drags around a centre point into a bounded value, shown as a radial fill and a
 * rotated thumb. A touch that lands in the disc about the progress timer's position starts a drag.
 * Each move measures the angle swept since the stored previous location and adds that fraction of
 * a turn, times the range width, to the value. setValue is the one place where the value is
 * clamped, the fill and rotation are updated and value-changed is sent, so both the range setters
 * and the drag go through it.
 */
#include "engine/ui/CCControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/input/CCTouch.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"

namespace tessera::extension {

namespace {

// Tint of the thumb while a drag is held; kThumbIdle puts the untinted colours back when the drag
// ends.
const ccColor3B kThumbPressed = {166, 166, 166};
const ccColor3B kThumbIdle = {255, 255, 255};
// Used only to turn the radians from atan2 into degrees.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

CCControlPotentiometer::CCControlPotentiometer() = default;

CCControlPotentiometer::~CCControlPotentiometer() = default;

CCControlPotentiometer* CCControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                       const char* thumbFile) {
    // The control is made before its parts so that a failed init can delete it; on success it is
    // handed to autorelease.
    auto* knob = new CCControlPotentiometer();
    CCSprite* progressSprite = CCSprite::create(progressFile);
    // A progress file that does not load leaves the timer null, which init then refuses with its
    // log line.
    CCProgressTimer* progress = progressSprite ? CCProgressTimer::create(progressSprite) : nullptr;
    if (knob->initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite::create(backgroundFile), progress,
                                                            CCSprite::create(thumbFile))) {
        knob->autorelease();
        return knob;
    }
    delete knob;
    return nullptr;
}

bool CCControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite,
                                                                           CCProgressTimer* progressTimer,
                                                                           CCSprite* thumbSprite) {
    if (!CCControl::init())
        return false;
    if (!trackSprite || !progressTimer || !thumbSprite) {
        CCLog("CCControlPotentiometer: needs a track sprite, a progress timer and a thumb sprite (one is "
              "missing)");
        return false;
    }
    // The parts are stored before the setValue at the end, because setValue updates the timer and
    // the thumb through these members.
    setTouchEnabled(true);
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The thumb turns about the same point that drag angles are measured from.
    thumbSprite->setPosition(progressTimer->getPosition());
    // Z order 2 over 1 draws the thumb above the fill; the track is added with its own order.
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    // The track's size becomes the content size, whose smaller side is the diameter of the touch
    // disc.
    setContentSize(trackSprite->getContentSize());
    m_minimumValue = 0.0f;
    m_maximumValue = 1.0f;
    // The range ends are written first because setValue divides by their difference. This call
    // gives fill 0 and rotation 0 and sends one value-changed event during init.
    setValue(0.0f);
    return true;
}

void CCControlPotentiometer::setThumbSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlPotentiometer::setThumbSprite"))
        m_thumbSprite = sprite;
}

void CCControlPotentiometer::setProgressTimer(CCProgressTimer* timer) {
    if (!refusesPart(timer, "CCControlPotentiometer::setProgressTimer"))
        m_progressTimer = timer;
}

void CCControlPotentiometer::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

void CCControlPotentiometer::setValue(float value) {
    // A NaN fails both comparisons below and would pass through unchanged, so it is rejected
    // first.
    if (std::isnan(value)) {
        CCLog("CCControlPotentiometer::setValue: refused a value that is not a number");
        return;
    }
    if (value < m_minimumValue)
        value = m_minimumValue;
    if (value > m_maximumValue)
        value = m_maximumValue;
    m_value = value;
    // Example: range 0 to 10 and value 2.5 give percent 0.25, so a 25 percent fill and a 90 degree
    // thumb; 12 is clamped to 10, giving 100 and 360.
    const float percent = (m_value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    if (m_progressTimer)
        m_progressTimer->setPercentage(percent * 100.0f);
    if (m_thumbSprite)
        m_thumbSprite->setRotation(percent * 360.0f);
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlPotentiometer::setMinimumValue(float minimumValue) {
    if (!std::isfinite(minimumValue)) {
        CCLog("CCControlPotentiometer::setMinimumValue: refused %f (the ends of the range must be finite)",
              minimumValue);
        return;
    }
    m_minimumValue = minimumValue;
    // Keeps the range non-empty for the division in setValue. Example: with maximum 1, setting
    // minimum 3 moves the maximum to 4 and then the value to 4.
    if (m_maximumValue <= m_minimumValue)
        m_maximumValue = m_minimumValue + 1.0f;
    setValue(m_maximumValue);
}

void CCControlPotentiometer::setMaximumValue(float maximumValue) {
    if (!std::isfinite(maximumValue)) {
        CCLog("CCControlPotentiometer::setMaximumValue: refused %f (the ends of the range must be finite)",
              maximumValue);
        return;
    }
    m_maximumValue = maximumValue;
    // Mirror of setMinimumValue. Example: with minimum 0, setting maximum -2 moves the minimum to
    // -3 and the value to -3.
    if (m_minimumValue >= m_maximumValue)
        m_minimumValue = m_maximumValue - 1.0f;
    setValue(m_minimumValue);
}

bool CCControlPotentiometer::isTouchInside(CCTouch* touch) {
    if (!touch || !m_progressTimer)
        return false;
    const CCPoint location = getTouchLocation(touch);
    const float distance = distanceBetweenPointAndPoint(m_progressTimer->getPosition(), location);
    const CCSize size = getContentSize();
    // Example: a 100 by 80 content size gives a radius of 40 about the timer's position.
    return distance < std::min(size.width, size.height) / 2;
}

bool CCControlPotentiometer::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // Stored so that the first move measures its angle from where the touch started.
    m_previousLocation = getTouchLocation(touch);
    potentiometerBegan(m_previousLocation);
    return true;
}

void CCControlPotentiometer::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    potentiometerMoved(getTouchLocation(touch));
}

// potentiometerEnded ignores its point; the zero point only fills the parameter.
void CCControlPotentiometer::ccTouchEnded(CCTouch* touch, CCEvent* event) { potentiometerEnded(CCPointZero); }

void CCControlPotentiometer::potentiometerBegan(CCPoint location) {
    setSelected(true);
    if (m_thumbSprite)
        m_thumbSprite->setColor(kThumbPressed);
}

void CCControlPotentiometer::potentiometerMoved(CCPoint location) {
    if (!m_progressTimer)
        return;
    const CCPoint centre = m_progressTimer->getPosition();
    // Line A runs to the new touch and line B to the previous one, so the result is the clockwise
    // sweep since the last move.
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     m_previousLocation);
    // Wraps across the seam of atan2. Example: previous at 170 degrees and current at -170 give
    // -340, which becomes +20, so the knob keeps turning the short way.
    if (angle > 180)
        angle -= 360;
    if (angle < -180)
        angle += 360;
    // Example: range 0 to 1, a sweep from straight up to straight right is 90 degrees and adds
    // 0.25.
    setValue(m_value + angle / 360.0f * (m_maximumValue - m_minimumValue));
    // Updated after setValue so that each move adds only its own sweep.
    m_previousLocation = location;
}

void CCControlPotentiometer::potentiometerEnded(CCPoint location) {
    if (m_thumbSprite)
        m_thumbSprite->setColor(kThumbIdle);
    setSelected(false);
}

float CCControlPotentiometer::distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2) {
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

float CCControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
    CCPoint beginLineA, CCPoint endLineA, CCPoint beginLineB, CCPoint endLineB) {
    const double a = endLineA.x - beginLineA.x;
    const double b = endLineA.y - beginLineA.y;
    const double c = endLineB.x - beginLineB.x;
    const double d = endLineB.y - beginLineB.y;
    // atan2 gets x first here, so angles count from +y toward +x: (0,10) gives 0 and (10,0) gives
    // 90 degrees.
    const float atanA = static_cast<float>(std::atan2(a, b));
    const float atanB = static_cast<float>(std::atan2(c, d));
    return static_cast<float>((atanA - atanB) * 180 / kPi);
}

// The track sprite is held in no member, so only the thumb and the timer are reported.
void CCControlPotentiometer::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_thumbSprite)
        kept.push_back(m_thumbSprite);
    if (m_progressTimer)
        kept.push_back(m_progressTimer);
}

}  // namespace tessera::extension
