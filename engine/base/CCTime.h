#pragma once

#include <cstdint>
#include <functional>

namespace tessera {

// A time of day: whole seconds and microseconds.
struct cc_timeval {
    int32_t tv_sec;
    int32_t tv_usec;
};

class CCTime {
public:
    // Fills the record with the time of day from the installed source (the system clock unless one is
    // installed); a null record is ignored. Always returns 0.
    static int gettimeofdayTessera(cc_timeval* tp, void* tzp);

    // Replaces the source of the time of day; an empty function restores the system clock.
    // Tests install a stepped clock so that frame deltas are exact. Main thread only.
    typedef std::function<void(cc_timeval*)> TimeSource;
    static void setTimeSource(TimeSource source);
};

}  // namespace tessera
