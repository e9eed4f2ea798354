#pragma once

#include <functional>

namespace tessera::host {

// One raw sample of the device's accelerometer: g along the portrait device axes, timestamp in seconds.
struct AccelerometerSample {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

// The device's accelerometer: samples flow to the receiver only while one is set.
class AccelerometerHost {
public:
    using Receiver = std::function<void(const AccelerometerSample&)>;
    virtual ~AccelerometerHost() = default;
    // An empty receiver stops the samples.
    virtual void setReceiver(Receiver receiver) = 0;
    virtual void setUpdateInterval(double seconds) = 0;
};

}  // namespace tessera::host
