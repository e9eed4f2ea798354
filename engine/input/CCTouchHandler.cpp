/*
 * Builds the dispatcher's handler records: the base init stores the receiver, its CCObject side
 * (kept for the handler's life) and its priority, and each factory makes, initialises and
 * autoreleases a standard or targeted handler through ccCreate. The targeted init runs the base
 * init first, then adds an empty set of claimed touches and its swallow flag.
 */
#include "engine/input/CCTouchHandler.h"

#include "engine/base/CCSet.h"
#include "engine/input/CCTouchDelegate.h"

namespace tessera {

CCTouchHandler::CCTouchHandler() = default;

CCTouchHandler::~CCTouchHandler() = default;

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority) {
    // Holding is by assignment, so re-initialising releases the earlier delegate.
    m_pDelegateObject = dynamic_cast<CCObject*>(delegate);
    m_pDelegate = delegate;
    m_nPriority = priority;
    // Every init resets the enabled selectors to zero, so a re-initialised handler starts with
    // none.
    m_nEnabledSelectors = 0;
    return true;
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority) {
    return ccCreate<CCStandardTouchHandler>(
        [&](CCStandardTouchHandler* handler) { return handler->initWithDelegate(delegate, priority); });
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority) {
    CCTouchHandler::initWithDelegate(delegate, priority);
    return true;
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* delegate, int priority,
                                                                    bool swallowsTouches) {
    return ccCreate<CCTargetedTouchHandler>([&](CCTargetedTouchHandler* handler) {
        return handler->initWithDelegate(delegate, priority, swallowsTouches);
    });
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches) {
    CCTouchHandler::initWithDelegate(delegate, priority);
    // A fresh empty set on each init, so claims from an earlier init are not kept.
    m_pClaimedTouches.adopt(new CCSet());
    m_bSwallowsTouches = swallowsTouches;
    return true;
}

CCTargetedTouchHandler::~CCTargetedTouchHandler() = default;

}  // namespace tessera
