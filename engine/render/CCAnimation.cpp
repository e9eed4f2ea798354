/*
 * Keeps an ordered array of animation frames together with a delay per unit, a loop count and a
 * running total of delay units. Sprite frames are wrapped as animation frames of one unit each.
 * initWithFrames and copying take copies of existing animation frames and add their units to the
 * total.
 */
#include "engine/render/CCAnimation.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"

namespace tessera {

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f), m_fDelayPerUnit(0.0f), m_bRestoreOriginalFrame(false), m_uLoops(0) {}

namespace {

const CCArrayKind* frameKind() { return CC_ARRAY_KIND(CCAnimationFrame); }

}  // namespace

CCAnimation::~CCAnimation() = default;

// An empty animation: no sprite frames, delay 0, one loop.
CCAnimation* CCAnimation::create() {
    return ccCreate<CCAnimation>([&](CCAnimation* animation) {
        animation->initWithSpriteFrames(nullptr, 0.0f);
        return true;
    });
}

CCAnimation* CCAnimation::create(CCArray* animationFrames, float delayPerUnit, unsigned int loops) {
    return ccCreate<CCAnimation>([&](CCAnimation* animation) {
        return animation->initWithFrames(animationFrames, delayPerUnit, loops);
    });
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* spriteFrames, float delay) {
    return ccCreate<CCAnimation>([&](CCAnimation* animation) {
        animation->initWithSpriteFrames(spriteFrames, delay);
        return true;
    });
}

bool CCAnimation::initWithSpriteFrames(CCArray* spriteFrames, float delay) {
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    setFrames(CCArray::create());
    for (unsigned int i = 0; spriteFrames && i < spriteFrames->count(); ++i) {
        CCObject* object = spriteFrames->objectAtIndex(i);
        // A null entry ends the scan. Entries of another type are logged and skipped, so the
        // animation keeps only the sprite frames.
        if (!object)
            break;
        auto* spriteFrame = dynamic_cast<CCSpriteFrame*>(object);
        if (!spriteFrame) {
            CCLog("CCAnimation: entry %u is not a sprite frame; skipped", i);
            continue;
        }
        addSpriteFrame(spriteFrame);
    }
    return true;
}

bool CCAnimation::initWithFrames(CCArray* animationFrames, float delayPerUnit, unsigned int loops) {
    // Frames are checked and copied into a new array before any member is set, so a refused list
    // leaves the animation as it was. Example: delay units 1, 2 and 1 add 4 to the total.
    CCArray* frames = CCArray::create();
    float total = 0.0f;
    for (unsigned int i = 0; animationFrames && i < animationFrames->count(); ++i) {
        auto* frame = dynamic_cast<CCAnimationFrame*>(animationFrames->objectAtIndex(i));
        if (!frame) {
            CCLog("CCAnimation: entry %u is not an animation frame; animation refused", i);
            return false;
        }
        // The animation owns copies, so later changes to the frames it was built from do not reach it.
        frames->addObject(frame->copy()->autorelease());
        total += frame->getDelayUnits();
    }
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    setFrames(frames);
    m_fTotalDelayUnits += total;
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* spriteFrame) {
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    if (!m_pFrames)
        setFrames(CCArray::create());
    m_pFrames->addObject(frame);
    // The frames array now holds the frame, so the creation reference is dropped; each sprite
    // frame adds one delay unit.
    frame->release();
    m_fTotalDelayUnits += 1.0f;
}

void CCAnimation::addSpriteFrameWithFileName(const char* fileName) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileName);
    if (!texture) {
        CCLog("CCAnimation: cannot load the image \"%s\"; no frame added", fileName ? fileName : "(null)");
        return;
    }
    CCRect rect = CCRectZero;
    // The whole image becomes one frame, whose rect is the texture's content size from the origin.
    rect.size = texture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect) {
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::setFrames(CCArray* frames) {
    m_pFrames.keep(frames, frameKind(), "CCAnimation::setFrames");
}

CCObject* CCAnimation::copyWithZone(CCZone* zone) {
    // A zone's object is reused when one is given. initWithFrames copies every frame, and the
    // restore flag is set separately because initWithFrames leaves it alone.
    CCAnimation* copy =
        zone && zone->m_pCopyObject ? static_cast<CCAnimation*>(zone->m_pCopyObject) : new CCAnimation();
    copy->initWithFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

}  // namespace tessera
