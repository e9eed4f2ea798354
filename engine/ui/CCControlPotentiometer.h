#pragma once

#include "engine/ui/CCControl.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {
class CCSprite;
class CCProgressTimer;
}  // namespace tessera

namespace tessera::extension {

// A knob: a track image, a radial progress timer that fills with the value and a thumb turned by it. Dragging
// around the progress timer's position turns the value, one full turn of the finger covering the whole range
// (clockwise raises it). Every value set sends CCControlEventValueChanged. Main thread only.
class CCControlPotentiometer : public CCControl {
public:
    CCControlPotentiometer();
    ~CCControlPotentiometer() override;

    // Track and thumb sprites and a radial progress timer over a sprite of the progress file. Null when init
    // fails (a file that does not load makes a missing sprite, which init refuses).
    static CCControlPotentiometer* create(const char* backgroundFile, const char* progressFile,
                                          const char* thumbFile);
    // False when the control's init fails or a part is missing (with a log line). The track and the progress
    // timer stay where the caller put them; the thumb takes the progress timer's position.
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite, CCProgressTimer* progressTimer,
                                                       CCSprite* thumbSprite);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    // Thumb opacity 255 when enabled, 128 when not.
    void setEnabled(bool enabled) override;
    // Inside a circle about the progress timer's position, of half the smaller side of the content size (the
    // edge is outside).
    bool isTouchInside(CCTouch* touch) override;

    virtual CCSprite* getThumbSprite() const { return m_thumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCProgressTimer* getProgressTimer() const { return m_progressTimer; }
    virtual void setProgressTimer(CCProgressTimer* timer);
    // The thumb and the progress timer, wherever they sit.
    void appendKeptNodes(std::vector<CCNode*>& kept) override;
    virtual CCPoint getPreviousLocation() const { return m_previousLocation; }
    virtual void setPreviousLocation(CCPoint location) { m_previousLocation = location; }

    // Clamped into [minimum, maximum]; progress = percent x 100, thumb rotation = percent x 360 degrees;
    // sends value-changed on every call. A value that is not a number is refused with a log line.
    void setValue(float value);
    float getValue() const { return m_value; }
    // The maximum moves to v + 1 when not above v; then the value becomes the maximum. Not finite: refused.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() const { return m_minimumValue; }
    // The minimum moves to v - 1 when not below v; then the value becomes the minimum. Not finite: refused.
    void setMaximumValue(float maximumValue);
    float getMaximumValue() const { return m_maximumValue; }

    void potentiometerBegan(CCPoint location);
    // Turns the value by the angle swept about the centre since the previous location, wrapped into
    // [-180, 180] degrees.
    void potentiometerMoved(CCPoint location);
    void potentiometerEnded(CCPoint location);

    float distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2);
    // Degrees from line B to line A, each measured from +y toward +x (clockwise in y-up space).
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(CCPoint beginLineA,
                                                                             CCPoint endLineA,
                                                                             CCPoint beginLineB,
                                                                             CCPoint endLineB);

protected:
    CCRefPtr<CCSprite> m_thumbSprite;
    CCRefPtr<CCProgressTimer> m_progressTimer;
    CCPoint m_previousLocation;
    float m_value = 0;
    float m_minimumValue = 0;
    float m_maximumValue = 0;
};

}  // namespace tessera::extension
