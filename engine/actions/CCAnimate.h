#pragma once

#include <vector>

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSpriteFrame.h"

namespace tessera {

// Plays a sprite-frame animation on a sprite: switches the displayed frame at the times the frames' delays
// give, for the animation's loops, and puts the original frame back at the end when the animation asks for
// it. A target that is not a CCSprite is left alone.
class CCAnimate : public CCActionInterval {
public:
    CCAnimate();

    // Autoreleased; null for a null animation.
    static CCAnimate* create(CCAnimation* animation);
    // Duration = one loop times the loops; one split time (0..1 within a loop) per frame present now.
    bool initWithAnimation(CCAnimation* animation);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;
    // The frames backwards with the same timing per frame, loops and restore flag.
    CCFiniteTimeAction* reverse() override;

    virtual CCAnimation* getAnimation() { return m_pAnimation; }
    // Holds the new animation; the duration and split times are not rebuilt. A null animation is refused
    // with a log line (the action always plays one).
    virtual void setAnimation(CCAnimation* animation);

protected:
    CCRefPtr<CCAnimation> m_pAnimation;
    std::vector<float> m_splitTimes;
    int m_nNextFrame;
    CCRefPtr<CCSpriteFrame> m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

}  // namespace tessera
