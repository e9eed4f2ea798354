#pragma once

#include <string>

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Implemented by targets whose named float properties tween actions animate.
class CCActionTweenDelegate {
public:
    virtual ~CCActionTweenDelegate() {}
    virtual void updateTweenAction(float value, const char* key) = 0;
};

// Animates the float property `key` of a target that is a CCActionTweenDelegate from `from` to `to`; on any
// other target it runs its duration without effect.
class CCActionTween : public CCActionInterval {
public:
    CCActionTween() = default;
    ~CCActionTween() override;

    // The key is copied. Autoreleased; null when the interval initialiser fails.
    static CCActionTween* create(float duration, const char* key, float from, float to);
    bool initWithDuration(float duration, const char* key, float from, float to);

    const std::string& getKey() const { return m_strKey; }

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    // Runs from `to` back to `from`.
    CCFiniteTimeAction* reverse() override;

protected:
    std::string m_strKey;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    float m_fDelta = 0.0f;
};

}  // namespace tessera
