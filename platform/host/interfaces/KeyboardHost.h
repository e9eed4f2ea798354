#pragma once

#include <functional>
#include <string>

namespace tessera::host {

// A rectangle in screen points, origin at the top left (the platform's window coordinates).
struct HostRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct KeyboardNotification {
    enum class Name { WillShow, DidShow, WillHide, DidHide, Other };
    Name name = Name::Other;
    HostRect begin;
    HostRect end;
    double duration = 0;
};

// The on-screen keyboard: shown when the view takes text, hidden when it gives it up. Its frames reach the
// listener as the platform's keyboard notifications, between frames (pump).
class KeyboardHost {
public:
    using Listener = std::function<void(const KeyboardNotification&)>;
    virtual ~KeyboardHost() = default;
    // Each listener receives every notification; the view adds itself when it moves to a window.
    virtual void addListener(Listener listener) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // Queues a notification as the platform posts it (a will-show posted again for the next edit box).
    virtual void post(const KeyboardNotification& notification) = 0;
    // Delivers the notifications queued by show, hide and post.
    virtual void pump() = 0;
};

}  // namespace tessera::host
