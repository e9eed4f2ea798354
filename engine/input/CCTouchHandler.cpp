#include "engine/input/CCTouchHandler.h"

#include "engine/base/CCSet.h"
#include "engine/input/CCTouchDelegate.h"

namespace tessera {

namespace {
CCObject* objectOf(CCTouchDelegate* delegate) { return dynamic_cast<CCObject*>(delegate); }
}  // namespace

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority) {
    // Re-initialising must not leak the reference taken for an earlier delegate.
    if (delegate != m_pDelegate) {
        CC_SAFE_RETAIN(objectOf(delegate));
        if (m_pDelegate)
            CC_SAFE_RELEASE(objectOf(m_pDelegate));
    }
    m_pDelegate = delegate;
    m_nPriority = priority;
    m_nEnabledSelectors = 0;
    return true;
}

CCTouchHandler::~CCTouchHandler() {
    if (m_pDelegate)
        CC_SAFE_RELEASE(objectOf(m_pDelegate));
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority) {
    auto* handler = new CCStandardTouchHandler();
    handler->initWithDelegate(delegate, priority);
    handler->autorelease();
    return handler;
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority) {
    CCTouchHandler::initWithDelegate(delegate, priority);
    return true;
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority,
                                                                    bool swallowsTouches) {
    auto* handler = new CCTargetedTouchHandler();
    handler->initWithDelegate(delegate, priority, swallowsTouches);
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches) {
    CCTouchHandler::initWithDelegate(delegate, priority);
    CC_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new CCSet();
    m_bSwallowsTouches = swallowsTouches;
    return true;
}

CCTargetedTouchHandler::~CCTargetedTouchHandler() { CC_SAFE_RELEASE(m_pClaimedTouches); }

}  // namespace tessera
