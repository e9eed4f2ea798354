#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/interfaces/HostEvents.h"

namespace tessera::host {

// Window events as device events: the left mouse button is one finger (id kMouseTouchId), touch-screen
// fingers are fingers, both at the window's pixels (the window is the GL view's drawable), SDL_TEXTINPUT
// commits text and SDL_TEXTEDITING carries the composition, Backspace deletes while text is wanted, Escape is
// the back key and F1 or Menu the menu key. Focus, minimising and low memory become life-cycle events;
// closing the window asks to quit; a dropped file goes to the drop listener.
class SdlEventSource : public EventSource {
public:
    static constexpr intptr_t kMouseTouchId = 1;

    // pixelsPerPoint: the screen's scale, which places clicks given in points.
    SdlEventSource(float pixelsPerPoint, int windowWidth, int windowHeight);
    void pump(EventSink& sink) override;
    // Queues a left click at (x, y) points in the window's event queue, as a person's click arrives.
    void pushClick(float x, float y);
    void pushTap(float x, float y) override { pushClick(x, y); }
    void setTextInputActive(bool active) override;
    // Called with the path of each file dropped on the window (the scanner takes them).
    void setDropListener(std::function<void(const std::string& path)> listener) {
        m_dropListener = std::move(listener);
    }

private:
    std::function<void(const std::string& path)> m_dropListener;
    float m_pixelsPerPoint;
    int m_windowWidth;
    int m_windowHeight;
    bool m_mouseDown = false;
    bool m_minimized = false;
    bool m_textInput = false;
};

}  // namespace tessera::host
