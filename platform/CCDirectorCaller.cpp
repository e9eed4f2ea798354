/*
 * Drives engine frames through one lazily made shared driver. The driver owns a display link on
 * the host refresh source, and each tick of that link runs a director main loop and then pumps
 * audio. Every start or interval change replaces the link, so only one link at a time calls into
 * the driver.
 */
#include "platform/CCDirectorCaller.h"

#include <climits>

#include "engine/CCDirector.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/linux/OpenALMusicPlayer.h"

namespace tessera {

namespace {
CCDirectorCaller* s_sharedCaller = nullptr;
}

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller() {
    if (!s_sharedCaller)
        s_sharedCaller = new CCDirectorCaller();
    return s_sharedCaller;
}

void CCDirectorCaller::destroy() {
    delete s_sharedCaller;
    s_sharedCaller = nullptr;
}

CCDirectorCaller::~CCDirectorCaller() {
    // A destroyed driver's link stops: nothing may call into a driver that no longer exists.
    if (m_displayLink && host::HostPlatform::isInstalled())
        host::HostPlatform::current().refresh().invalidate(m_displayLink);
}

void CCDirectorCaller::replaceDisplayLink() {
    host::RefreshSource& refresh = host::HostPlatform::current().refresh();
    if (m_displayLink) {
        refresh.invalidate(m_displayLink);
        m_displayLink.reset();
    }
    // The link's callback captures this, which is why the old link is invalidated first and the
    // destructor invalidates the last one.
    m_displayLink = std::make_shared<host::RefreshSource::Link>([this] { doCaller(); });
    m_displayLink->setFrameInterval(m_interval);
    refresh.attach(m_displayLink);
}

void CCDirectorCaller::startMainLoop() { replaceDisplayLink(); }

void CCDirectorCaller::setAnimationInterval(double seconds) {
    // Example: 0.5 s gives 30 refreshes per frame, while 0.01 s gives 0.6, which truncates to 0. A
    // negative or NaN interval also gives 0.
    double refreshes = 60.0 * seconds;
    // Truncated toward zero; what no int can hold is clamped rather than left undefined.
    m_interval = !(refreshes > 0.0)                          ? 0
                 : refreshes >= static_cast<double>(INT_MAX) ? INT_MAX
                                                             : static_cast<int>(refreshes);
    replaceDisplayLink();
}

void CCDirectorCaller::doCaller() {
    CCDirector::sharedDirector()->mainLoop();
    host::pumpAudio();
}

}  // namespace tessera
