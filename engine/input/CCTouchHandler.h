#pragma once

#include "engine/base/CCRefPtr.h"

namespace tessera {

class CCSet;
class CCTouchDelegate;

// The touch dispatcher's record of one receiver. Keeps the receiver's CCObject alive (retained) while it
// lives; a receiver that is not a CCObject must unregister before it goes.
class CCTouchHandler : public CCObject {
public:
    ~CCTouchHandler() override;

    virtual bool initWithDelegate(CCTouchDelegate* delegate, int priority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    // Lower values are served first.
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }

protected:
    CCTouchHandler();

    CCWeakDelegate<CCTouchDelegate> m_pDelegate;
    // What keeps the receiver alive while it is registered.
    CCRefPtr<CCObject> m_pDelegateObject;
    int m_nPriority = 0;
    int m_nEnabledSelectors = 0;
};

// Receives whole sets of touches.
class CCStandardTouchHandler : public CCTouchHandler {
public:
    // New, initialised, autoreleased.
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* delegate, int priority);

    bool initWithDelegate(CCTouchDelegate* delegate, int priority) override;
};

// Receives one touch at a time; keeps the touches it claimed at began until they end or are cancelled.
class CCTargetedTouchHandler : public CCTouchHandler {
public:
    ~CCTargetedTouchHandler() override;

    // New, initialised, autoreleased.
    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches);

    bool initWithDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
    using CCTouchHandler::initWithDelegate;

    // A claimed touch is not offered to handlers after this one.
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    // Owned by the handler.
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    CCRefPtr<CCSet> m_pClaimedTouches;
};

}  // namespace tessera
