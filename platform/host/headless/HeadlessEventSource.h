#pragma once

#include <deque>
#include <functional>

#include "platform/host/interfaces/HostEvents.h"

namespace tessera::host {

// Events that tests and the headless program queue; pump() delivers them in order.
class HeadlessEventSource : public EventSource {
public:
    using Event = std::function<void(EventSink&)>;

    // pixelsPerPoint: the screen's scale, which places taps given in points.
    explicit HeadlessEventSource(float pixelsPerPoint = 1.0f) : m_pixelsPerPoint(pixelsPerPoint) {}

    void push(Event event) { m_queue.push_back(std::move(event)); }
    // A one-finger tap at (x, y) points: began, then ended, each its own event, at the pixel under the point.
    void pushTap(float x, float y, intptr_t id);
    void pushTap(float x, float y) override { pushTap(x, y, 1); }
    size_t pending() const { return m_queue.size(); }

    void pump(EventSink& sink) override;
    void setTextInputActive(bool active) override { m_textInputActive = active; }
    bool textInputActive() const { return m_textInputActive; }

private:
    float m_pixelsPerPoint;
    std::deque<Event> m_queue;
    bool m_textInputActive = false;
};

}  // namespace tessera::host
