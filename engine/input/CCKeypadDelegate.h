#pragma once

#include "engine/base/CCObject.h"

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
    ~CCKeypadHandler() override;

    // Autoreleased; null when initialisation fails.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* delegate);

    virtual bool initWithDelegate(CCKeypadDelegate* delegate);
    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }

private:
    CCKeypadDelegate* m_pDelegate = nullptr;
};

}  // namespace tessera
