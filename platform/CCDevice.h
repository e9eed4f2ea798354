#pragma once

namespace tessera {

// Facts about the screen.
class CCDevice {
public:
    // Dots per inch: the screen's scale times 163 on a phone (and when the device cannot tell its idiom),
    // 132 on a pad and 160 on any other idiom. Asked of the device once, then kept.
    static int getDPI();
    // Forgets the kept value (a test that changes the device).
    static void resetCachedDPI();
};

}  // namespace tessera
