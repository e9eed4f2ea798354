#pragma once

#include "engine/ui/CCControl.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {
class CCSprite;
class CCLabelTTF;
}  // namespace tessera

namespace tessera::extension {

// The side of a stepper under the finger.
enum {
    kCCControlStepperPartMinus = 0,
    kCCControlStepperPartPlus = 1,
    kCCControlStepperPartNone = 2,
};

// A minus/plus stepper: two images side by side with "-" and "+" labels that lower or raise a double value by
// a step within a range, optionally wrapping. Lifting the finger on a side steps once; holding a side repeats
// the step from 0.45 s after the press, every 0.45 s, then every 0.15 s from the fifth step on. Value changes
// send CCControlEventValueChanged. Main thread only; the repeat timer runs on the node's scheduler.
class CCControlStepper : public CCControl {
public:
    CCControlStepper();
    ~CCControlStepper() override;

    // Null when init fails.
    static CCControlStepper* create(CCSprite* minusSprite, CCSprite* plusSprite);
    // Value 0 in [0, 100], step 1, continuous and repeating, not wrapping. False when the control's init
    // fails or a sprite is missing (with a log line).
    bool initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite);

    // The repeat tick.
    void update(float dt) override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;

    // Both labels dark grey when wrapping; then setValue(value).
    virtual void setWraps(bool wraps);
    // The ends are stored as given (a line is logged when they cross: values then collapse to one end); then
    // setValue(value). Values that are not numbers are refused with a log line.
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    // setValueWithSendingEvent(value, true).
    virtual void setValue(double value);
    virtual double getValue() const { return m_value; }
    // A step of 0 is kept (value-changed is still sent, with the value unchanged; a line is logged); a step
    // that is not finite is refused with a log line.
    virtual void setStepValue(double stepValue);
    // Past an end: the other end when wrapping, else that end. The labels show which sides can still step.
    // A value that is not a number is refused with a log line.
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() const { return m_continuous; }
    // The sprite and label setters retain the new object and release the old one; they add no children.
    virtual CCSprite* getMinusSprite() const { return m_minusSprite; }
    virtual void setMinusSprite(CCSprite* sprite);
    virtual CCSprite* getPlusSprite() const { return m_plusSprite; }
    virtual void setPlusSprite(CCSprite* sprite);
    virtual CCLabelTTF* getMinusLabel() const { return m_minusLabel; }
    virtual void setMinusLabel(CCLabelTTF* label);
    virtual CCLabelTTF* getPlusLabel() const { return m_plusLabel; }
    virtual void setPlusLabel(CCLabelTTF* label);
    // The two sprites and their labels, wherever they sit.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;

    bool isWrapping() const { return m_wraps; }
    double getMinimumValue() const { return m_minimumValue; }
    double getMaximumValue() const { return m_maximumValue; }
    double getStepValue() const { return m_stepValue; }
    int getTouchedPart() const { return m_touchedPart; }

    // Picks the side under a point of the stepper's space (a side at its end of the range is never picked)
    // and tints the images.
    void updateLayoutUsingTouchLocation(CCPoint location);
    void startAutorepeat();
    void stopAutorepeat();

protected:
    CCRefPtr<CCSprite> m_minusSprite;
    CCRefPtr<CCSprite> m_plusSprite;
    CCRefPtr<CCLabelTTF> m_minusLabel;
    CCRefPtr<CCLabelTTF> m_plusLabel;
    double m_value = 0;
    bool m_continuous = false;
    bool m_autorepeat = false;
    bool m_wraps = false;
    double m_minimumValue = 0;
    double m_maximumValue = 0;
    double m_stepValue = 0;
    bool m_touchInsideFlag = false;
    int m_touchedPart = kCCControlStepperPartNone;
    int m_autorepeatCount = 0;
};

}  // namespace tessera::extension
