/*
 * Implements instant actions that set a sprite's horizontal or vertical flip flag: update ignores
 * time, applies the stored flag only when the target is a CCSprite, and the reverse sets the
 * opposite flag.
 */
#include "engine/actions/CCFlip.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/render/CCSprite.h"

namespace tessera {

CCFlipX* CCFlipX::create(bool x) {
    return ccCreate<CCFlipX>([&](CCFlipX* action) {
        action->initWithFlipX(x);
        return true;
    });
}

bool CCFlipX::initWithFlipX(bool x) {
    m_bFlipX = x;
    return true;
}

CCObject* CCFlipX::copyWithZone(CCZone* zone) {
    // The instant-action base is copied through a zone naming this copy, then the flag is set
    // through initWithFlipX.
    CCFlipX* copy = ccCopyTarget<CCFlipX>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    copy->initWithFlipX(m_bFlipX);
    return copy;
}

void CCFlipX::update(float) {
    // dynamic_cast yields null for any non-sprite target, so such a target is left unchanged.
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pTarget.get()))
        sprite->setFlipX(m_bFlipX);
}

CCFiniteTimeAction* CCFlipX::reverse() { return CCFlipX::create(!m_bFlipX); }

CCFlipY* CCFlipY::create(bool y) {
    return ccCreate<CCFlipY>([&](CCFlipY* action) {
        action->initWithFlipY(y);
        return true;
    });
}

bool CCFlipY::initWithFlipY(bool y) {
    m_bFlipY = y;
    return true;
}

CCObject* CCFlipY::copyWithZone(CCZone* zone) {
    CCFlipY* copy = ccCopyTarget<CCFlipY>(zone);
    CCZone own(copy);
    CCActionInstant::copyWithZone(&own);
    copy->initWithFlipY(m_bFlipY);
    return copy;
}

void CCFlipY::update(float) {
    if (auto* sprite = dynamic_cast<CCSprite*>(m_pTarget.get()))
        sprite->setFlipY(m_bFlipY);
}

CCFiniteTimeAction* CCFlipY::reverse() { return CCFlipY::create(!m_bFlipY); }

}  // namespace tessera
