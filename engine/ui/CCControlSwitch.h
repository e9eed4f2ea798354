#pragma once

#include <GLES2/gl2.h>

#include "engine/actions/CCActionTween.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/ui/CCControl.h"

namespace tessera::extension {

// The look of a switch: the on image, the off image and their optional labels side by side, shifted by the
// slider position and rendered into one texture, drawn through a two-texture shader that keeps only what lies
// under the mask's opaque pixels; the thumb is a child on top. The tween action drives the slider position
// (any key). Every layout renders a new texture, so it needs a GL context (main thread).
class CCControlSwitchSprite : public CCSprite, public CCActionTweenDelegate {
public:
    CCControlSwitchSprite();
    ~CCControlSwitchSprite() override;

    // False when a sprite is missing (with a log line) or the mask has no texture.
    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);
    void draw() override;
    void needsLayout();

    // Clamped into [off position, on position], then laid out. A value that is not a number is refused with a
    // log line.
    virtual void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return m_fSliderXPosition; }
    virtual float getOnPosition() const { return m_fOnPosition; }
    virtual void setOnPosition(float position) { m_fOnPosition = position; }
    virtual float getOffPosition() const { return m_fOffPosition; }
    virtual void setOffPosition(float position) { m_fOffPosition = position; }
    virtual CCTexture2D* getMaskTexture() const { return m_pMaskTexture; }
    virtual void setMaskTexture(CCTexture2D* texture);
    virtual GLuint getTextureLocation() const { return m_uTextureLocation; }
    virtual void setTextureLocation(GLuint location) { m_uTextureLocation = location; }
    virtual GLuint getMaskLocation() const { return m_uMaskLocation; }
    virtual void setMaskLocation(GLuint location) { m_uMaskLocation = location; }
    // The object setters retain the new object and release the old one.
    virtual CCSprite* getOnSprite() const { return m_pOnSprite; }
    virtual void setOnSprite(CCSprite* sprite);
    virtual CCSprite* getOffSprite() const { return m_pOffSprite; }
    virtual void setOffSprite(CCSprite* sprite);
    virtual CCSprite* getThumbSprite() const { return m_pThumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCLabelTTF* getOnLabel() const { return m_pOnLabel; }
    virtual void setOnLabel(CCLabelTTF* label);
    virtual CCLabelTTF* getOffLabel() const { return m_pOffLabel; }
    virtual void setOffLabel(CCLabelTTF* label);
    // The sprites and labels drawn into the mask.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    // The tween's step; the key is not looked at.
    void updateTweenAction(float value, const char* key) override;

protected:
    float m_fSliderXPosition = 0;
    float m_fOnPosition = 0;
    float m_fOffPosition = 0;
    CCRefPtr<CCTexture2D> m_pMaskTexture;
    GLuint m_uTextureLocation = 0;
    GLuint m_uMaskLocation = 0;
    CCRefPtr<CCSprite> m_pOnSprite;
    CCRefPtr<CCSprite> m_pOffSprite;
    CCRefPtr<CCSprite> m_pThumbSprite;
    CCRefPtr<CCLabelTTF> m_pOnLabel;
    CCRefPtr<CCLabelTTF> m_pOffLabel;
};

// An on/off switch. A tap toggles it; a drag moves the images with the finger and on release the switch goes
// to the side where the finger ended (right of the middle: on). Every setOn sends CCControlEventValueChanged,
// changed or not. Keeps the 80-point touch rule of the control. Main thread only.
class CCControlSwitch : public CCControl {
public:
    CCControlSwitch();
    ~CCControlSwitch() override;

    // Autoreleased, or null when init fails.
    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                   CCSprite* thumbSprite);
    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                   CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);

    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite);
    // The labels may be null; the four sprites may not (false with a log line). A built switch is not built
    // again (false with a log line).
    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                            CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel);

    // Not animated.
    void setOn(bool isOn);
    // Animated: a 0.2 s tween of the slider position to the side's end.
    void setOn(bool isOn, bool animated);
    bool isOn() const { return m_bOn; }
    bool hasMoved() const { return m_bMoved; }
    // Stores the flag only (state and layout untouched); the look's opacity becomes 255 or 128.
    void setEnabled(bool enabled) override;
    // The touch location in the switch's own space.
    CCPoint locationFromTouch(CCTouch* touch);

    CCControlSwitchSprite* getSwitchSprite() const { return m_pSwitchSprite; }

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

protected:
    CCRefPtr<CCControlSwitchSprite> m_pSwitchSprite;
    float m_fInitialTouchXPosition = 0;
    bool m_bMoved = false;
    bool m_bOn = false;
};

}  // namespace tessera::extension
