#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCDictionary;
class CCSpriteFrame;

// One frame of an animation: a sprite frame shown for a number of delay units, with optional user data.
class CCAnimationFrame : public CCObject {
public:
    CCAnimationFrame();
    ~CCAnimationFrame() override;

    // Retains the frame and the dictionary; true.
    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    virtual CCSpriteFrame* getSpriteFrame() { return m_pSpriteFrame; }
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual float getDelayUnits() { return m_fDelayUnits; }
    virtual void setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }
    virtual CCDictionary* getUserInfo() { return m_pUserInfo; }
    virtual void setUserInfo(CCDictionary* userInfo);

    // A new frame with a copy of the sprite frame and of the user info (none stays none).
    CCObject* copyWithZone(CCZone* zone) override;

protected:
    CCRefPtr<CCSpriteFrame> m_pSpriteFrame;
    float m_fDelayUnits;
    CCRefPtr<CCDictionary> m_pUserInfo;
};

}  // namespace tessera
