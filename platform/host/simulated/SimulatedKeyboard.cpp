/*
 * Produces keyboard notifications with frames taken from the device profile. show and hide only
 * queue them, and pump delivers them to every listener.
 */
#include "platform/host/simulated/SimulatedKeyboard.h"

namespace tessera::host {

SimulatedKeyboard::SimulatedKeyboard(const DeviceProfile& profile) : m_profile(profile) {}

HostRect SimulatedKeyboard::shownFrame() const {
    float h = m_profile.idiom == DeviceProfile::Idiom::Pad ? 264.0f : 216.0f;
    float w = static_cast<float>(m_profile.screenWidth);
    float sh = static_cast<float>(m_profile.screenHeight);
    // A 320 × 480 phone gives {0, 264, 320, 216}.
    return {0.0f, sh - h, w, h};
}

HostRect SimulatedKeyboard::hiddenFrame() const {
    HostRect r = shownFrame();
    // Same size, moved to start at the screen's bottom edge, just out of view.
    r.y = static_cast<float>(m_profile.screenHeight);
    return r;
}

void SimulatedKeyboard::show() {
    // Repeated calls queue nothing, so will/did pairs alternate strictly between showing and
    // hiding.
    if (m_shown)
        return;
    m_shown = true;
    using N = KeyboardNotification::Name;
    post({N::WillShow, hiddenFrame(), shownFrame(), kSlideSeconds});
    post({N::DidShow, hiddenFrame(), shownFrame(), kSlideSeconds});
}

void SimulatedKeyboard::hide() {
    if (!m_shown)
        return;
    m_shown = false;
    using N = KeyboardNotification::Name;
    post({N::WillHide, shownFrame(), hiddenFrame(), kSlideSeconds});
    post({N::DidHide, shownFrame(), hiddenFrame(), kSlideSeconds});
}

void SimulatedKeyboard::pump() {
    // A listener may show or hide again; what it queues waits for the next pump.
    std::deque<KeyboardNotification> now;
    now.swap(m_queue);
    for (const auto& n : now) {
        // Listeners are copied for each notification, so one added during delivery receives the
        // notifications after the current one.
        std::vector<Listener> listeners = m_listeners;
        for (auto& l : listeners)
            l(n);
    }
}

}  // namespace tessera::host
