/*
 * Maps script alarms onto the host's notification centre. The script's key, stored as user
 * information, is the only link between an alarm and its notification. setAlarm calls stopAlarm
 * first, so scheduling a key again replaces its notification rather than adding a second one.
 */
#include "platform/services/LocalNotifications.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/interfaces/LocalNotificationHost.h"

namespace tessera {

namespace {

using nlohmann::json;

// Every failure gives an empty body rather than an error; only text that does not parse, or is not
// an object, is logged.
std::string alertBody(const char* text) {
    if (!text)
        return std::string();
    // The parser refuses invalid UTF-8 as well as malformed JSON.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        CCLog("setAlarm: the notification text is not a JSON object; the alert body stays empty");
        return std::string();
    }
    auto it = doc.find("NOTIFICATION_MESSAGE");
    if (it == doc.end() || !it->is_string())
        return std::string();
    return it->get<std::string>();
}

}  // namespace

int LocalNotifications::setAlarm(int key, int fireTime, const char* jsonText, int repeat) {
    stopAlarm(key);
    host::LocalNotification n;
    n.fireDate = static_cast<double>(fireTime);
    n.timeZone = host::defaultTimeZoneName();
    n.repeatWeekly = repeat != 0;
    n.badgeNumber = 0;
    n.alertBody = alertBody(jsonText);
    n.soundName = "default";
    // The key is stored as a JSON number, and stopAlarm compares it as a double, so integer keys
    // match exactly.
    n.userInfo = json{{"key", key}};
    host::HostPlatform::current().localNotifications().schedule(std::move(n));
    return key;
}

void LocalNotifications::stopAlarm(int key) {
    host::LocalNotificationHost& centre = host::HostPlatform::current().localNotifications();
    for (const host::LocalNotification& n : centre.scheduled()) {
        if (!n.userInfo.is_object())
            continue;
        auto it = n.userInfo.find("key");
        // Entries without a numeric "key", such as notifications scheduled elsewhere, are passed
        // over.
        if (it == n.userInfo.end() || !it->is_number() || it->get<double>() != static_cast<double>(key))
            continue;
        centre.cancel(n.identifier);
        // Stops at the first match, so only one notification per key is cancelled; setAlarm keeps
        // it to one by cancelling before it schedules.
        return;
    }
}

}  // namespace tessera
