#pragma once

#include "engine/CCObject.h"

namespace tessera {

class CCArray;
class CCSpriteFrame;

// A sprite-frame animation: frames (CCAnimationFrame) shown for their delay units times the delay per unit
// (seconds), played `loops` times, optionally putting the sprite's original frame back at the end.
class CCAnimation : public CCObject {
public:
    CCAnimation();
    ~CCAnimation() override;

    // An empty animation (loops 1). Autoreleased.
    static CCAnimation* create();
    // The animation frames are retained (through the array); total delay units summed from them.
    // Autoreleased; null when the array holds anything but animation frames.
    static CCAnimation* create(CCArray* animationFrames, float delayPerUnit, unsigned int loops);
    // One frame of delay units 1 per sprite frame. Autoreleased.
    static CCAnimation* createWithSpriteFrames(CCArray* spriteFrames, float delay);

    bool initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, unsigned int loops);
    // Appends a frame of delay units 1.
    void addSpriteFrame(CCSpriteFrame* spriteFrame);

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // One loop, in seconds.
    virtual float getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual CCArray* getFrames() { return m_pFrames; }
    virtual void setFrames(CCArray* frames);
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    unsigned int getLoops() const { return m_uLoops; }
    void setLoops(unsigned int loops) { m_uLoops = loops; }

    // A new animation holding the same frame objects (in a new array) with the same timing and flags.
    CCObject* copyWithZone(CCZone* zone) override;

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    CCArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

}  // namespace tessera
