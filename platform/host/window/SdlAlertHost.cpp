/*
 * Queues alerts after the base class has recorded them, and pump shows each queued alert as a
 * one-button information box over the current window.
 */
#include "platform/host/window/SdlAlertHost.h"

#include "engine/base/CCLog.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

void SdlAlertHost::show(const Alert& alert) {
    RecordingAlertHost::show(alert);
    m_pending.push_back(alert);
}

void SdlAlertHost::pump() {
    std::vector<Alert> now;
    // The queue is emptied before the library is checked, so without the library the alerts exist
    // only in the base class's record.
    now.swap(m_pending);
    const SdlFunctions* f = now.empty() ? nullptr : sdl();
    if (!f)
        return;
    for (const Alert& a : now) {
        SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, a.button.c_str()};
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = f->GL_GetCurrentWindow();
        box.title = a.hasTitle ? a.title.c_str() : "";
        box.message = a.hasMessage ? a.message.c_str() : "";
        box.numbuttons = 1;
        box.buttons = &button;
        int pressed = 0;
        // A failed box is logged and the remaining alerts are still shown.
        if (f->ShowMessageBox(&box, &pressed) != 0)
            CCLog("alert: the window cannot show it: %s", f->GetError());
    }
}

}  // namespace tessera::host
