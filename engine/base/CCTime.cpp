/*
 * Supplies the time of day from one function-local TimeSource shared by both methods: an installed
 * source fills the record directly, otherwise gettimeofday is read and narrowed to 32-bit fields.
 */
#include "engine/base/CCTime.h"

#include <sys/time.h>

namespace tessera {

namespace {

CCTime::TimeSource& timeSource() {
    static CCTime::TimeSource source;
    return source;
}

}  // namespace

int CCTime::gettimeofdayTessera(cc_timeval* tp, void* tzp) {
    if (!tp)
        return 0;
    if (timeSource()) {
        timeSource()(tp);
        return 0;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    tp->tv_sec = static_cast<int32_t>(now.tv_sec);
    tp->tv_usec = static_cast<int32_t>(now.tv_usec);
    return 0;
}

void CCTime::setTimeSource(TimeSource source) { timeSource() = std::move(source); }

}  // namespace tessera
