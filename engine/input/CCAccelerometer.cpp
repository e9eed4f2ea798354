/*
 * Hands each accelerometer sample to the current receiver, and drops it when the receiver or the
 * sample is null.
 */
#include "engine/input/CCAccelerometer.h"

namespace tessera {

void CCAccelerometer::didAccelerate(CCAcceleration* accelerationValue) {
    CCAccelerometerDelegate* delegate = m_pDelegate;
    if (delegate && accelerationValue)
        delegate->didAccelerate(accelerationValue);
}

}  // namespace tessera
