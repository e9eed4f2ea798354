#pragma once

#include <string>

namespace tessera::host {

// Opening another app by URL. Nothing here runs a shell or a program. Main thread only.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Some app on the device answers to the URL's scheme. Opens nothing.
    virtual bool canOpenURL(const std::string& url) = 0;
    // Hands the URL to the app that answers to its scheme; false when none does or the URL does not parse.
    virtual bool openURL(const std::string& url) = 0;
};

// The scheme of an absolute URL ("abc" of "abc://x"): a letter, then letters, digits, "+", "-" or ".",
// then ":". The rest must be printable ASCII without blanks, quotes, "<", ">", "\", "^", "`", "{", "|", "}".
// False for anything else, as the platform's URL parser refuses it.
bool parseUrlScheme(const std::string& url, std::string* scheme);

}  // namespace tessera::host
