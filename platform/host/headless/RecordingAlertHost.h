#pragma once

#include <vector>

#include "platform/host/interfaces/AlertHost.h"

namespace tessera::host {

// Headless alerts: each is logged ("alert: ...") and kept for tests to read.
class RecordingAlertHost : public AlertHost {
public:
    void show(const Alert& alert) override;
    const std::vector<Alert>& shown() const { return m_shown; }

private:
    std::vector<Alert> m_shown;
};

}  // namespace tessera::host
