/*
 * Holds one animation step: a sprite frame, how many delay units it lasts, and optional user data,
 * with both objects held through ref pointers.
 */
#include "engine/render/CCAnimationFrame.h"

#include "engine/base/CCDictionary.h"
#include "engine/render/CCSpriteFrame.h"

namespace tessera {

CCAnimationFrame::CCAnimationFrame() : m_pSpriteFrame(nullptr), m_fDelayUnits(0.0f), m_pUserInfo(nullptr) {}

CCAnimationFrame::~CCAnimationFrame() = default;

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits,
                                           CCDictionary* userInfo) {
    // Never fails; even a null sprite frame is stored and true is returned.
    setSpriteFrame(spriteFrame);
    setUserInfo(userInfo);
    m_fDelayUnits = delayUnits;
    return true;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* spriteFrame) { m_pSpriteFrame = spriteFrame; }

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo) { m_pUserInfo = userInfo; }

CCObject* CCAnimationFrame::copyWithZone(CCZone* zone) {
    // When the zone carries an object to copy into, that object is reinitialised in place of a new
    // one. The sprite frame and the user info are copied and autoreleased, so the copy's ref
    // pointers are what keep them alive.
    CCAnimationFrame* copy = zone && zone->m_pCopyObject ? static_cast<CCAnimationFrame*>(zone->m_pCopyObject)
                                                         : new CCAnimationFrame();
    CCSpriteFrame* frame =
        m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()) : nullptr;
    CCDictionary* info =
        m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()->autorelease()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    return copy;
}

}  // namespace tessera
