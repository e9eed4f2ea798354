/*
 * Loads libcurl at run time and fills a table of its entry points, once per process. curlLibrary
 * runs load under std::call_once, so the first caller pays for dlopen, every dlsym lookup and
 * curl_global_init while concurrent callers wait. It returns the table only when every step
 * succeeded; otherwise it returns null for the rest of the process. The library file name can be
 * replaced for tests, but only a change made before the first curlLibrary call takes effect,
 * because load never runs again.
 */
#include "platform/host/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/base/CCLog.h"

namespace tessera::host {

namespace {

// A function-local static, so the name exists on first use, before either the test override or
// load reads it.
std::string& libraryFile() {
    static std::string file = "libcurl.so.4";
    return file;
}

template <typename Function>
bool resolve(void* library, const char* name, Function& slot) {
    // On a missing symbol the slot is left untouched; the caller then treats the whole table as
    // unusable.
    void* symbol = dlsym(library, name);
    if (!symbol) {
        CCLog("HTTP client unavailable: %s has no %s; requests fail", libraryFile().c_str(), name);
        return false;
    }
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

bool load(CurlLibrary& curl) {
    // Local: curl's symbols and those of its TLS library stay out of the global scope of later loads.
    void* library = dlopen(libraryFile().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        CCLog("HTTP client unavailable: %s could not be loaded (%s); requests fail", libraryFile().c_str(),
              why ? why : "no reason given");
        return false;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    // The && chain stops at the first missing symbol, so one log line names it and later slots
    // stay unset; the table is then never published, because ready stays null.
    bool found = resolve(library, "curl_global_init", globalInit) &&
                 resolve(library, "curl_easy_init", curl.easy_init) &&
                 resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                 resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                 resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                 resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
                 resolve(library, "curl_multi_init", curl.multi_init) &&
                 resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                 resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                 resolve(library, "curl_multi_perform", curl.multi_perform) &&
                 resolve(library, "curl_multi_poll", curl.multi_poll) &&
                 resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
                 resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
                 resolve(library, "curl_slist_append", curl.slist_append) &&
                 resolve(library, "curl_slist_free_all", curl.slist_free_all);
    if (!found)
        return false;  // the library stays loaded: closing it could run its destructors half set up
    // curl_global_init runs only after every lookup succeeded, and its pointer is kept local
    // rather than in the table.
    const CURLcode initialised = globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        CCLog("HTTP client unavailable: %s failed to initialise (code %d); requests fail",
              libraryFile().c_str(), static_cast<int>(initialised));
        return false;
    }
    return true;
}

std::once_flag loaded;
CurlLibrary table;
const CurlLibrary* ready = nullptr;

}  // namespace

const CurlLibrary* curlLibrary() {
    std::call_once(loaded, [] {
        if (load(table))
            ready = &table;
    });
    return ready;
}

void setCurlLibraryFileForTesting(const char* file) { libraryFile() = file; }

}  // namespace tessera::host
