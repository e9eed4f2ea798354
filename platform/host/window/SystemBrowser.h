#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tessera::host {

// The desktop's browser, reached through xdg-open started directly (posix_spawnp, no shell) with the URL as
// its one argument. Only http and https URLs that parse (parseUrlScheme) are handed over.
class SystemBrowser {
public:
    ~SystemBrowser();
    // False, with a log line, for any other URL or when xdg-open cannot be started.
    bool open(const std::string& url);
    // Collects the launchers that have ended (without waiting).
    void reap();

private:
    std::vector<pid_t> m_launchers;
};

}  // namespace tessera::host
