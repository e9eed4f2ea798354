#pragma once

#include "platform/host/interfaces/RefreshSource.h"

namespace tessera::host {

// Refreshes only when told to: tests and headless runs count frames exactly.
class SteppedRefreshSource : public RefreshSource {
public:
    double refreshRate() const override { return 60.0; }
    void waitForNextRefresh() override {}
    // n refreshes back to back.
    void step(int n = 1);
};

}  // namespace tessera::host
