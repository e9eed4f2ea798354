#include "platform/host/simulated/InjectedAccelerometer.h"

namespace tessera::host {

bool InjectedAccelerometer::inject(const AccelerometerSample& sample) {
    if (!m_receiver)
        return false;
    Receiver keep = m_receiver;  // the receiver may replace itself
    keep(sample);
    return true;
}

}  // namespace tessera::host
