/*
 * Checks that a URL has a well-formed scheme followed only by printable ASCII outside a reject
 * set, and hands back the scheme.
 */
#include "platform/host/interfaces/UrlOpener.h"

#include <cctype>
#include <cstring>

namespace tessera::host {

bool parseUrlScheme(const std::string& url, std::string* scheme) {
    size_t colon = url.find(':');
    // The scheme needs at least one character and must start with a letter: "1ab:x" and ":x" fail.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (size_t i = colon + 1; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // Spaces, control bytes, non-ASCII bytes and the listed characters reject: "mailto:a b"
        // fails.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c))
            return false;
    }
    // The scheme keeps its case: "HTTP:x" gives "HTTP".
    if (scheme)
        *scheme = url.substr(0, colon);
    return true;
}

}  // namespace tessera::host
