#pragma once

namespace tessera {

// The platform's slot: the screen's dots per inch, asked by widgets that turn finger distances into inches.
typedef int (*ScreenDPISource)();
// Null clears the slot.
void setScreenDPISource(ScreenDPISource source);
// The source's answer; 160 while no source is set or when it answers 0 or less.
int screenDPI();

}  // namespace tessera
