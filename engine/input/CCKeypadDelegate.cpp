#include "engine/input/CCKeypadDelegate.h"

#include "engine/base/CCRefPtr.h"

namespace tessera {

CCKeypadHandler::~CCKeypadHandler() {
    if (m_pDelegate)
        CC_SAFE_RELEASE(dynamic_cast<CCObject*>(m_pDelegate));
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* delegate) {
    return ccCreate<CCKeypadHandler>(
        [&](CCKeypadHandler* handler) { return handler->initWithDelegate(delegate); });
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* delegate) {
    m_pDelegate = delegate;
    if (delegate)
        CC_SAFE_RETAIN(dynamic_cast<CCObject*>(delegate));
    return true;
}

}  // namespace tessera
