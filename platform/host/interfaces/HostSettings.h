#pragma once

#include <string>

namespace tessera::host {

// Which implementation of the device stand-ins a run uses. Read once from the setting TESSERA_HOST
// ("headless" or "sdl"); tests and the tessera program set it.
enum class HostBackend { Headless, Sdl };

// A setting of the host: the environment variable `key`, or `fallback` when it is unset or empty.
std::string hostSetting(const char* key, const std::string& fallback);

// TESSERA_HOST: "headless", "sdl", or unset (the fallback). Any other text logs one line and gives headless.
HostBackend hostBackendSetting(HostBackend fallback);

const char* hostBackendName(HostBackend backend);

}  // namespace tessera::host
