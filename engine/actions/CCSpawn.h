#pragma once

#include <cstdarg>

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCArray;

// Two actions at the same time; more are chains of pairs built left to right. The shorter part is padded
// with a delay so both end together.
class CCSpawn : public CCActionInterval {
public:
    CCSpawn() = default;

    // Autoreleased; null when either action is null.
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    // A null-terminated list; null when the first is null; a lone action is padded with ExtraAction.
    static CCSpawn* create(CCFiniteTimeAction* action1, ...);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* action1, va_list args);
    // Null for an empty array or one holding anything but finite-time actions.
    static CCSpawn* create(CCArray* actions);

    bool initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;
    // Null when a part has no reverse.
    CCSpawn* reverse() override;

    CCFiniteTimeAction* getOne() const { return m_pOne; }
    CCFiniteTimeAction* getTwo() const { return m_pTwo; }

protected:
    CCRefPtr<CCFiniteTimeAction> m_pOne;
    CCRefPtr<CCFiniteTimeAction> m_pTwo;
};

}  // namespace tessera
