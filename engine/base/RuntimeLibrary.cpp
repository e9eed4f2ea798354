/*
 * Opens the library once and writes each named symbol's address into its slot. If any symbol is
 * missing, every slot is cleared and the handle is closed, so callers see all slots filled or
 * none.
 */
#include "engine/base/RuntimeLibrary.h"

#include <dlfcn.h>

#include "engine/base/CCLog.h"

namespace tessera {

bool RuntimeLibrary::load() {
    // call_once makes threads that arrive during the first open wait for it to finish, so m_loaded
    // is read only after open has returned.
    std::call_once(m_once, [this] { open(); });
    return m_loaded;
}

void RuntimeLibrary::open() {
    m_handle = dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = "cannot load " + m_fileName + ": " + (why ? why : "unknown reason");
        CCLog("%s: %s", m_tag.c_str(), m_error.c_str());
        return;
    }
    for (const Symbol& symbol : m_symbols) {
        *symbol.slot = dlsym(m_handle, symbol.name);
        if (*symbol.slot)
            continue;
        m_error = m_fileName + " has no " + symbol.name;
        CCLog("%s: %s", m_tag.c_str(), m_error.c_str());
        // Slots filled by symbols found earlier in the list are cleared too, which keeps the
        // all-or-none rule.
        for (const Symbol& s : m_symbols)
            *s.slot = nullptr;
        dlclose(m_handle);
        m_handle = nullptr;
        return;
    }
    m_loaded = true;
}

}  // namespace tessera
