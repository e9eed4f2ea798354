#pragma once

#include "engine/render/CCSprite.h"
#include "engine/ui/CCControl.h"
#include "engine/ui/CCControlUtilities.h"

namespace tessera::extension {

// A disc over a square colour field: the marker picks saturation (full at the square's left edge, none at its
// right) and brightness (none at the bottom, full at the top). The four images are children of the target
// node given at init and are not held: the picker's pointers to them read null once the target lets them go.
// Touches inside the disc send CCControlEventValueChanged. Main thread only.
class CCControlSaturationBrightnessPicker : public CCControl {
public:
    CCControlSaturationBrightnessPicker();
    ~CCControlSaturationBrightnessPicker() override;

    // Images "colourPickerBackground.png", "colourPickerOverlay.png", "colourPickerShadow.png" and
    // "colourPicker.png" of the sprite-frame cache at the position (their bottom-left corner); a missing
    // frame leaves that image out. Without the background the picking square has no size and touches change
    // nothing.
    virtual bool initWithTargetAndPosition(CCNode* target, CCPoint pos);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    // Marker opacity 255 when enabled, 128 when not.
    void setEnabled(bool enabled) override;

    virtual float getSaturation() const { return m_saturation; }
    virtual float getBrightness() const { return m_brightness; }
    virtual CCSprite* getBackground() const { return m_background; }
    virtual CCSprite* getOverlay() const { return m_overlay; }
    virtual CCSprite* getShadow() const { return m_shadow; }
    virtual CCSprite* getSlider() const { return m_slider; }
    virtual CCPoint getStartPosition() const { return m_startPos; }
    // Tints the field with the pure hue.
    virtual void updateWithHSV(HSVColour hsv);
    // Moves the marker to the saturation and brightness.
    virtual void updateDraggerWithHSV(HSVColour hsv);

    int getBoxPosition() const { return m_boxPos; }
    int getBoxSize() const { return m_boxSize; }

protected:
    void updateSliderPosition(CCPoint location);
    bool checkSliderPosition(CCPoint location);

    float m_saturation = 0;
    float m_brightness = 0;
    CCWeakPtr<CCSprite> m_background;
    CCWeakPtr<CCSprite> m_overlay;
    CCWeakPtr<CCSprite> m_shadow;
    CCWeakPtr<CCSprite> m_slider;
    CCPoint m_startPos;
    int m_boxPos = 0;
    int m_boxSize = 0;
};

}  // namespace tessera::extension
