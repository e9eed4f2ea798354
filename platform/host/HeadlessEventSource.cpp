#include "platform/host/HeadlessEventSource.h"

namespace tessera::host {

void HeadlessEventSource::pushTap(float x, float y, intptr_t id) {
    HostTouch t{id, x, y};
    push([t](EventSink& s) { s.touchesBegan({t}); });
    push([t](EventSink& s) { s.touchesEnded({t}); });
}

void HeadlessEventSource::pump(EventSink& sink) {
    // Events queued by a handler wait for the next pump, as platform events wait for the next run-loop turn.
    std::deque<Event> now;
    now.swap(m_queue);
    for (auto& event : now)
        event(sink);
}

}  // namespace tessera::host
