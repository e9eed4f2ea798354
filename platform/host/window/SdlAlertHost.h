#pragma once

#include <vector>

#include "platform/host/headless/RecordingAlertHost.h"

namespace tessera::host {

// Window alerts: recorded and logged at once like the headless ones, then shown as a message box over the
// window between frames (pump), so the caller never waits for the button.
class SdlAlertHost : public RecordingAlertHost {
public:
    void show(const Alert& alert) override;
    void pump() override;

private:
    std::vector<Alert> m_pending;
};

}  // namespace tessera::host
