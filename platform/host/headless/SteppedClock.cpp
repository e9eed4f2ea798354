/*
 * Replaces the engine's time source with a captured value that changes only through advanceMicros.
 */
#include "platform/host/headless/SteppedClock.h"

namespace tessera::host {

SteppedClock::SteppedClock(int32_t startSeconds, int32_t startMicros) : m_now{startSeconds, startMicros} {
    CCTime::setTimeSource([this](cc_timeval* tp) { *tp = m_now; });
}

SteppedClock::~SteppedClock() { CCTime::setTimeSource(nullptr); }

void SteppedClock::advanceMicros(int64_t micros) {
    int64_t total = static_cast<int64_t>(m_now.tv_sec) * 1000000 + m_now.tv_usec + micros;
    m_now.tv_sec = static_cast<int32_t>(total / 1000000);
    m_now.tv_usec = static_cast<int32_t>(total % 1000000);
    // Division truncates toward zero, so a time before zero needs a borrow: a total of -1 gives 0
    // and -1, which becomes -1 seconds and 999999 micros.
    if (m_now.tv_usec < 0) {
        m_now.tv_usec += 1000000;
        m_now.tv_sec -= 1;
    }
}

}  // namespace tessera::host
