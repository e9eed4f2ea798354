#pragma once

#include "engine/render/CCSprite.h"
#include "engine/ui/CCControl.h"
#include "engine/ui/CCControlHuePicker.h"
#include "engine/ui/CCControlSaturationBrightnessPicker.h"
#include "engine/ui/CCControlUtilities.h"

namespace tessera::extension {

// A colour picker: a hue ring and a saturation-brightness disc on a panel, all drawn from the sprite sheet
// "extensions/CCControlColourPickerSpriteSheet.plist" (texture
// "extensions/CCControlColourPickerSpriteSheet.png") through one batch node. It keeps the colour as HSV and
// as the layer's colour and sends CCControlEventValueChanged when a picker changes it; the picker itself
// never claims a touch. A missing sheet is logged and leaves a picker without images. Main thread only.
class CCControlColourPicker : public CCControl {
public:
    CCControlColourPicker();
    ~CCControlColourPicker() override;

    // Returned whatever init answered.
    static CCControlColourPicker* create();
    // Builds the pickers once: called again on a built picker it logs and answers false, changing nothing.
    bool init() override;

    // Sets the layer's colour and derives the HSV from it; both pickers follow. Sends nothing.
    void setColor(const ccColor3B& colour) override;
    // Also enables or disables both pickers.
    void setEnabled(bool enabled) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override { return false; }

    // The picker's own hue and saturation-brightness pickers report here. Any other sender is refused with a
    // log line.
    void hueSliderValueChanged(CCObject* sender, CCControlEvent controlEvent);
    void colourSliderValueChanged(CCObject* sender, CCControlEvent controlEvent);

    // The setters retain the new object and release the old one.
    virtual CCControlSaturationBrightnessPicker* getcolourPicker() const { return m_colourPicker; }
    virtual void setcolourPicker(CCControlSaturationBrightnessPicker* picker);
    virtual CCControlHuePicker* getHuePicker() const { return m_huePicker; }
    virtual void setHuePicker(CCControlHuePicker* picker);
    virtual CCSprite* getBackground() const { return m_background; }
    virtual void setBackground(CCSprite* sprite);
    // The two pickers and the background, wherever they sit.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    HSVColour getHSV() const { return m_hsv; }

protected:
    void updateControlPicker();
    void updateHueAndControlPicker();

    HSVColour m_hsv = {0, 0, 0};
    CCRefPtr<CCControlSaturationBrightnessPicker> m_colourPicker;
    CCRefPtr<CCControlHuePicker> m_huePicker;
    CCRefPtr<CCSprite> m_background;
};

}  // namespace tessera::extension
