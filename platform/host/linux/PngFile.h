#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::host {

// Writes RGBA rows (top row first) as an 8-bit RGBA PNG, replacing the file. False, with a log line naming
// the file and the reason, when it cannot be written.
bool writeRGBAPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace tessera::host
