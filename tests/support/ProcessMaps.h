#pragma once

#include <string>

namespace tessera::test {

// Whether a file whose name contains `namePart` (e.g. "libcurl.so") is mapped into this process now, read
// from /proc/self/maps.
bool mappedInThisProcess(const std::string& namePart);

}  // namespace tessera::test
