#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/TouchPhase.h"

namespace tessera::host {

// One finger of a touch event: `id` stays the same from began to ended or cancelled; the position is in the
// drawable's pixels with the origin at the top left, as the GL view hands it to the engine.
struct HostTouch {
    intptr_t id = 0;
    float x = 0;
    float y = 0;
};

enum class LifeCycleEvent {
    WillResignActive,
    DidBecomeActive,
    DidEnterBackground,
    WillEnterForeground,
    MemoryWarning,
    WillTerminate,
};

enum class HostKey { Back, Menu };

// What the device delivers between frames on the main thread. The platform view and the application
// delegate implement it; every call carries what one platform event carried.
class EventSink {
public:
    virtual ~EventSink() = default;
    // The fingers of one event that changed, all in the same phase.
    virtual void touches(TouchPhase phase, const std::vector<HostTouch>& touches) = 0;
    // Committed text (UTF-8).
    virtual void insertText(const std::string& text) = 0;
    // The composition in progress (UTF-8); an empty text ends it without committing.
    virtual void setMarkedText(const std::string& text) = 0;
    // Commits the composition in progress as typed text.
    virtual void unmarkText() = 0;
    virtual void deleteBackward() = 0;
    virtual void keyPressed(HostKey key) = 0;
    virtual void lifeCycle(LifeCycleEvent event) = 0;
    // The person closed the window or the run was asked to end.
    virtual void quitRequested() = 0;
    // A scheduled local notification came due while the program runs (its identifier in the centre).
    virtual void localNotificationReceived(const std::string& identifier) {}
};

// Delivers pending device events to a sink.
class EventSource {
public:
    virtual ~EventSource() = default;
    // Hands every event that arrived since the last call to `sink`, in order.
    virtual void pump(EventSink& sink) = 0;
    // Whether typed text is wanted (the keyboard is up); windows start or stop their text input with it.
    virtual void setTextInputActive(bool active) = 0;
    // Queues a one-finger tap at (x, y) points as this back-end's input brings one: queued began and ended
    // events headless, a left click in the window's event queue.
    virtual void pushTap(float x, float y) = 0;
};

}  // namespace tessera::host
