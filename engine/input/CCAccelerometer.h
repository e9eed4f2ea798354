#pragma once

#include "engine/base/CCRefPtr.h"
#include "engine/input/CCAccelerometerDelegate.h"

namespace tessera {

// The accelerometer facade the director owns: one receiver at a time. The platform delivers samples through
// didAccelerate on the main thread; the receiver is not owned (one that is a CCObject is forgotten when it
// goes).
class CCAccelerometer {
public:
    CCAccelerometer() = default;

    // Null detaches.
    void setDelegate(CCAccelerometerDelegate* delegate) { m_pDelegate = delegate; }
    CCAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    // Seconds between samples the platform should aim for.
    void setAccelerometerInterval(float interval) { m_fInterval = interval; }
    float getAccelerometerInterval() const { return m_fInterval; }

    // Hands one sample to the receiver, when there is one.
    void didAccelerate(CCAcceleration* accelerationValue);

private:
    CCWeakDelegate<CCAccelerometerDelegate> m_pDelegate;
    float m_fInterval = 0.0f;
};

}  // namespace tessera
