#pragma once

#include <string>

namespace tessera::host {

// A platform alert: title, message and one button. show() returns at once; the person's answer is not
// reported back.
class AlertHost {
public:
    struct Alert {
        bool hasTitle = false;
        std::string title;
        bool hasMessage = false;
        std::string message;
        std::string button;
    };
    virtual ~AlertHost() = default;
    virtual void show(const Alert& alert) = 0;
    // Between frames: a window shows what was asked since the last call.
    virtual void pump() {}
};

}  // namespace tessera::host
