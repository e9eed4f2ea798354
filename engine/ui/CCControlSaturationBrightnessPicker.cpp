/*
 * Turns touches inside a disc into a saturation and a brightness, read from a square set inside
 * that disc, with a marker sprite showing the picked point. The images are added to a caller's
 * target rather than to the picker, and the picker keeps only weak pointers, so each use checks
 * them. checkSliderPosition decides whether a touch counts, and updateSliderPosition places the
 * marker and derives both values. updateDraggerWithHSV runs the same path starting from a colour.
 */
#include "engine/ui/CCControlSaturationBrightnessPicker.h"

#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/base/ccSaturatingCast.h"
#include "engine/render/CCSprite.h"

namespace tessera::extension {

namespace {

// Offset of the picking square from the images' bottom-left corner, on both axes.
constexpr int kBoxPosition = 35;

}  // namespace

CCControlSaturationBrightnessPicker::CCControlSaturationBrightnessPicker() = default;

// The images belong to the target they were added to; the picker only forgets them.
CCControlSaturationBrightnessPicker::~CCControlSaturationBrightnessPicker() {
    removeAllChildrenWithCleanup(true);
}

bool CCControlSaturationBrightnessPicker::initWithTargetAndPosition(CCNode* target, CCPoint pos) {
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    // The three layers are anchored by their bottom-left corner on pos; the marker is centred on
    // its point.
    m_background =
        CCControlUtilities::addSpriteToTarget("colourPickerBackground.png", target, pos, ccp(0.0f, 0.0f));
    m_overlay =
        CCControlUtilities::addSpriteToTarget("colourPickerOverlay.png", target, pos, ccp(0.0f, 0.0f));
    m_shadow = CCControlUtilities::addSpriteToTarget("colourPickerShadow.png", target, pos, ccp(0.0f, 0.0f));
    m_slider = CCControlUtilities::addSpriteToTarget("colourPicker.png", target, pos, ccp(0.5f, 0.5f));
    m_startPos = pos;
    m_boxPos = kBoxPosition;
    // The frame's size is a script's to set: a NaN one leaves no square, a huge one the largest.
    m_boxSize = m_background ? ccSaturatingCast<int>(m_background->getContentSize().width / 2) : 0;
    return true;
}

void CCControlSaturationBrightnessPicker::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_slider)
        m_slider->setOpacity(enabled ? 255 : 128);
}

void CCControlSaturationBrightnessPicker::updateWithHSV(HSVColour hsv) {
    if (!m_background)
        return;
    const RGBAColour hue = CCControlUtilities::rgbFromHsv(HSVColour{hsv.h, 1.0, 1.0});
    m_background->setColor(
        ccColor3B{colourChannelByte(hue.r), colourChannelByte(hue.g), colourChannelByte(hue.b)});
}

void CCControlSaturationBrightnessPicker::updateDraggerWithHSV(HSVColour hsv) {
    // Inverse of updateSliderPosition. Example: with a 75 point square, s 0.4 and v 0.5 put the
    // marker 45 and 37.5 points into the square, which read back as 0.4 and 0.5.
    const float x = m_startPos.x + m_boxPos + static_cast<float>(m_boxSize * (1.0 - hsv.s));
    const float y = m_startPos.y + m_boxPos + static_cast<float>(m_boxSize * hsv.v);
    updateSliderPosition(ccp(x, y));
}

void CCControlSaturationBrightnessPicker::updateSliderPosition(CCPoint location) {
    // Without the field there is no square to pick from.
    if (!m_background || m_boxSize <= 0)
        return;
    const CCSize size = m_background->boundingBox().size;
    const CCPoint centre = ccp(m_startPos.x + size.width * 0.5f, m_startPos.y + size.height * 0.5f);
    const float limit = size.width * 0.5f;
    const float dx = location.x - centre.x;
    const float dy = location.y - centre.y;
    // A point outside the disc is pulled onto its rim along the same angle from the centre, so the
    // marker stays inside the disc.
    if (std::sqrt(dx * dx + dy * dy) > limit) {
        const float angle = std::atan2(dy, dx);
        location = ccp(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle));
    }
    if (m_slider)
        m_slider->setPosition(location);

    // The values come from the point held inside the square (one point more room on y than on x).
    const float left = m_startPos.x + m_boxPos;
    const float bottom = m_startPos.y + m_boxPos;
    if (location.x < left)
        location.x = left;
    if (location.x > left + m_boxSize - 1)
        location.x = left + m_boxSize - 1;
    if (location.y < bottom)
        location.y = bottom;
    if (location.y > bottom + m_boxSize)
        location.y = bottom + m_boxSize;
    // Example: square corner at (35, 35) and size 75; a point at (60, 90) gives saturation 1 -
    // 25/75, about 0.67, and brightness 55/75, about 0.73.
    m_saturation = 1.0f - std::fabs((left - location.x) / static_cast<float>(m_boxSize));
    m_brightness = std::fabs((bottom - location.y) / static_cast<float>(m_boxSize));
}

bool CCControlSaturationBrightnessPicker::checkSliderPosition(CCPoint location) {
    if (!m_background)
        return false;
    const CCSize size = m_background->boundingBox().size;
    const float dx = location.x - (m_startPos.x + size.width * 0.5f);
    const float dy = location.y - (m_startPos.y + size.height * 0.5f);
    // The rim counts as inside here; a touch outside the disc is neither used nor claimed.
    if (std::sqrt(dx * dx + dy * dy) <= size.width * 0.5f) {
        updateSliderPosition(location);
        sendActionsForControlEvents(CCControlEventValueChanged);
        return true;
    }
    return false;
}

bool CCControlSaturationBrightnessPicker::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isEnabled() || !isVisible())
        return false;
    // The touch is claimed only when it lands in the disc; later moves outside the disc leave the
    // marker where it was.
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlSaturationBrightnessPicker::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    checkSliderPosition(getTouchLocation(touch));
}

}  // namespace tessera::extension
