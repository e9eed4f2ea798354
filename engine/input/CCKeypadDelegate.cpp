#include "engine/input/CCKeypadDelegate.h"

namespace tessera {

CCKeypadHandler::~CCKeypadHandler() {
    if (m_pDelegate)
        CC_SAFE_RELEASE(dynamic_cast<CCObject*>(m_pDelegate));
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* delegate) {
    CCKeypadHandler* handler = new CCKeypadHandler();
    if (handler->initWithDelegate(delegate)) {
        handler->autorelease();
        return handler;
    }
    handler->release();
    return nullptr;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* delegate) {
    m_pDelegate = delegate;
    if (delegate)
        CC_SAFE_RETAIN(dynamic_cast<CCObject*>(delegate));
    return true;
}

}  // namespace tessera
