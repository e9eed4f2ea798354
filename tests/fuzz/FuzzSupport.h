#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target shares: one process-wide setting-up (a temporary bundle that is also the writable
// folder, holding a small scrambled PNG "page.png" and a sprite sheet "sheet.plist" over it that hostile
// inputs may name), optionally a headless GL context, and the clean-up after each input so one input's
// cached objects never reach the next.
namespace tessera::fuzz {

// Idempotent. With gl, a 64 x 64 headless context is made current and the driver's facts are gathered;
// the process aborts with a message when none can be made (a fuzz run without one would test nothing).
void setUp(bool gl);

// Writes the bytes as the file `name` in the bundle and returns its full path. With scrambled, the bytes
// are stored as image and CCZ files are, so the descrambling read sees the input as given.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size, bool scrambled = false);

// Full path of a file in the bundle.
std::string bundlePath(const std::string& name);

// Drains the autorelease pool and empties every cache an input may have filled.
void endInput();

}  // namespace tessera::fuzz
