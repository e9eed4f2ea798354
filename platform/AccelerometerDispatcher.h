#pragma once

#include "engine/base/CCRefPtr.h"
#include "engine/input/CCAccelerometerDelegate.h"
#include "platform/host/interfaces/AccelerometerHost.h"

namespace tessera {

class CCAccelerometer;

// Hands the device's accelerometer samples, turned to the status bar orientation, to the one engine delegate
// that asked for them. Samples flow from the device only while a delegate is set. The delegate is not held: a
// layer freed since the last follow gets no sample, and the next follow stops them. Main thread only.
class AccelerometerDispatcher {
public:
    // The shared dispatcher, made on the first call (the name keeps the platform's spelling).
    static AccelerometerDispatcher* sharedAccelerometerDispather();
    // Forgets the shared dispatcher and stops the samples.
    static void destroy();

    // Non-null starts the device's samples and makes the delegate their receiver; null stops them.
    void addDelegate(CCAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float seconds);
    // One device sample: copied into the dispatcher's record, turned, then handed to the delegate.
    void didAccelerate(const host::AccelerometerSample& sample, int statusBarOrientation);

    // Makes the delegate and interval those of the engine's accelerometer object, which layers set (called
    // between frames).
    void follow(const CCAccelerometer& engineAccelerometer);

    CCAccelerometerDelegate* delegate() const { return m_delegate.get(); }
    const CCAcceleration& acceleration() const { return m_acceleration; }

    ~AccelerometerDispatcher();

private:
    AccelerometerDispatcher() = default;

    CCWeakDelegate<CCAccelerometerDelegate> m_delegate;
    bool m_receiving = false;
    CCAcceleration m_acceleration;
    float m_interval = -1.0f;
};

}  // namespace tessera
