#pragma once

#include "engine/base/CCTime.h"

namespace tessera::host {

// Installs itself as the engine's time of day and moves only when told, so frame deltas are exact (tests and
// headless runs). The destructor restores the system clock.
class SteppedClock {
public:
    explicit SteppedClock(int32_t startSeconds = 1000, int32_t startMicros = 0);
    ~SteppedClock();
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    void advanceMicros(int64_t micros);
    void advanceSeconds(double seconds) {
        advanceMicros(static_cast<int64_t>(seconds * 1e6 + (seconds < 0 ? -0.5 : 0.5)));
    }
    const cc_timeval& now() const { return m_now; }

private:
    cc_timeval m_now;
};

}  // namespace tessera::host
