#pragma once

#include "platform/host/interfaces/AccelerometerHost.h"

namespace tessera::host {

// No sensor: samples come from tests (inject) and are delivered at once while a receiver is set. Used by
// both back-ends, as a desktop has no accelerometer.
class InjectedAccelerometer : public AccelerometerHost {
public:
    void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }
    void setUpdateInterval(double seconds) override { m_interval = seconds; }
    // False when nobody listens (the sample is dropped, as a stopped sensor gives none).
    bool inject(const AccelerometerSample& sample);
    bool isRunning() const { return static_cast<bool>(m_receiver); }
    double updateInterval() const { return m_interval; }

private:
    Receiver m_receiver;
    double m_interval = 0;
};

}  // namespace tessera::host
