#pragma once

#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCRefPtr.h"
#include "engine/input/CCKeypadDelegate.h"
#include "engine/CCScriptSupport.h"

namespace tessera {

// The keys the dispatcher can deliver (ccKeypadMSGType) are declared with the script engine protocol.

// The registered keypad receivers, in the order added; owned by the director. Each registration holds a
// handler that retains the receiver. Changes made while a dispatch runs wait until it ends.
class CCKeypadDispatcher : public CCObject {
public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // Null is ignored. Adding the same receiver twice registers it twice.
    void addDelegate(CCKeypadDelegate* delegate);
    // Removes the first registration of the receiver; null or unknown receivers are ignored.
    void removeDelegate(CCKeypadDelegate* delegate);
    void forceAddDelegate(CCKeypadDelegate* delegate);
    void forceRemoveDelegate(CCKeypadDelegate* delegate);

    // Calls keyBackClicked (kTypeBackClicked) or keyMenuClicked (kTypeMenuClicked) on every receiver in
    // registration order; false when none is registered. Receivers may add and remove receivers (themselves
    // included) from inside the call.
    bool dispatchKeypadMSG(ccKeypadMSGType msgType);

    unsigned int handlerCount() const { return m_pDelegates->count(); }

protected:
    CCRefPtr<CCArray> m_pDelegates;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    // Receivers added during a walk are not held yet: one freed before the walk ends is not registered.
    std::vector<CCWeakDelegate<CCKeypadDelegate>> m_handlersToAdd;
    // Compared by address only.
    std::vector<CCKeypadDelegate*> m_handlersToRemove;
};

}  // namespace tessera
