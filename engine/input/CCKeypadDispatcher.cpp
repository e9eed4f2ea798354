#include "engine/input/CCKeypadDispatcher.h"

namespace tessera {

CCKeypadDispatcher::CCKeypadDispatcher()
    : m_pDelegates(CCArray::create()), m_pHandlersToAdd(ccCArrayNew(8)), m_pHandlersToRemove(ccCArrayNew(8)) {
    m_pDelegates->retain();
}

CCKeypadDispatcher::~CCKeypadDispatcher() {
    CC_SAFE_RELEASE(m_pDelegates);
    ccCArrayFree(m_pHandlersToAdd);
    ccCArrayFree(m_pHandlersToRemove);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
    if (!delegate)
        return;
    if (m_bLocked) {
        ccCArrayAppendValue(m_pHandlersToAdd, delegate);
        m_bToAdd = true;
    } else {
        forceAddDelegate(delegate);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
    if (!delegate)
        return;
    if (m_bLocked) {
        ccCArrayAppendValue(m_pHandlersToRemove, delegate);
        m_bToRemove = true;
    } else {
        forceRemoveDelegate(delegate);
    }
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* delegate) {
    if (CCKeypadHandler* handler = CCKeypadHandler::handlerWithDelegate(delegate))
        m_pDelegates->addObject(handler);
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* delegate) {
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        auto* handler = static_cast<CCKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler->getDelegate() == delegate) {
            m_pDelegates->removeObjectAtIndex(i);
            return;
        }
    }
}

bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType msgType) {
    if (m_pDelegates->count() == 0)
        return false;
    // Rule of the walk: while locked, additions and removals are queued and applied once it ends, so the
    // handlers walked (and the receivers they retain) stay alive and in place for the whole walk.
    // A nested dispatch from inside a receiver sees the same lock and leaves the queues to the outer one.
    bool outer = !m_bLocked;
    m_bLocked = true;
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        auto* handler = static_cast<CCKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        CCKeypadDelegate* delegate = handler->getDelegate();
        if (msgType == kTypeBackClicked)
            delegate->keyBackClicked();
        else if (msgType == kTypeMenuClicked)
            delegate->keyMenuClicked();
    }
    if (!outer)
        return true;
    m_bLocked = false;
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->count; ++i)
            forceRemoveDelegate(static_cast<CCKeypadDelegate*>(m_pHandlersToRemove->items[i]));
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->count; ++i)
            forceAddDelegate(static_cast<CCKeypadDelegate*>(m_pHandlersToAdd->items[i]));
        ccCArrayRemoveAllValues(m_pHandlersToAdd);
    }
    return true;
}

}  // namespace tessera
