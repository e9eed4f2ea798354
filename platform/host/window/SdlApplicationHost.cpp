/*
 * Pairs the base class's recorded pasteboard with the desktop clipboard: writes go to both, and
 * reads prefer the clipboard.
 */
#include "platform/host/window/SdlApplicationHost.h"

#include "engine/base/CCLog.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

void SdlApplicationHost::setPasteboard(const std::string& text) {
    RecordingApplicationHost::setPasteboard(text);
    const SdlFunctions* f = sdl();
    if (f && f->SetClipboardText(text.c_str()) != 0)
        CCLog("pasteboard: the clipboard refused the text: %s", f->GetError());
}

std::string SdlApplicationHost::pasteboard() const {
    const SdlFunctions* f = sdl();
    // Falls back to the recorded text when the library is missing or the clipboard holds no text;
    // SDL's copy is freed once it has been copied.
    if (!f || !f->HasClipboardText())
        return m_pasteboard;
    char* text = f->GetClipboardText();
    std::string out = text ? text : "";
    f->free(text);
    return out;
}

}  // namespace tessera::host
