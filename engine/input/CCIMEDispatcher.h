#pragma once

#include <vector>

#include "engine/base/CCRefPtr.h"
#include "engine/input/CCIMEDelegate.h"

namespace tessera {

// Routes keyboard text from the platform view to the one attached delegate, and keyboard notifications to
// every registered delegate. One instance for the process; main thread only. Delegates are not owned.
class CCIMEDispatcher {
public:
    static CCIMEDispatcher* sharedDispatcher();

    // Null or an already registered delegate is ignored; new ones go to the front (newest first).
    void addDelegate(CCIMEDelegate* delegate);
    // Forgets the delegate; when it was attached nothing is attached afterwards (no notification).
    void removeDelegate(CCIMEDelegate* delegate);

    // True when the delegate became (or replaced the previous) attached delegate; both sides must agree.
    bool attachDelegateWithIME(CCIMEDelegate* delegate);
    // True when the attached delegate agreed to leave.
    bool detachDelegateWithIME(CCIMEDelegate* delegate);

    // text: length bytes of UTF-8. Dropped when null, empty or nobody is attached.
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();

    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

private:
    CCIMEDispatcher() = default;
    bool isRegistered(CCIMEDelegate* delegate) const;
    void notifyAll(void (CCIMEDelegate::*operation)(CCIMEKeyboardNotificationInfo&),
                   CCIMEKeyboardNotificationInfo& info);

    std::vector<CCIMEDelegate*> m_delegates;  // newest first
    CCWeakDelegate<CCIMEDelegate> m_attached;
    // One list per keyboard notification being delivered (nested when a callback notifies again): the
    // delegates removed since that delivery began.
    std::vector<std::vector<CCIMEDelegate*>*> m_walks;
};

}  // namespace tessera
