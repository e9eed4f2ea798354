/*
 * Builds autoreleased keypad handlers that remember the receiver and retain it through its
 * CCObject side, found by dynamic_cast; initialisation always succeeds.
 */
#include "engine/input/CCKeypadDelegate.h"

#include "engine/base/CCRefPtr.h"

namespace tessera {

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* delegate) {
    return ccCreate<CCKeypadHandler>(
        [&](CCKeypadHandler* handler) { return handler->initWithDelegate(delegate); });
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* delegate) {
    m_pDelegateObject = dynamic_cast<CCObject*>(delegate);
    m_pDelegate = delegate;
    return true;
}

}  // namespace tessera
