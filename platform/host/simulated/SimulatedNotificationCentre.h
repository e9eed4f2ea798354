#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host/interfaces/LocalNotificationHost.h"

namespace tessera::host {

// Headless notification centre: keeps its list as a JSON file in the writable folder
// ("local_notifications.json", written atomically after every change, read on first use), so scheduled
// notifications outlive the run. Due notifications are logged ("local notification: <body>") and handed to
// the sink. A file that does not parse is logged and left in place until the next change replaces it.
class SimulatedNotificationCentre : public LocalNotificationHost {
public:
    // path empty: the file in the writable folder, looked up on first use. clock: seconds since 1970 now;
    // empty: the wall clock.
    explicit SimulatedNotificationCentre(std::string path = std::string(),
                                         std::function<double()> clock = {});

    std::string schedule(LocalNotification notification) override;
    std::vector<LocalNotification> scheduled() override;
    bool cancel(const std::string& identifier) override;
    void pump(EventSink& sink) override;

    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    std::string path() const;

private:
    void load();
    void save();

    std::string m_path;
    std::function<double()> m_clock;
    bool m_loaded = false;
    std::vector<LocalNotification> m_list;
    unsigned long long m_next = 1;
};

}  // namespace tessera::host
