#pragma once

#include "engine/base/CCRefPtr.h"

namespace tessera {

// Receiver of the device's back and menu keys. Every receiver is also a CCObject (the layers are).
class CCKeypadDelegate {
public:
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

// One registration of a keypad receiver; retains the receiver's CCObject while it lives.
class CCKeypadHandler : public CCObject {
public:
    // Autoreleased; null when initialisation fails.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* delegate);

    virtual bool initWithDelegate(CCKeypadDelegate* delegate);
    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }

private:
    CCWeakDelegate<CCKeypadDelegate> m_pDelegate;
    // What keeps the receiver alive while it is registered.
    CCRefPtr<CCObject> m_pDelegateObject;
};

}  // namespace tessera
