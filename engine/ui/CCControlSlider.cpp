/*
 * Maps a horizontal touch position onto a value between a minimum and a maximum, shown by a thumb
 * and by a progress sprite cut at the thumb's x. The touch handlers turn the touch into a clamped
 * local point. valueForLocation turns that point into a value limited by the allowed range, and
 * setValue clamps it again to the real range, lays out and sends value-changed. needsLayout reads
 * all three sprites, so it does nothing until init has stored them.
 */
#include "engine/ui/CCControlSlider.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/input/CCTouch.h"
#include "engine/render/CCSprite.h"
#include "engine/ui/CCControlUtilities.h"

namespace tessera::extension {

namespace {

// Tint of the thumb while a drag is held; kThumbIdle removes it when the drag ends.
const ccColor3B kThumbPressed = {166, 166, 166};
const ccColor3B kThumbIdle = {255, 255, 255};

}  // namespace

CCControlSlider::CCControlSlider() = default;

CCControlSlider::~CCControlSlider() = default;

CCControlSlider* CCControlSlider::create(const char* bgFile, const char* progressFile,
                                         const char* thumbFile) {
    // A file that does not load passes a null sprite, which initWithSprites refuses with its log
    // line.
    return create(CCSprite::create(bgFile), CCSprite::create(progressFile), CCSprite::create(thumbFile));
}

CCControlSlider* CCControlSlider::create(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                         CCSprite* thumbSprite) {
    auto* slider = new CCControlSlider();
    slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    slider->autorelease();
    return slider;
}

bool CCControlSlider::initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                      CCSprite* thumbSprite) {
    if (!CCControl::init())
        return false;
    if (!backgroundSprite || !progressSprite || !thumbSprite) {
        CCLog("CCControlSlider: needs background, progress and thumb sprites (a sprite is missing)");
        return false;
    }
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // The content box also covers the thumb, which may be taller than the track.
    const CCRect bounds =
        CCControlUtilities::rectUnion(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(bounds.size);
    const CCSize size = getContentSize();
    backgroundSprite->setAnchorPoint(ccp(0.5f, 0.5f));
    // The track is centred in the content box; the progress sprite and the thumb start at x 0 on
    // its middle line, and needsLayout moves them from there.
    backgroundSprite->setPosition(ccp(size.width / 2, size.height / 2));
    addChild(backgroundSprite);
    // Anchored at its left middle, so narrowing its texture rect in needsLayout shortens it from
    // the right.
    progressSprite->setAnchorPoint(ccp(0.0f, 0.5f));
    progressSprite->setPosition(ccp(0.0f, size.height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(ccp(0.0f, size.height / 2));
    addChild(thumbSprite);

    // Written directly: the allowed range stays [0, 0] until a range setter runs.
    m_minimumValue = 0.0f;
    m_maximumValue = 1.0f;
    // Runs after all three sprites are set, so needsLayout puts the thumb at 0 and cuts the
    // progress sprite to zero width.
    setValue(0.0f);
    return true;
}

void CCControlSlider::setThumbSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSlider::setThumbSprite"))
        m_thumbSprite = sprite;
}

void CCControlSlider::setProgressSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSlider::setProgressSprite"))
        m_progressSprite = sprite;
}

void CCControlSlider::setBackgroundSprite(CCSprite* sprite) {
    if (!refusesPart(sprite, "CCControlSlider::setBackgroundSprite"))
        m_backgroundSprite = sprite;
}

void CCControlSlider::setEnabled(bool enabled) {
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

void CCControlSlider::setValue(float value) {
    // A NaN fails both comparisons below and would pass through unchanged, so it is rejected
    // first.
    if (std::isnan(value)) {
        CCLog("CCControlSlider::setValue: refused a value that is not a number");
        return;
    }
    if (value < m_minimumValue)
        value = m_minimumValue;
    if (value > m_maximumValue)
        value = m_maximumValue;
    m_value = value;
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSlider::setMinimumValue(float minimumValue) {
    if (!std::isfinite(minimumValue)) {
        CCLog("CCControlSlider::setMinimumValue: refused %f (the ends of the range must be finite)",
              minimumValue);
        return;
    }
    m_minimumValue = minimumValue;
    // Also becomes the lower touch limit. Example: with minimum 0, maximum 1 and value 0.5,
    // setting 2 moves the maximum to 3 and the value to 2, with one event.
    m_minimumAllowedValue = minimumValue;
    if (m_maximumValue <= m_minimumValue)
        m_maximumValue = m_minimumValue + 1.0f;
    setValue(m_value);
}

void CCControlSlider::setMaximumValue(float maximumValue) {
    if (!std::isfinite(maximumValue)) {
        CCLog("CCControlSlider::setMaximumValue: refused %f (the ends of the range must be finite)",
              maximumValue);
        return;
    }
    m_maximumValue = maximumValue;
    // Mirror of setMinimumValue for the upper end, including the upper touch limit.
    m_maximumAllowedValue = maximumValue;
    if (m_minimumValue >= m_maximumValue)
        m_minimumValue = m_maximumValue - 1.0f;
    setValue(m_value);
}

void CCControlSlider::needsLayout() {
    if (!m_thumbSprite || !m_progressSprite || !m_backgroundSprite)
        return;
    // Example: a 200 point track, range 0 to 10 and value 2.5 give percent 0.25 and a thumb x of
    // 50.
    const float percent = (m_value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    CCPoint position = m_thumbSprite->getPosition();
    position.x = percent * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPosition(position);

    CCRect rect = m_progressSprite->getTextureRect();
    // The progress texture is cut at the thumb's x, so in that example it shows its leftmost 50
    // points.
    rect.size.width = position.x;
    m_progressSprite->setTextureRect(rect, m_progressSprite->isTextureRectRotated(), rect.size);
}

bool CCControlSlider::isTouchInside(CCTouch* touch) {
    if (!touch)
        return false;
    CCPoint location = touch->getLocation();
    // The bounding box is in the parent's space, so the touch is converted there rather than into
    // the slider's own space.
    if (CCNode* parent = getParent())
        location = parent->convertToNodeSpace(location);
    CCRect box = boundingBox();
    if (m_thumbSprite) {
        const float thumbWidth = m_thumbSprite->getContentSize().width;
        // Example: a 200 wide box at x 0 with a 20 wide thumb accepts x from -10 to 210, so the
        // thumb can be grabbed at either end.
        box.size.width += thumbWidth;
        box.origin.x -= thumbWidth / 2;
    }
    return box.containsPoint(location);
}

CCPoint CCControlSlider::locationFromTouch(CCTouch* touch) {
    CCPoint location = getTouchLocation(touch);
    const float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.0f;
    // Only x is clamped; a touch above or below the track keeps its y.
    if (location.x < 0) {
        location.x = 0;
    } else if (location.x > width) {
        location.x = width;
    }
    return location;
}

float CCControlSlider::valueForLocation(CCPoint location) {
    const float width = m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.0f;
    const float percent = location.x / width;
    // Example: track 200, range 0 to 10 and x 50 give 2.5; an allowed range of 0 to 2 turns that
    // into 2.
    float value = m_minimumValue + percent * (m_maximumValue - m_minimumValue);
    if (value > m_maximumAllowedValue)
        value = m_maximumAllowedValue;
    if (value < m_minimumAllowedValue)
        value = m_minimumAllowedValue;
    return value;
}

bool CCControlSlider::ccTouchBegan(CCTouch* touch, CCEvent* event) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void CCControlSlider::ccTouchMoved(CCTouch* touch, CCEvent* event) { sliderMoved(locationFromTouch(touch)); }

void CCControlSlider::ccTouchEnded(CCTouch* touch, CCEvent* event) { sliderEnded(CCPointZero); }

void CCControlSlider::sliderBegan(CCPoint location) {
    setSelected(true);
    if (m_thumbSprite)
        m_thumbSprite->setColor(kThumbPressed);
    // The value jumps to the touched point at once rather than waiting for a move.
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderMoved(CCPoint location) { setValue(valueForLocation(location)); }

void CCControlSlider::sliderEnded(CCPoint location) {
    if (isSelected() && m_thumbSprite)
        setValue(valueForLocation(m_thumbSprite->getPosition()));
    if (m_thumbSprite)
        m_thumbSprite->setColor(kThumbIdle);
    setSelected(false);
}

// Reports each sprite held in a member and skips empty ones.
void CCControlSlider::appendKeptNodes(std::vector<CCNode*>& kept) {
    if (m_thumbSprite)
        kept.push_back(m_thumbSprite);
    if (m_progressSprite)
        kept.push_back(m_progressSprite);
    if (m_backgroundSprite)
        kept.push_back(m_backgroundSprite);
}

}  // namespace tessera::extension
