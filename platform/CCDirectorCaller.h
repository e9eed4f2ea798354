#pragma once

#include <memory>

#include "platform/host/interfaces/RefreshSource.h"

namespace tessera {

// The frame driver: a display link on the host's refresh source that runs one director main loop every
// `interval` refreshes. Main thread only.
class CCDirectorCaller {
public:
    // The shared driver; the first call makes it (interval 1, no link).
    static CCDirectorCaller* sharedDirectorCaller();
    // Forgets the shared driver and invalidates its link; a later sharedDirectorCaller makes a new one.
    static void destroy();

    // Replaces the display link with a fresh one at the current interval.
    void startMainLoop();
    // interval = seconds * 60 truncated, then a fresh link.
    void setAnimationInterval(double seconds);
    // One engine frame.
    void doCaller();

    int interval() const { return m_interval; }
    void setInterval(int interval) { m_interval = interval; }
    // The link in use (null before the first start).
    const std::shared_ptr<host::RefreshSource::Link>& displayLink() const { return m_displayLink; }

    ~CCDirectorCaller();

private:
    CCDirectorCaller() = default;
    void replaceDisplayLink();

    std::shared_ptr<host::RefreshSource::Link> m_displayLink;
    int m_interval = 1;
};

}  // namespace tessera
