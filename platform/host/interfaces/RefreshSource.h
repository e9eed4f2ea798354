#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace tessera::host {

// The screen's refresh as the display link sees it: links attached to the source fire their action on every
// `frameInterval`-th refresh. Headless it is stepped (each refresh() is one refresh, at once); with a
// window it follows the display's rate. Main thread only.
class RefreshSource {
public:
    class Link {
    public:
        explicit Link(std::function<void()> action) : m_action(std::move(action)) {}
        // Refreshes per firing; values below 1 fire on every refresh.
        void setFrameInterval(int interval) { m_frameInterval = interval; }
        int frameInterval() const { return m_frameInterval; }
        bool isAttached() const { return m_attached; }
        unsigned int firings() const { return m_firings; }

    private:
        friend class RefreshSource;
        std::function<void()> m_action;
        int m_frameInterval = 1;
        int m_countdown = 0;
        bool m_attached = false;
        unsigned int m_firings = 0;
    };

    virtual ~RefreshSource();

    // Refreshes per second.
    virtual double refreshRate() const = 0;
    // Blocks until the next refresh is due (a stepped source never waits).
    virtual void waitForNextRefresh() = 0;

    // The link starts counting from this refresh on; attaching an attached link changes nothing.
    void attach(const std::shared_ptr<Link>& link);
    // Detaches the link for good (also in the middle of a refresh: it does not fire afterwards).
    void invalidate(const std::shared_ptr<Link>& link);
    size_t attachedLinkCount() const;

    // One refresh: every attached link counts down and fires when due. Links attached or invalidated by a
    // firing action take effect from the next refresh on.
    void refresh();
    unsigned long long refreshCount() const { return m_refreshes; }

private:
    std::vector<std::shared_ptr<Link>> m_links;
    unsigned long long m_refreshes = 0;
};

}  // namespace tessera::host
