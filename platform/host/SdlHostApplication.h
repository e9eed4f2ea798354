#pragma once

#include "platform/host/RecordingHostApplication.h"

namespace tessera::host {

// The window's application: records like the headless one, and the pasteboard is the desktop clipboard.
class SdlHostApplication : public RecordingHostApplication {
public:
    void setPasteboard(const std::string& text) override;
    std::string pasteboard() const override;
};

}  // namespace tessera::host
