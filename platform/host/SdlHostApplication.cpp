/*
 * Mirrors the pasteboard into the desktop clipboard through SDL, while keeping the copy recorded
 * by the base class.
 */
#include "platform/host/SdlHostApplication.h"

#include <SDL.h>

#include "engine/base/CCLog.h"

namespace tessera::host {

void SdlHostApplication::setPasteboard(const std::string& text) {
    RecordingHostApplication::setPasteboard(text);
    if (SDL_SetClipboardText(text.c_str()) != 0)
        CCLog("pasteboard: the clipboard refused the text: %s", SDL_GetError());
}

std::string SdlHostApplication::pasteboard() const {
    // With no clipboard text, the recorded copy answers; otherwise SDL's string is copied out and
    // then released with SDL_free.
    if (!SDL_HasClipboardText())
        return m_pasteboard;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace tessera::host
