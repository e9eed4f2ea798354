#pragma once

#include <deque>
#include <vector>

#include "platform/host/interfaces/DeviceProfile.h"
#include "platform/host/interfaces/KeyboardHost.h"

namespace tessera::host {

// A keyboard that slides up from the bottom of the portrait screen: 216 points high on a phone, 264 on a
// pad, 0.25 s per slide. No device here has an on-screen keyboard, the window included, so both back-ends
// use it (the window's typed text comes through its event source).
class SimulatedKeyboard : public KeyboardHost {
public:
    explicit SimulatedKeyboard(const DeviceProfile& profile);

    void addListener(Listener listener) override { m_listeners.push_back(std::move(listener)); }
    // Will-show and did-show; nothing when already shown.
    void show() override;
    // Will-hide and did-hide; nothing when hidden.
    void hide() override;
    bool isShown() const override { return m_shown; }
    void pump() override;

    void post(const KeyboardNotification& notification) override { m_queue.push_back(notification); }
    HostRect shownFrame() const;
    HostRect hiddenFrame() const;
    static constexpr double kSlideSeconds = 0.25;

private:
    DeviceProfile m_profile;
    std::vector<Listener> m_listeners;
    std::deque<KeyboardNotification> m_queue;
    bool m_shown = false;
};

}  // namespace tessera::host
