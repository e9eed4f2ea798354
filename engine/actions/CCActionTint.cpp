/*
 * Implements tint-to and tint-by actions for nodes that implement CCRGBAProtocol, looked up by
 * dynamic_cast at start and again on each update. Both read the node's colour at start and
 * interpolate each channel by the 0..1 time, converting the result through ccActionByte. Tint-by
 * keeps signed start channels and signed amounts, so the sum can leave 0..255 before it is wrapped
 * to a byte.
 */
#include "engine/actions/CCActionTint.h"

#include "engine/CCRGBAProtocol.h"
#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCActionSupport.h"

namespace tessera {

namespace {
// Null for a null target or for one without colour; every caller then skips the node.
CCRGBAProtocol* colourOf(CCNode* target) { return dynamic_cast<CCRGBAProtocol*>(target); }
}  // namespace

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    return ccCreate<CCTintTo>([&](CCTintTo* action) {
        action->initWithDuration(duration, red, green, blue);
        return true;
    });
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_to = ccColor3B{red, green, blue};
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* zone) {
    CCTintTo* copy = ccCopyTarget<CCTintTo>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy;
}

void CCTintTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Without colour, m_from keeps its earlier value. update skips such a target as well, so that
    // value is not used.
    if (CCRGBAProtocol* rgba = colourOf(target))
        m_from = rgba->getColor();
}

void CCTintTo::update(float time) {
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // The byte channels are promoted to int, so the difference can be negative. From 200 to
        // 100 at time 0.5 gives 200 + (-100) * 0.5 = 150.
        rgba->setColor(ccColor3B{ccActionByte(m_from.r + (m_to.r - m_from.r) * time),
                                 ccActionByte(m_from.g + (m_to.g - m_from.g) * time),
                                 ccActionByte(m_from.b + (m_to.b - m_from.b) * time)});
    }
}

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    return ccCreate<CCTintBy>([&](CCTintBy* action) {
        action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue);
        return true;
    });
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue) {
    if (!CCActionInterval::initWithDuration(duration))
        return false;
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return true;
}

CCObject* CCTintBy::copyWithZone(CCZone* zone) {
    CCTintBy* copy = ccCopyTarget<CCTintBy>(zone);
    CCZone own(copy);
    CCActionInterval::copyWithZone(&own);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void CCTintBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (CCRGBAProtocol* rgba = colourOf(target)) {
        // The channels are copied into signed shorts so that adding a negative amount does not
        // wrap before ccActionByte.
        const ccColor3B& color = rgba->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void CCTintBy::update(float time) {
    if (CCRGBAProtocol* rgba = colourOf(m_pTarget)) {
        // From 250 with an amount of 10 at time 1 gives 260, which ccActionByte turns into 4.
        rgba->setColor(ccColor3B{ccActionByte(m_fromR + m_deltaR * time),
                                 ccActionByte(m_fromG + m_deltaG * time),
                                 ccActionByte(m_fromB + m_deltaB * time)});
    }
}

CCFiniteTimeAction* CCTintBy::reverse() {
    // The reverse starts from the colour it finds at its own start, not from the end colour of
    // this action.
    return CCTintBy::create(m_fDuration, static_cast<GLshort>(-m_deltaR), static_cast<GLshort>(-m_deltaG),
                            static_cast<GLshort>(-m_deltaB));
}

}  // namespace tessera
