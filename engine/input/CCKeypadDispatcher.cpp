#include "engine/input/CCKeypadDispatcher.h"

namespace tessera {

CCKeypadDispatcher::CCKeypadDispatcher() : m_pDelegates(CCArray::create()) {}

CCKeypadDispatcher::~CCKeypadDispatcher() = default;

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
    if (!delegate)
        return;
    if (m_bLocked) {
        m_handlersToAdd.emplace_back(delegate);
        m_bToAdd = true;
    } else {
        forceAddDelegate(delegate);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
    if (!delegate)
        return;
    if (m_bLocked) {
        m_handlersToRemove.push_back(delegate);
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
    // A receiver may replace the director's dispatcher.
    CCRefPtr<CCKeypadDispatcher> keepAlive(this);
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
        for (CCKeypadDelegate* delegate : m_handlersToRemove)
            forceRemoveDelegate(delegate);
        m_handlersToRemove.clear();
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (CCKeypadDelegate* delegate : m_handlersToAdd)
            if (delegate)
                forceAddDelegate(delegate);
        m_handlersToAdd.clear();
    }
    return true;
}

}  // namespace tessera
