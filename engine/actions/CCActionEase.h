#pragma once

#include "engine/actions/CCActionInterval.h"

namespace tessera {

// Plays an inner interval action on the same target with its time remapped by a curve f(t). The inner
// action is driven through startWithTarget, update and stop only; its own elapsed time never advances.
class CCActionEase : public CCActionInterval {
public:
    CCActionEase() : m_pInner(nullptr) {}
    ~CCActionEase() override;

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
    template <typename T> static T* makeEase(CCActionInterval* action) {
        T* ease = new T();
        if (!ease->initWithAction(action)) {
            ease->release();
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }
    // The inner action's reverse as an interval action, or null.
    CCActionInterval* innerReverse();

    CCActionInterval* m_pInner;
};

}  // namespace tessera
