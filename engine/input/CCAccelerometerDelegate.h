#pragma once

namespace tessera {

// One accelerometer sample: acceleration in g along each device axis, timestamp in seconds.
struct CCAcceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// A receiver of accelerometer samples (layers); called on the main thread.
class CCAccelerometerDelegate {
public:
    virtual ~CCAccelerometerDelegate() = default;
    virtual void didAccelerate(CCAcceleration* accelerationValue) = 0;
};

}  // namespace tessera
