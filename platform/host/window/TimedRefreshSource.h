#pragma once

#include "platform/host/interfaces/RefreshSource.h"

namespace tessera::host {

// Refreshes at a fixed rate of the steady clock (a window's display rate, 60 Hz by default). A late refresh
// does not try to catch up.
class TimedRefreshSource : public RefreshSource {
public:
    explicit TimedRefreshSource(double hertz = 60.0);
    double refreshRate() const override { return m_hertz; }
    void waitForNextRefresh() override;

private:
    double m_hertz;
    double m_nextDue = -1.0;  // seconds on the steady clock
};

}  // namespace tessera::host
