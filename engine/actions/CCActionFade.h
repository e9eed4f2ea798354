#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// The fades change the opacity of a target that implements CCRGBAProtocol (others are left alone). Values
// are truncated and wrapped to a byte (see ccActionByte).

// Opacity 255 * t.
class CCFadeIn : public CCActionInterval {
public:
    static CCFadeIn* create(float d);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // A CCFadeOut.
    CCFiniteTimeAction* reverse() override;
};

// Opacity 255 * (1 - t).
class CCFadeOut : public CCActionInterval {
public:
    static CCFadeOut* create(float d);
    CCObject* copyWithZone(CCZone* zone) override;
    void update(float time) override;
    // A CCFadeIn.
    CCFiniteTimeAction* reverse() override;
};

// From the opacity at the start to a given one.
class CCFadeTo : public CCActionInterval {
public:
    static CCFadeTo* create(float duration, unsigned char opacity);
    bool initWithDuration(float duration, unsigned char opacity);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    unsigned char m_toOpacity = 0;
    unsigned char m_fromOpacity = 0;
};

}  // namespace tessera
