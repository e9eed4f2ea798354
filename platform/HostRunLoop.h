#pragma once

namespace tessera {

class AppController;

// The main thread's run loop: between refreshes it delivers the device's events to the application delegate,
// runs a pending layout of the GL view and lets the accelerometer follow the engine; each refresh fires the
// display links (the frame driver).
class HostRunLoop {
public:
    explicit HostRunLoop(AppController& controller) : m_controller(controller) {}

    // Events, then one refresh (waiting for it on a window).
    void turn();
    // Turns until the delegate is asked to quit or, when maxRefreshes is not 0, that many refreshes are done.
    // Answers the refreshes run.
    unsigned long long run(unsigned long long maxRefreshes);

private:
    AppController& m_controller;
};

}  // namespace tessera
