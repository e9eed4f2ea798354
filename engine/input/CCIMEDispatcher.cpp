/*
 * Keeps the process-wide list of input-method delegates, the one attached delegate, and a stack of
 * removal lists, one per keyboard notification being delivered. addDelegate and removeDelegate
 * edit the list. attachDelegateWithIME asks both the current and the new delegate for consent,
 * then calls didDetachWithIME on the old one before didAttachWithIME on the new one. Text and
 * delete go only to the attached delegate. Keyboard notifications walk a snapshot of all delegates
 * through notifyAll, which skips any delegate that removeDelegate reports while the walk runs.
 */
#include "engine/input/CCIMEDispatcher.h"

#include <algorithm>

namespace tessera {

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher() {
    static CCIMEDispatcher instance;
    return &instance;
}

bool CCIMEDispatcher::isRegistered(CCIMEDelegate* delegate) const {
    return delegate && std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* delegate) {
    if (!delegate || isRegistered(delegate))
        return;
    // Inserting at the front keeps the newest registration first, and keyboard notifications
    // follow that order.
    m_delegates.insert(m_delegates.begin(), delegate);
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* delegate) {
    if (!isRegistered(delegate))
        return;
    if (m_attached == delegate)
        m_attached = nullptr;
    // Every walk still running, nested ones included, records the removal, so none of them calls
    // this delegate afterwards.
    for (std::vector<CCIMEDelegate*>* removed : m_walks)
        removed->push_back(delegate);
    m_delegates.erase(std::find(m_delegates.begin(), m_delegates.end(), delegate));
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* delegate) {
    if (!isRegistered(delegate))
        return false;
    if (m_attached) {
        if (!m_attached->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        CCIMEDelegate* old = m_attached;
        // Cleared before the callback runs, so the old delegate already sees nothing attached, and
        // a re-entrant detach from inside it finds nothing to detach.
        m_attached = nullptr;
        old->didDetachWithIME();
        // The old delegate's callback may have unregistered the new one (for example by destroying it).
        if (!isRegistered(delegate))
            return false;
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    m_attached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* delegate) {
    if (!delegate || delegate != m_attached || !delegate->canDetachWithIME())
        return false;
    m_attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* text, int length) {
    if (!text || length < 1 || !m_attached)
        return;
    m_attached->insertText(text, length);
}

void CCIMEDispatcher::dispatchDeleteBackward() {
    if (m_attached)
        m_attached->deleteBackward();
}

void CCIMEDispatcher::notifyAll(void (CCIMEDelegate::*operation)(CCIMEKeyboardNotificationInfo&),
                                CCIMEKeyboardNotificationInfo& info) {
    // A delegate may register or destroy delegates from its callback: walk a snapshot and skip every delegate
    // removed during the walk (by address, so a new delegate built where a destroyed one lived is skipped
    // too); delegates added meanwhile hear the next notification.
    const std::vector<CCIMEDelegate*> snapshot = m_delegates;
    std::vector<CCIMEDelegate*> removed;
    // The Pop guard takes this walk's list off m_walks on every exit from the function, an
    // exception from a callback included, so m_walks never keeps the address of this dead local.
    m_walks.push_back(&removed);
    struct Pop {
        std::vector<std::vector<CCIMEDelegate*>*>& walks;
        ~Pop() { walks.pop_back(); }
    } pop{m_walks};
    for (CCIMEDelegate* delegate : snapshot) {
        if (std::find(removed.begin(), removed.end(), delegate) == removed.end())
            (delegate->*operation)(info);
    }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info) {
    notifyAll(&CCIMEDelegate::keyboardWillShow, info);
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info) {
    notifyAll(&CCIMEDelegate::keyboardDidShow, info);
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info) {
    notifyAll(&CCIMEDelegate::keyboardWillHide, info);
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info) {
    notifyAll(&CCIMEDelegate::keyboardDidHide, info);
}

}  // namespace tessera
