/*
 * Turns touches on a ring image into a hue in degrees, and places a marker around the ring for a
 * given hue. The images are made by addSpriteToTarget under the caller's target node, while the
 * picker itself only hit-tests touches against the ring's radii. setHue and setHuePercentage keep
 * both fields in step and move the marker. Each accepted touch step goes through
 * updateSliderPosition, then setHue, then a value-changed event.
 */
#include "engine/ui/CCControlHuePicker.h"

#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCSprite.h"
#include "engine/ui/CCControlUtilities.h"

namespace tessera::extension {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The ring of the sheet's image, in the picker's space: touches between these radii about this centre count.
const CCPoint kRingCentre = {-10.0f, 0.0f};
// Both bounds are exclusive: a touch exactly 59 or 80 points from the centre is not taken.
constexpr double kRingInnerRadius = 59.0;
constexpr double kRingOuterRadius = 80.0;
// The marker runs this far inside the image's edge.
constexpr float kMarkerInset = 15.0f;

}  // namespace

CCControlHuePicker::CCControlHuePicker() = default;

CCControlHuePicker::~CCControlHuePicker() { removeAllChildrenWithCleanup(true); }

bool CCControlHuePicker::initWithTargetAndPosition(CCNode* target, CCPoint pos) {
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    setBackground(
        CCControlUtilities::addSpriteToTarget("huePickerBackground.png", target, pos, ccp(0.0f, 0.0f)));
    setSlider(CCControlUtilities::addSpriteToTarget("colourPicker.png", target, pos, ccp(0.5f, 0.5f)));
    if (m_slider && m_background) {
        // The marker starts on the left edge at the ring's mid-height, the direction of hue 0.
        m_slider->setPosition(ccp(pos.x, pos.y + m_background->boundingBox().size.height * 0.5f));
    }
    // m_startPos is the ring's bottom-left corner; every later centre is computed from it.
    m_startPos = pos;
    m_hue = 0.0f;
    m_huePercentage = 0.0f;
    return true;
}

void CCControlHuePicker::setBackground(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlHuePicker::setBackground"))
        m_background = sprite;
}

void CCControlHuePicker::setSlider(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlHuePicker::setSlider"))
        m_slider = sprite;
}

void CCControlHuePicker::setHue(float hueValue) {
    m_hue = hueValue;
    // setHuePercentage rewrites m_hue as percentage times 360, so setHue(90) gives percentage 0.25
    // and m_hue 90.
    setHuePercentage(m_hue / 360.0f);
}

void CCControlHuePicker::setHuePercentage(float hueValueInPercent) {
    m_huePercentage = hueValueInPercent;
    m_hue = m_huePercentage * 360.0f;
    if (!m_background || !m_slider)
        return;
    const CCRect box = m_background->boundingBox();
    const CCPoint centre = ccp(m_startPos.x + box.size.width * 0.5f, m_startPos.y + box.size.height * 0.5f);
    // For a ring image 160 wide the marker runs at radius 80 - 15 = 65; percentage 0.25 gives an
    // angle of -90 degrees, putting the marker 65 below the centre.
    const float limit = box.size.width * 0.5f - kMarkerInset;
    const float angle = static_cast<float>((m_huePercentage * 360.0f - 180.0f) * kPi / 180.0);
    m_slider->setPosition(ccp(centre.x + limit * std::cos(angle), centre.y + limit * std::sin(angle)));
}

void CCControlHuePicker::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_slider)
        m_slider->setOpacity(enabled ? 255 : 128);
}

void CCControlHuePicker::updateSliderPosition(CCPoint location) {
    if (!m_background)
        return;
    const CCRect box = m_background->boundingBox();
    const CCPoint centre = ccp(m_startPos.x + box.size.width * 0.5f, m_startPos.y + box.size.height * 0.5f);
    // atan2 yields -180..180 degrees, so adding 180 gives 0..360 in the same frame as
    // setHuePercentage: a touch straight below the centre gives -90 + 180 = 90.
    const float angleDeg =
        static_cast<float>(std::atan2(location.y - centre.y, location.x - centre.x) * (180.0 / kPi)) + 180.0f;
    setHue(angleDeg);
    sendActionsForControlEvents(CCControlEventValueChanged);
}

bool CCControlHuePicker::checkSliderPosition(CCPoint location) {
    // The distance is measured about the fixed kRingCentre, while the angle uses the centre of the
    // image's bounding box.
    const double dx = static_cast<double>(location.x) - kRingCentre.x;
    const double dy = static_cast<double>(location.y) - kRingCentre.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance > kRingInnerRadius && distance < kRingOuterRadius) {
        updateSliderPosition(location);
        return true;
    }
    return false;
}

bool CCControlHuePicker::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isEnabled() || !isVisible())
        return false;
    // Only a touch that starts on the ring is claimed. Each move is checked the same way, so
    // dragging off the ring leaves the marker and hue unchanged until the touch comes back onto
    // it.
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlHuePicker::ccTouchMoved(CCTouch* touch, CCEvent* event) {
    checkSliderPosition(getTouchLocation(touch));
}

void CCControlHuePicker::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_background)
        kept.push_back(m_background);
    if (m_slider)
        kept.push_back(m_slider);
}

}  // namespace tessera::extension
