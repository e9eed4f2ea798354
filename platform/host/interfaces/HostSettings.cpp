/*
 * Reads host settings from environment variables, maps TESSERA_HOST onto a back-end, and names
 * each back-end.
 */
#include "platform/host/interfaces/HostSettings.h"

#include <cstdlib>

#include "engine/base/CCLog.h"

namespace tessera::host {

std::string hostSetting(const char* key, const std::string& fallback) {
    const char* value = std::getenv(key);
    // An empty value counts as unset, so TESSERA_HOST= gives the fallback.
    return value && *value ? std::string(value) : fallback;
}

HostBackend hostBackendSetting(HostBackend fallback) {
    // The empty fallback folds unset and empty into one check, both answering the caller's
    // fallback.
    std::string value = hostSetting("TESSERA_HOST", "");
    if (value.empty())
        return fallback;
    if (value == "headless")
        return HostBackend::Headless;
    if (value == "sdl")
        return HostBackend::Sdl;
    // Matching is exact and case-sensitive: "SDL" lands here and gives Headless, not the fallback.
    CCLogTagged(LogLevel::Warning, "host",
                "TESSERA_HOST=\"%s\" is not one of headless, sdl: running headless", value.c_str());
    return HostBackend::Headless;
}

const char* hostBackendName(HostBackend backend) { return backend == HostBackend::Sdl ? "sdl" : "headless"; }

}  // namespace tessera::host
