#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Skews the target to angles (degrees). The start skew X is reduced into (-180, 180), Y into (-360, 360),
// and each change is brought into [-180, 180].
class CCSkewTo : public CCActionInterval {
public:
    static CCSkewTo* create(float t, float sx, float sy);
    virtual bool initWithDuration(float t, float sx, float sy);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

protected:
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Skews the target by angles (degrees) from its reduced start skew.
class CCSkewBy : public CCSkewTo {
public:
    static CCSkewBy* create(float t, float deltaSkewX, float deltaSkewY);
    // Sets the amounts and (until the first start) the end skews.
    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY) override;

    // Keeps the amounts it was created with, also after it ran.
    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    CCFiniteTimeAction* reverse() override;
};

}  // namespace tessera
