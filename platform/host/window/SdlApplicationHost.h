#pragma once

#include "platform/host/headless/RecordingApplicationHost.h"

namespace tessera::host {

// The window's application: records like the headless one, and the pasteboard is the desktop clipboard.
class SdlApplicationHost : public RecordingApplicationHost {
public:
    void setPasteboard(const std::string& text) override;
    std::string pasteboard() const override;
};

}  // namespace tessera::host
