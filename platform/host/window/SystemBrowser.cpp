/*
 * Hands http and https URLs to the desktop's browser by spawning xdg-open, and keeps the
 * launchers' process ids so they can be waited on later. open collects finished launchers before
 * starting another. reap never blocks, so a launcher still running when the object is destroyed is
 * not waited for.
 */
#include "platform/host/window/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/UrlOpener.h"

extern char** environ;

namespace tessera::host {

SystemBrowser::~SystemBrowser() { reap(); }

bool SystemBrowser::open(const std::string& url) {
    reap();
    std::string scheme;
    if (!parseUrlScheme(url, &scheme)) {
        CCLog("browser: \"%s\" is not a URL; not opened", url.c_str());
        return false;
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") {
        CCLog("browser: only http and https pages are opened, not \"%s\"", url.c_str());
        return false;
    }
    // Run directly, never through a shell: the URL stays one argument whatever it holds.
    std::string program = "xdg-open";
    std::string argument = url;
    // argv needs mutable char pointers; program and argument are local copies that outlive the
    // spawn call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        CCLog("browser: xdg-open could not be started (%s); \"%s\" not opened", std::strerror(error),
              url.c_str());
        return false;
    }
    m_launchers.push_back(pid);
    CCLog("browser: opened \"%s\"", url.c_str());
    return true;
}

void SystemBrowser::reap() {
    m_launchers.erase(std::remove_if(m_launchers.begin(), m_launchers.end(),
                                     [](pid_t pid) {
                                         int status = 0;
                                         pid_t r = waitpid(pid, &status, WNOHANG);
                                         // A pid is dropped once it has exited, or when it is no
                                         // longer this process's child (ECHILD), so it is never
                                         // waited on again; a result of 0 means it is still
                                         // running.
                                         return r == pid || (r < 0 && errno == ECHILD);
                                     }),
                      m_launchers.end());
}

}  // namespace tessera::host
