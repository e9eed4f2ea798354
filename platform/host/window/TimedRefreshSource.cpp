/*
 * Paces frames by sleeping until the next due time on the steady clock, then moves the due time
 * forward by one period on each call.
 */
#include "platform/host/window/TimedRefreshSource.h"

#include <chrono>
#include <thread>

namespace tessera::host {

// Rates of 1 Hz or less, including zero and negative ones, become 60.
TimedRefreshSource::TimedRefreshSource(double hertz) : m_hertz(hertz > 1.0 ? hertz : 60.0) {}

void TimedRefreshSource::waitForNextRefresh() {
    using clock = std::chrono::steady_clock;
    auto nowSeconds = [] { return std::chrono::duration<double>(clock::now().time_since_epoch()).count(); };
    double now = nowSeconds();
    double period = 1.0 / m_hertz;
    // At 60 Hz the period is about 16.7 ms; a call more than that past its due time restarts the
    // schedule at now, instead of returning at once for several calls.
    if (m_nextDue < 0 || now - m_nextDue > period)
        m_nextDue = now;  // first refresh, or we fell behind: start afresh rather than burst
    if (m_nextDue > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(m_nextDue - now));
    m_nextDue += period;
}

}  // namespace tessera::host
