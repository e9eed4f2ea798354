#include "engine/input/CCAccelerometer.h"

namespace tessera {

void CCAccelerometer::didAccelerate(CCAcceleration* accelerationValue) {
    if (m_pDelegate && accelerationValue)
        m_pDelegate->didAccelerate(accelerationValue);
}

}  // namespace tessera
