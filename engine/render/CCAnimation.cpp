#include "engine/render/CCAnimation.h"

#include "engine/CCArray.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSpriteFrame.h"

namespace tessera {

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f), m_fDelayPerUnit(0.0f), m_pFrames(nullptr), m_bRestoreOriginalFrame(false), m_uLoops(1) {}

CCAnimation::~CCAnimation() { CC_SAFE_RELEASE(m_pFrames); }

CCAnimation* CCAnimation::create() {
    CCAnimation* animation = new CCAnimation();
    animation->initWithAnimationFrames(CCArray::create(), 0.0f, 1);
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::create(CCArray* animationFrames, float delayPerUnit, unsigned int loops) {
    CCAnimation* animation = new CCAnimation();
    if (!animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops)) {
        animation->release();
        return nullptr;
    }
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* spriteFrames, float delay) {
    CCAnimation* animation = create(CCArray::create(), delay, 1);
    for (unsigned int i = 0; spriteFrames && i < spriteFrames->count(); ++i) {
        if (auto* frame = dynamic_cast<CCSpriteFrame*>(spriteFrames->objectAtIndex(i))) animation->addSpriteFrame(frame);
    }
    return animation;
}

bool CCAnimation::initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit, unsigned int loops) {
    CCArray* frames = CCArray::create();
    float total = 0.0f;
    for (unsigned int i = 0; animationFrames && i < animationFrames->count(); ++i) {
        auto* frame = dynamic_cast<CCAnimationFrame*>(animationFrames->objectAtIndex(i));
        if (!frame) return false;
        frames->addObject(frame);
        total += frame->getDelayUnits();
    }
    setFrames(frames);
    m_fTotalDelayUnits = total;
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* spriteFrame) {
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    if (!m_pFrames) setFrames(CCArray::create());
    m_pFrames->addObject(frame);
    frame->release();
    m_fTotalDelayUnits += 1.0f;
}

void CCAnimation::setFrames(CCArray* frames) {
    if (frames == m_pFrames) return;
    CC_SAFE_RETAIN(frames);
    CC_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;
}

CCObject* CCAnimation::copyWithZone(CCZone*) {
    CCAnimation* copy = new CCAnimation();
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->m_bRestoreOriginalFrame = m_bRestoreOriginalFrame;
    return copy;
}

}  // namespace tessera
