#pragma once

#include <cstdarg>

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;

// Two actions one after the other; longer sequences are chains of pairs built left to right. Each inner
// action is started when time first enters its part and is driven through update() only.
class CCSequence : public CCActionInterval {
public:
    CCSequence() : m_fSplit(0.0f), m_last(-1) {}

    // Both actions retained; autoreleased. Null when either is null.
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    // A null-terminated list. Null when the first action is null; a lone action is padded with ExtraAction.
    static CCSequence* create(CCFiniteTimeAction* action1, ...);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* action1, va_list args);
    // Null for an empty array or one holding anything but finite-time actions.
    static CCSequence* create(CCArray* actions);

    bool initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;
    // The reverses of both parts in the opposite order; null when a part has no reverse.
    CCSequence* reverse() override;

    CCFiniteTimeAction* getAction(int index) const { return m_pActions[index]; }

protected:
    CCRefPtr<CCFiniteTimeAction> m_pActions[2];
    float m_fSplit;
    int m_last;
};

}  // namespace tessera
