#pragma once

#include "engine/render/CCSprite.h"
#include "engine/ui/CCControl.h"

namespace tessera::extension {

// A hue ring: a marker moves around the ring image to the direction of the touch. The images are children of
// the target node given at init (a batch node of the colour picker's sheet); the picker itself only takes
// touches, within 59 to 80 points of (-10, 0) in its own space. Each touch step sends
// CCControlEventValueChanged. Main thread only.
class CCControlHuePicker : public CCControl {
public:
    CCControlHuePicker();
    ~CCControlHuePicker() override;

    // Images "huePickerBackground.png" and "colourPicker.png" of the sprite-frame cache, the ring's
    // bottom-left corner at the position; a missing frame leaves that image out (operations on it do
    // nothing).
    virtual bool initWithTargetAndPosition(CCNode* target, CCPoint pos);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    // Marker opacity 255 when enabled, 128 when not.
    void setEnabled(bool enabled) override;

    virtual float getHue() const { return m_hue; }
    // Degrees; hue percentage = value / 360.
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() const { return m_huePercentage; }
    // Places the marker on the ring: hue 0 at the left, 90 at the bottom, 180 at the right.
    virtual void setHuePercentage(float hueValueInPercent);
    virtual CCSprite* getBackground() const { return m_background; }
    virtual void setBackground(CCSprite* sprite);
    virtual CCSprite* getSlider() const { return m_slider; }
    virtual void setSlider(CCSprite* sprite);
    // The background and the slider, which sit under the picker's target.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    virtual CCPoint getStartPosition() const { return m_startPos; }

protected:
    void updateSliderPosition(CCPoint location);
    bool checkSliderPosition(CCPoint location);

    float m_hue = 0;
    float m_huePercentage = 0;
    CCRefPtr<CCSprite> m_background;
    CCRefPtr<CCSprite> m_slider;
    CCPoint m_startPos;
};

}  // namespace tessera::extension
