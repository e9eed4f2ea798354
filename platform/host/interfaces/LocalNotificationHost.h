#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/interfaces/HostEvents.h"

namespace tessera::host {

// A scheduled local notification, with the fields the platform's notification record has.
struct LocalNotification {
    std::string identifier;     // given by the centre when the notification is scheduled
    double fireDate = 0;        // seconds since 1970-01-01 00:00 UTC
    std::string timeZone;       // the time zone's name
    bool repeatWeekly = false;  // otherwise it fires once
    int badgeNumber = 0;
    std::string alertBody;    // UTF-8
    std::string soundName;    // "default": the system's notification sound
    nlohmann::json userInfo;  // an object, or null when the notification carries none
};

// The system's list of scheduled local notifications. While the program runs, pump hands each due one to the
// event sink (the application delegate); a notification that fires once then leaves the list, a weekly one
// moves on to its next week. Main thread only.
class LocalNotificationHost {
public:
    virtual ~LocalNotificationHost() = default;
    // Adds the notification (its identifier is replaced by a new one) and answers the identifier.
    virtual std::string schedule(LocalNotification notification) = 0;
    // In the order the system lists them: the order they were scheduled.
    virtual std::vector<LocalNotification> scheduled() = 0;
    // False when no notification has that identifier.
    virtual bool cancel(const std::string& identifier) = 0;
    // Between frames: delivers the notifications that are due.
    virtual void pump(EventSink& sink) = 0;
};

// The system's default time zone: TZ, else /etc/timezone, else "UTC".
std::string defaultTimeZoneName();

}  // namespace tessera::host
