#include "platform/host/SdlLibrary.h"

#include <dlfcn.h>

#include "engine/base/CCLog.h"

namespace tessera::host {

SdlLibrary::~SdlLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

const SdlFunctions* SdlLibrary::functions() {
    std::call_once(m_once, [this] { load(); });
    return m_loaded ? &m_functions : nullptr;
}

void SdlLibrary::load() {
    // Local: SDL's symbols stay out of the global scope, where a later library could bind to them by accident.
    m_handle = dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = "cannot load " + m_fileName + ": " + (why ? why : "unknown reason");
        CCLog("window: %s", m_error.c_str());
        return;
    }
    const char* missing = nullptr;
#define TESSERA_SDL_RESOLVE(name)                                                                                   \
    if (!missing) {                                                                                                 \
        m_functions.name = reinterpret_cast<decltype(m_functions.name)>(dlsym(m_handle, "SDL_" #name));           \
        if (!m_functions.name)                                                                                      \
            missing = "SDL_" #name;                                                                                 \
    }
    TESSERA_SDL_FUNCTIONS(TESSERA_SDL_RESOLVE)
#undef TESSERA_SDL_RESOLVE
    if (missing) {
        m_error = m_fileName + " has no " + missing;
        CCLog("window: %s", m_error.c_str());
        m_functions = SdlFunctions();
        dlclose(m_handle);
        m_handle = nullptr;
        return;
    }
    m_loaded = true;
}

SdlLibrary& SdlLibrary::process() {
    // Never destroyed: windows and SDL's own threads may still use it while the process exits.
    static SdlLibrary* library = new SdlLibrary(kFileName);
    return *library;
}

}  // namespace tessera::host
