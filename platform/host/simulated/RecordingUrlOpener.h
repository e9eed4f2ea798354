#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/interfaces/UrlOpener.h"

namespace tessera::host {

// The headless URL opener: the apps "installed" are the schemes a test or the program adds; every question
// and every opened URL is recorded. Schemes compare without regard to letter case, as the platform's do.
class RecordingUrlOpener : public UrlOpener {
public:
    // Called with the URL when an app of that scheme is opened; its answer is not used.
    using Handler = std::function<void(const std::string& url)>;

    // An app answering to the scheme; a later call for the same scheme replaces the handler.
    void addScheme(const std::string& scheme, Handler handler = {});
    void removeScheme(const std::string& scheme);

    bool canOpenURL(const std::string& url) override;
    // Records the URL, then runs the scheme's handler, if any, before answering true.
    bool openURL(const std::string& url) override;

    const std::vector<std::string>& asked() const { return m_asked; }
    // Only the URLs that an app received.
    const std::vector<std::string>& opened() const { return m_opened; }

private:
    const Handler* handlerOf(const std::string& url) const;

    std::map<std::string, Handler> m_schemes;  // lower-case scheme
    std::vector<std::string> m_asked;
    std::vector<std::string> m_opened;
};

}  // namespace tessera::host
