/*
 * Plays frame animations on sprites. initWithAnimation turns the frames' delay units into split
 * times, the fractions of one loop at which each frame begins. update scales the eased time by the
 * loop count, restarts the next-frame index when a later loop begins, and shows each frame whose
 * split time has been reached. startWithTarget saves the displayed frame when the animation asks
 * for a restore, and stop puts that frame back before the base stop.
 */
#include "engine/actions/CCAnimate.h"

#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationFrame.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"

namespace tessera {

CCAnimate::CCAnimate() : m_nNextFrame(0), m_uExecutedLoops(0) {}

CCAnimate* CCAnimate::create(CCAnimation* animation) {
    return ccCreate<CCAnimate>(
        [animation](CCAnimate* animate) { return animate->initWithAnimation(animation); });
}

bool CCAnimate::initWithAnimation(CCAnimation* animation) {
    if (!animation)
        return false;
    float singleDuration = animation->getDuration();
    // One loop of 2 s with 3 loops gives a 6 s action.
    if (!CCActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops())))
        return false;
    m_nNextFrame = 0;
    m_pAnimation = animation;
    m_pOrigFrame = nullptr;
    m_uExecutedLoops = 0;

    CCArray* frames = animation->getFrames();
    unsigned int count = frames ? frames->count() : 0;
    m_splitTimes.clear();
    m_splitTimes.reserve(count);
    float accumulatedUnits = 0.0f;
    // unit converts delay units to seconds. A 2 s loop over 4 units gives 0.5 s per unit.
    float unit = singleDuration / animation->getTotalDelayUnits();
    for (unsigned int i = 0; i < count; ++i) {
        // The frames array is open to scripts: anything but an animation frame takes no time and is not
        // shown.
        auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        // With a zero-length loop this is 0 / 0, which compares false with every time: no frame is shown.
        float split = (accumulatedUnits * unit) / singleDuration;
        // The split is taken before this frame's own units are added, so it marks where the frame
        // begins. Units of 1, 1 and 2 give splits of 0, 0.25 and 0.5.
        if (frame)
            accumulatedUnits += frame->getDelayUnits();
        m_splitTimes.push_back(split);
    }
    return true;
}

void CCAnimate::setAnimation(CCAnimation* animation) {
    if (!animation) {
        CCLog("CCAnimate: refused a null animation");
        return;
    }
    m_pAnimation = animation;
}

CCObject* CCAnimate::copyWithZone(CCZone* zone) {
    CCAnimate* copy = ccCopyTarget<CCAnimate>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    // The copy is initialised from a copy of the animation, which rebuilds its duration and split
    // times.
    copy->initWithAnimation(ccAutoreleasedCopy(m_pAnimation.get()));
    return copy;
}

void CCAnimate::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    m_pOrigFrame = nullptr;
    auto* sprite = dynamic_cast<CCSprite*>(target);
    if (sprite && m_pAnimation->getRestoreOriginalFrame())
        m_pOrigFrame = sprite->displayFrame();
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop() {
    auto* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    if (sprite && m_pAnimation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(m_pOrigFrame);
    CCActionInterval::stop();
}

void CCAnimate::update(float t) {
    auto* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    if (!sprite)
        return;
    // At t of 1 or more the time is left unscaled, so every split of at most 1 is reached, rather
    // than fmodf wrapping 1 back to 0.
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        // Eased times may fall below 0; they belong to the first loop.
        unsigned int loopNumber = t > 0.0f ? static_cast<unsigned int>(t) : 0u;
        // With 3 loops, t = 0.5 scales to 1.5, which is loop 1. If only loop 0 has run, the frames
        // restart from the first and the time within the loop becomes 0.5.
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCArray* frames = m_pAnimation->getFrames();
    unsigned int count = frames ? frames->count() : 0;
    // Frames added after initialisation have no split time and are not shown.
    if (count > m_splitTimes.size())
        count = static_cast<unsigned int>(m_splitTimes.size());
    for (unsigned int i = static_cast<unsigned int>(m_nNextFrame); i < count; ++i) {
        // The negated comparison also stops at a NaN split.
        if (!(m_splitTimes[i] <= t))
            break;
        if (auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i)))
            sprite->setDisplayFrame(frame->getSpriteFrame());
        // The index also advances past a non-frame entry, so that entry is not rechecked on every
        // update.
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

CCFiniteTimeAction* CCAnimate::reverse() {
    CCArray* frames = m_pAnimation->getFrames();
    unsigned int count = frames ? frames->count() : 0;
    CCArray* reversed = CCArray::createWithCapacity(count);
    // Counts down from count - 1 to 0 without the unsigned index wrapping below zero.
    for (unsigned int i = count; i-- > 0;)
        if (auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i)))
            reversed->addObject(frame->copy()->autorelease());
    CCAnimation* animation =
        CCAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace tessera
