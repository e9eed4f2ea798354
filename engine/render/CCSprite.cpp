#include "engine/render/CCSprite.h"

#include "engine/render/CCSpriteFrame.h"

namespace tessera {

CCSprite::CCSprite() : m_pDisplayedFrame(nullptr), m_bFlipX(false), m_bFlipY(false) {}

CCSprite::~CCSprite() { CC_SAFE_RELEASE(m_pDisplayedFrame); }

CCSprite* CCSprite::create() {
    CCSprite* sprite = new CCSprite();
    if (!sprite->init()) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
    if (!frame) return nullptr;
    CCSprite* sprite = create();
    if (sprite) sprite->setDisplayFrame(frame);
    return sprite;
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
    if (frame == m_pDisplayedFrame) return;
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(m_pDisplayedFrame);
    m_pDisplayedFrame = frame;
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) {
    return frame && m_pDisplayedFrame && frame->getRect().equals(m_pDisplayedFrame->getRect());
}

CCSpriteFrame* CCSprite::displayFrame() {
    if (!m_pDisplayedFrame) return nullptr;
    return static_cast<CCSpriteFrame*>(m_pDisplayedFrame->copy()->autorelease());
}

}  // namespace tessera
