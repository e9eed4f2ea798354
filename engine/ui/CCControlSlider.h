#pragma once

#include "engine/ui/CCControl.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {
class CCSprite;
}

namespace tessera::extension {

// A horizontal slider: a track (the background sprite, whose content width is the travel), a progress sprite
// that grows from the left edge and a thumb that follows the value. Touches set the value from their x
// position, clamped to the allowed range (which init leaves at [0, 0] until a range setter runs); every value
// set sends CCControlEventValueChanged. Main thread only.
class CCControlSlider : public CCControl {
public:
    CCControlSlider();
    ~CCControlSlider() override;

    // Sprites from the three image files. Both forms return the slider whatever its init answered.
    static CCControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    static CCControlSlider* create(CCSprite* backgroundSprite, CCSprite* progressSprite,
                                   CCSprite* thumbSprite);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    // Thumb opacity 255 when enabled, 128 when not.
    void setEnabled(bool enabled) override;
    // Places the thumb and cuts the progress sprite at the value; nothing until all three sprites are set.
    void needsLayout() override;
    // The bounding box (in the parent's space) widened by half the thumb's width on each side, edges
    // included.
    bool isTouchInside(CCTouch* touch) override;

    virtual float getValue() const { return m_value; }
    // Clamped into [minimum, maximum]; lays out and sends value-changed on every call. A value that is not a
    // number is refused with a log line.
    virtual void setValue(float value);
    virtual float getMinimumValue() const { return m_minimumValue; }
    // Also the minimum allowed value; the maximum moves to value + 1 when it is not above; then
    // setValue(value). Values that are not finite are refused with a log line.
    virtual void setMinimumValue(float minimumValue);
    virtual float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float maximumValue);
    virtual float getMinimumAllowedValue() const { return m_minimumAllowedValue; }
    // Limits of values taken from touches; stored only.
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return m_maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    // The sprite setters retain the new sprite and release the old one; they add and remove no children.
    virtual CCSprite* getThumbSprite() const { return m_thumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCSprite* getProgressSprite() const { return m_progressSprite; }
    virtual void setProgressSprite(CCSprite* sprite);
    virtual CCSprite* getBackgroundSprite() const { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCSprite* sprite);
    // The three sprites, which a script may have taken out of the children.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    // False when the control's init fails or a sprite is missing (with a log line).
    virtual bool initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite);

    // The touch in the slider's space, x clamped to [0, track width].
    CCPoint locationFromTouch(CCTouch* touch);
    // Linear over the track's width, then clamped to the allowed range (the lower limit wins when they
    // cross).
    float valueForLocation(CCPoint location);

protected:
    void sliderBegan(CCPoint location);
    void sliderMoved(CCPoint location);
    void sliderEnded(CCPoint location);

    float m_value = 0;
    float m_minimumValue = 0;
    float m_maximumValue = 0;
    float m_minimumAllowedValue = 0;
    float m_maximumAllowedValue = 0;
    CCRefPtr<CCSprite> m_thumbSprite;
    CCRefPtr<CCSprite> m_progressSprite;
    CCRefPtr<CCSprite> m_backgroundSprite;
};

}  // namespace tessera::extension
