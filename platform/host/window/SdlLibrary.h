#pragma once

#include <SDL.h>

#include <string>
#include <utility>

#include "engine/base/RuntimeLibrary.h"

namespace tessera::host {

// The SDL2 functions the window back-end calls, each named as in SDL without its "SDL_" prefix.
// clang-format off
#define TESSERA_SDL_FUNCTIONS(X) \
    X(InitSubSystem) \
    X(QuitSubSystem) \
    X(GetError) \
    X(SetHint) \
    X(free) \
    X(CreateWindow) \
    X(DestroyWindow) \
    X(SetWindowSize) \
    X(GetWindowID) \
    X(GetWindowTitle) \
    X(SetWindowTitle) \
    X(GetCurrentDisplayMode) \
    X(GL_SetAttribute) \
    X(GL_CreateContext) \
    X(GL_DeleteContext) \
    X(GL_MakeCurrent) \
    X(GL_SetSwapInterval) \
    X(GL_GetDrawableSize) \
    X(GL_GetProcAddress) \
    X(GL_SwapWindow) \
    X(GL_GetCurrentWindow) \
    X(PollEvent) \
    X(PushEvent) \
    X(StartTextInput) \
    X(StopTextInput) \
    X(SetTextInputRect) \
    X(ShowMessageBox) \
    X(SetClipboardText) \
    X(GetClipboardText) \
    X(HasClipboardText)
// clang-format on

struct SdlFunctions {
#define TESSERA_SDL_POINTER(name) decltype(&SDL_##name) name = nullptr;
    TESSERA_SDL_FUNCTIONS(TESSERA_SDL_POINTER)
#undef TESSERA_SDL_POINTER
};

// SDL2 opened at run time, so a run that never opens a window never loads it (nor the display, sound and
// session libraries it needs). The library is opened on the first call of functions(), from any thread, once.
class SdlLibrary {
public:
    static constexpr const char* kFileName = "libSDL2-2.0.so.0";

    explicit SdlLibrary(std::string fileName);
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    // Every function of the list, or null when the library or one of its functions is missing: then one log
    // line names it ("window: ..."), and error() says the same.
    const SdlFunctions* functions() { return m_table.functions(); }
    // Why functions() answered null; empty before the first call and after a load that worked.
    const std::string& error() const { return m_table.error(); }

    // The one the window back-end uses, opened by its usual file name.
    static SdlLibrary& process();

private:
    RuntimeTable<SdlFunctions> m_table;
};

// SdlLibrary::process().functions(): null when SDL2 cannot be used.
inline const SdlFunctions* sdl() { return SdlLibrary::process().functions(); }

}  // namespace tessera::host
