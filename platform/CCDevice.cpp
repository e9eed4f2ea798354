/*
 * Works out the screen's dots per inch from the device profile once and caches it, with -1 meaning
 * not yet asked. Example: a phone at scale 2 gives 2 × 163 = 326, and a pad at scale 2 gives 264.
 */
#include "platform/CCDevice.h"

#include "platform/host/interfaces/HostPlatform.h"

namespace tessera {

namespace {
int s_dpi = -1;
}

int CCDevice::getDPI() {
    if (s_dpi != -1)
        return s_dpi;
    const host::DeviceProfile& profile = host::HostPlatform::current().profile();
    float scale = profile.answersScale ? profile.scale : 1.0f;
    using Idiom = host::DeviceProfile::Idiom;
    float base = profile.idiom == Idiom::Pad ? 132.0f : (profile.idiom == Idiom::Other ? 160.0f : 163.0f);
    s_dpi = static_cast<int>(scale * base);
    return s_dpi;
}

void CCDevice::resetCachedDPI() { s_dpi = -1; }

}  // namespace tessera
