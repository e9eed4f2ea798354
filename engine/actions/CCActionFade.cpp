/*
 * Changes the opacity of a node that implements CCRGBAProtocol, checked by dynamic_cast on each
 * call, so other nodes are left alone. CCFadeIn and CCFadeOut run fixed ramps between 0 and 255
 * and reverse into each other. CCFadeTo reads the node's opacity at start and interpolates to its
 * target value. Every value passes through ccActionByte before it is set.
 */
#include "engine/actions/CCActionFade.h"

#include "engine/CCRGBAProtocol.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionSupport.h"

namespace tessera {

namespace {
CCRGBAProtocol* colourOf(CCNode* target) { return dynamic_cast<CCRGBAProtocol*>(target); }
}  // namespace

CCFadeIn* CCFadeIn::create(float d) {
    return ccCreate<CCFadeIn>([&](CCFadeIn* action) {
        action->initWithDuration(d);
        return true;
    });
}

// Adds no state, so the shared helper fills the copy through the interval base.
CCObject* CCFadeIn::copyWithZone(CCZone* zone) { return ccCopyAs<CCFadeIn, CCActionInterval>(this, zone); }

void CCFadeIn::update(float time) {
    // E.g. time 0.5 gives 127.5, set as 127 after truncation.
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget))
        rgba->setOpacity(ccActionByte(255 * time));
}

CCFiniteTimeAction* CCFadeIn::reverse() { return CCFadeOut::create(m_fDuration); }

CCFadeOut* CCFadeOut::create(float d) {
    return ccCreate<CCFadeOut>([&](CCFadeOut* action) {
        action->initWithDuration(d);
        return true;
    });
}

CCObject* CCFadeOut::copyWithZone(CCZone* zone) { return ccCopyAs<CCFadeOut, CCActionInterval>(this, zone); }

void CCFadeOut::update(float time) {
    // Mirrors the fade-in: time 0.25 gives 255 * 0.75 = 191.25, so the opacity becomes 191.
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget))
        rgba->setOpacity(ccActionByte(255 * (1 - time)));
}

CCFiniteTimeAction* CCFadeOut::reverse() { return CCFadeIn::create(m_fDuration); }

CCFadeTo* CCFadeTo::create(float duration, unsigned char opacity) {
    return ccCreate<CCFadeTo>([&](CCFadeTo* action) {
        action->initWithDuration(duration, opacity);
        return true;
    });
}

bool CCFadeTo::initWithDuration(float duration, unsigned char opacity) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* zone) {
    CCFadeTo* copy = ccCopyTarget<CCFadeTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void CCFadeTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // For a target without the protocol, m_fromOpacity keeps its value from an earlier start, or
    // 0.
    if (CCRGBAProtocol* rgba = colourOf(target))
        m_fromOpacity = rgba->getOpacity();
}

void CCFadeTo::update(float time) {
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // The byte fields are promoted to int before subtracting, so fading down works: from 200
        // to 50 at time 0.4 gives 200 - 150 * 0.4 = 140.
        rgba->setOpacity(ccActionByte(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

}  // namespace tessera
