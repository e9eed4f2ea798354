#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCRefPtr.h"

namespace tessera {

// Plays an inner interval action on the same target with its time remapped by a curve f(t). The inner
// action is driven through startWithTarget, update and stop only; its own elapsed time never advances.
class CCActionEase : public CCActionInterval {
public:
    CCActionEase() = default;

    // The inner action is retained. Autoreleased; null for a null action.
    static CCActionEase* create(CCActionInterval* action);
    // Takes over the inner action's duration; false for a null action.
    bool initWithAction(CCActionInterval* action);

    CCObject* copyWithZone(CCZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float time) override;
    // Wraps the inner action's reverse; null when it has none.
    CCActionInterval* reverse() override;

    virtual CCActionInterval* getInnerAction();

protected:
    // Builds an easing action of class T around `action`: autoreleased, or null when init fails.
    template <typename T>
    static T* makeEase(CCActionInterval* action) {
        return ccCreate<T>([&](T* ease) { return ease->initWithAction(action); });
    }
    // The inner action's reverse as an interval action, or null.
    CCActionInterval* innerReverse();

    CCRefPtr<CCActionInterval> m_pInner;
};

}  // namespace tessera
