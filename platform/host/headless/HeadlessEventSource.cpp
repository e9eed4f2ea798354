#include "platform/host/headless/HeadlessEventSource.h"

namespace tessera::host {

void HeadlessEventSource::pushTap(float x, float y, intptr_t id) {
    HostTouch t{id, x * m_pixelsPerPoint, y * m_pixelsPerPoint};
    push([t](EventSink& s) { s.touches(TouchPhase::Began, {t}); });
    push([t](EventSink& s) { s.touches(TouchPhase::Ended, {t}); });
}

void HeadlessEventSource::pump(EventSink& sink) {
    // Events queued by a handler wait for the next pump, as platform events wait for the next run-loop turn.
    std::deque<Event> now;
    now.swap(m_queue);
    for (auto& event : now)
        event(sink);
}

}  // namespace tessera::host
