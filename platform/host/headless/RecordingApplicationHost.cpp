#include "platform/host/headless/RecordingApplicationHost.h"

#include <cctype>

#include "engine/base/CCLog.h"

namespace tessera::host {

bool RecordingApplicationHost::openURL(const std::string& url) {
    // A URL has a scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
    size_t colon = url.find(':');
    bool ok = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 0; ok && i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        ok = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    for (size_t i = 0; ok && i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // Rejects spaces, control bytes and any byte outside ASCII anywhere in the text.
        ok = c > 0x20 && c < 0x7F;
    }
    if (!ok)
        return false;
    CCLog("open URL: %s", url.c_str());
    openedURLs.push_back(url);
    return true;
}

}  // namespace tessera::host
