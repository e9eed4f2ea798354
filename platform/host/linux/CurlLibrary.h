#pragma once

#include <curl/curl.h>

namespace tessera::host {

// libcurl's functions, reached through pointers: the library and its ~25 dependencies are loaded on the
// first request instead of at every start. Each entry has curl's own prototype (the variadic ones too: call
// them with the argument types curl documents, as for a direct call).
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Loads libcurl and initialises it, once per process, on the first call; any thread. Null when the library,
// one of its functions or its initialisation is missing: one log line names it, and every later call answers
// null again without retrying. The table stays valid until the process ends.
const CurlLibrary* curlLibrary();

// Tests only: the file the first curlLibrary() call loads in place of "libcurl.so.4". No effect after it.
void setCurlLibraryFileForTesting(const char* file);

}  // namespace tessera::host
