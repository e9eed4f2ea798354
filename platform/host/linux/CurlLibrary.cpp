/*
 * Loads libcurl at run time on the first curlLibrary() call, resolves its functions into one
 * shared table and runs curl's global initialisation, all inside std::call_once so threads racing
 * on the first call share a single attempt. The table is handed out only when the library, every
 * symbol and the initialisation succeeded; otherwise the result stays null for the rest of the
 * process.
 */
#include "platform/host/linux/CurlLibrary.h"

#include <mutex>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/RuntimeLibrary.h"

namespace tessera::host {

namespace {

// A function-local static, so setCurlLibraryFileForTesting can replace the name before the first
// curlLibrary() call reads it.
std::string& libraryFile() {
    static std::string file = "libcurl.so.4";
    return file;
}

// curl_global_init goes into a local rather than the table because it is called once here and
// never again. On false the table may be partly filled, but curlLibrary then never hands it out.
bool load(CurlLibrary& curl) {
    decltype(&curl_global_init) globalInit = nullptr;
    auto symbol = [](const char* name, auto& slot) {
        return RuntimeLibrary::Symbol{name, reinterpret_cast<void**>(&slot)};
    };
    // Its slots include the local globalInit, so it lives no longer than this call; a loaded library stays
    // open after its loader is gone.
    RuntimeLibrary library(
        libraryFile(), "HTTP client unavailable",
        {symbol("curl_global_init", globalInit), symbol("curl_easy_init", curl.easy_init),
         symbol("curl_easy_setopt", curl.easy_setopt), symbol("curl_easy_getinfo", curl.easy_getinfo),
         symbol("curl_easy_cleanup", curl.easy_cleanup), symbol("curl_easy_strerror", curl.easy_strerror),
         symbol("curl_multi_init", curl.multi_init), symbol("curl_multi_add_handle", curl.multi_add_handle),
         symbol("curl_multi_remove_handle", curl.multi_remove_handle),
         symbol("curl_multi_perform", curl.multi_perform), symbol("curl_multi_poll", curl.multi_poll),
         symbol("curl_multi_info_read", curl.multi_info_read),
         symbol("curl_multi_cleanup", curl.multi_cleanup), symbol("curl_slist_append", curl.slist_append),
         symbol("curl_slist_free_all", curl.slist_free_all)});
    if (!library.load())
        return false;
    // Runs once per process, because the only caller sits inside call_once.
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
// Set only after a full load and initialisation; since call_once never reruns, a failed first
// attempt leaves this null for good.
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
