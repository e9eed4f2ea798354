/*
 * Ties a delegate's registration with the shared dispatcher to its lifetime, from construction to
 * destruction, and forwards attach and detach requests there, returning the dispatcher's answer.
 */
#include "engine/input/CCIMEDelegate.h"

#include "engine/input/CCIMEDispatcher.h"

namespace tessera {

CCIMEDelegate::CCIMEDelegate() { CCIMEDispatcher::sharedDispatcher()->addDelegate(this); }

CCIMEDelegate::~CCIMEDelegate() { CCIMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool CCIMEDelegate::attachWithIME() {
    return CCIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME() {
    return CCIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

}  // namespace tessera
