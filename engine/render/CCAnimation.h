#pragma once

#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCRefPtr.h"
#include "engine/base/CCObject.h"

namespace tessera {

class CCArray;
class CCSpriteFrame;
class CCTexture2D;

// A sprite-frame animation: frames (CCAnimationFrame) shown for their delay units times the delay per unit
// (seconds), played `loops` times, optionally putting the sprite's original frame back at the end.
class CCAnimation : public CCObject {
public:
    CCAnimation();
    ~CCAnimation() override;

    // An empty animation (loops 1). Autoreleased.
    static CCAnimation* create();
    // Copies of the animation frames; total delay units summed from them. Autoreleased; null (log line) when
    // the array holds anything but animation frames.
    static CCAnimation* create(CCArray* animationFrames, float delayPerUnit, unsigned int loops);
    // One frame of 1 delay unit per sprite frame; loops 1. Autoreleased.
    static CCAnimation* createWithSpriteFrames(CCArray* spriteFrames, float delay);

    bool initWithSpriteFrames(CCArray* spriteFrames, float delay);
    bool initWithFrames(CCArray* animationFrames, float delayPerUnit, unsigned int loops);
    // Each appends a frame of 1 delay unit.
    void addSpriteFrame(CCSpriteFrame* spriteFrame);
    // The whole image; an image that cannot be loaded adds nothing (log line).
    void addSpriteFrameWithFileName(const char* fileName);
    // Rect in points.
    void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

    virtual float getTotalDelayUnits() { return m_fTotalDelayUnits; }
    virtual float getDelayPerUnit() { return m_fDelayPerUnit; }
    virtual void setDelayPerUnit(float delayPerUnit) { m_fDelayPerUnit = delayPerUnit; }
    // One loop, in seconds.
    virtual float getDuration() { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    virtual CCArray* getFrames() { return m_pFrames; }
    // Retains the array; the total delay units stay as they were.
    virtual void setFrames(CCArray* frames);
    virtual bool getRestoreOriginalFrame() { return m_bRestoreOriginalFrame; }
    virtual void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    virtual unsigned int getLoops() { return m_uLoops; }
    virtual void setLoops(unsigned int loops) { m_uLoops = loops; }

    // A new animation with copies of the frames, the same timing and flags.
    CCObject* copyWithZone(CCZone* zone) override;

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    CCTypedArrayRef m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

}  // namespace tessera
