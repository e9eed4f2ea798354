#pragma once

#include "engine/base/CCGeometry.h"

namespace tessera {

// What the platform view reports with a keyboard notification. Frames are in the platform view's points.
struct CCIMEKeyboardNotificationInfo {
    CCRect begin;
    CCRect end;
    float duration = 0.0f;  // seconds
};

// A receiver of keyboard text. Registers with the input-method dispatcher for its whole life (constructor to
// destructor); only the attached delegate gets text, every registered one gets keyboard notifications.
class CCIMEDelegate {
public:
    virtual ~CCIMEDelegate();

    // Ask the dispatcher to make this the attached delegate, or to detach it; true when it happened.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

    // Consulted by the dispatcher before it attaches or detaches; the base answers no.
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    // text points at length bytes of UTF-8, not necessarily zero-terminated.
    virtual void insertText(const char* text, int length) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) {}

protected:
    CCIMEDelegate();
};

}  // namespace tessera
