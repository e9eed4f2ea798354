#pragma once

namespace tessera {

// Fills the slots through which the engine reaches the platform: the maker of the shared file utilities
// (CCFileUtilsLinux, made on first use), the user-defaults purge that the director runs when it ends, the
// screen density (CCDevice) and the maker of the edit box's native field.
// Every program that runs the engine over this platform calls it once at start, before the engine's first
// use of any of them; calling it again changes nothing.
void installPlatformSlots();

}  // namespace tessera
