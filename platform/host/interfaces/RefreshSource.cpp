#include "platform/host/interfaces/RefreshSource.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tessera::host {

RefreshSource::~RefreshSource() {
    for (auto& link : m_links)
        link->m_attached = false;
}

void RefreshSource::attach(const std::shared_ptr<Link>& link) {
    if (!link || link->m_attached)
        return;
    link->m_attached = true;
    link->m_countdown = std::max(1, link->m_frameInterval);
    m_links.push_back(link);
}

void RefreshSource::invalidate(const std::shared_ptr<Link>& link) {
    if (link)
        link->m_attached = false;
    // Removal from m_links waits for the next refresh: a firing action may be the one invalidating.
}

size_t RefreshSource::attachedLinkCount() const {
    return static_cast<size_t>(std::count_if(m_links.begin(), m_links.end(),
                                             [](const std::shared_ptr<Link>& l) { return l->m_attached; }));
}

void RefreshSource::refresh() {
    ++m_refreshes;
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(),
                                 [](const std::shared_ptr<Link>& l) { return !l->m_attached; }),
                  m_links.end());
    // Walk a copy: actions attach and invalidate links (a new animation interval replaces the link). A link
    // invalidated during this walk is skipped; one attached during it first counts at the next refresh.
    std::vector<std::shared_ptr<Link>> walk = m_links;
    for (auto& link : walk) {
        if (!link->m_attached)
            continue;
        if (--link->m_countdown > 0)
            continue;
        link->m_countdown = std::max(1, link->m_frameInterval);
        ++link->m_firings;
        std::shared_ptr<Link> keep = link;  // the action may drop the last other owner
        keep->m_action();
    }
}

}  // namespace tessera::host
