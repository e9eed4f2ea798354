/*
 * Forwards the host platform's accelerometer samples to a single engine delegate, after turning x
 * and y for the status bar orientation. follow copies the engine accelerometer object's delegate
 * and interval into this dispatcher, and addDelegate sets or clears the host receiver to match.
 * The shared instance is made lazily and freed by destroy.
 */
#include "platform/AccelerometerDispatcher.h"

#include "engine/input/CCAccelerometer.h"
#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {
AccelerometerDispatcher* s_shared = nullptr;
}

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
    if (!s_shared)
        s_shared = new AccelerometerDispatcher();
    return s_shared;
}

void AccelerometerDispatcher::destroy() {
    delete s_shared;
    s_shared = nullptr;
}

// The host receiver captures this dispatcher, so it is cleared before the object goes, when a host
// platform is installed.
AccelerometerDispatcher::~AccelerometerDispatcher() {
    m_delegate = nullptr;
    if (host::HostPlatform::isInstalled())
        host::HostPlatform::current().accelerometer().setReceiver(nullptr);
}

void AccelerometerDispatcher::addDelegate(CCAccelerometerDelegate* delegate) {
    m_delegate = delegate;
    m_receiving = delegate != nullptr;
    host::HostPlatform& host = host::HostPlatform::current();
    if (delegate) {
        // The orientation is read once here and baked into the receiver; a later rotation is seen
        // only after addDelegate runs again.
        int orientation = host.profile().statusBarOrientation;
        host.accelerometer().setReceiver(
            [this, orientation](const host::AccelerometerSample& s) { didAccelerate(s, orientation); });
    } else {
        host.accelerometer().setReceiver(nullptr);
    }
}

void AccelerometerDispatcher::setAccelerometerInterval(float seconds) {
    m_interval = seconds;
    host::HostPlatform::current().accelerometer().setUpdateInterval(static_cast<double>(seconds));
}

void AccelerometerDispatcher::didAccelerate(const host::AccelerometerSample& sample,
                                            int statusBarOrientation) {
    // Read once into a local, because the weak delegate may read null.
    CCAccelerometerDelegate* delegate = m_delegate;
    if (!delegate)
        return;
    m_acceleration.x = sample.x;
    m_acceleration.y = sample.y;
    m_acceleration.z = sample.z;
    m_acceleration.timestamp = sample.timestamp;
    // The raw x and y are kept before they are overwritten; with orientation 3, a sample of (0.2,
    // 0.5) becomes (-0.5, 0.2). z is never turned.
    const double x0 = m_acceleration.x;
    const double y0 = m_acceleration.y;
    switch (statusBarOrientation) {
    case 2:  // a mirror across the diagonal, not a half turn
        m_acceleration.x = -y0;
        m_acceleration.y = -x0;
        break;
    case 3:
        m_acceleration.x = -y0;
        m_acceleration.y = x0;
        break;
    case 4:
        m_acceleration.x = y0;
        m_acceleration.y = -x0;
        break;
    default:
        break;
    }
    delegate->didAccelerate(&m_acceleration);
}

void AccelerometerDispatcher::follow(const CCAccelerometer& engineAccelerometer) {
    CCAccelerometerDelegate* wanted = engineAccelerometer.getDelegate();
    // A delegate freed since reads null on both sides while the device still sends samples.
    if (wanted != m_delegate.get() || (!wanted && m_receiving))
        addDelegate(wanted);
    // The interval starts at -1, so the first follow passes on any other engine interval.
    if (engineAccelerometer.getAccelerometerInterval() != m_interval)
        setAccelerometerInterval(engineAccelerometer.getAccelerometerInterval());
}

}  // namespace tessera
