#pragma once

namespace tessera {

// Reminders the scripts schedule as local notifications (the alarm calls of the services facade). Each is
// identified by an integer key chosen by the script and kept in the host's notification centre with the
// key in its user information. Main thread only.
class LocalNotifications {
public:
    // Cancels any notification with the key, then schedules one firing at fireTime (seconds since 1970 UTC;
    // a time in the past is handed over unchanged), weekly when repeat is not zero, with the alert body taken
    // from the string member "NOTIFICATION_MESSAGE" of the JSON object in json (UTF-8; null, text that does
    // not parse, a non-object or a missing or non-string member leave the body empty). Answers the key.
    static int setAlarm(int key, int fireTime, const char* json, int repeat);
    // Cancels the first scheduled notification whose user information holds "key" equal to the key.
    static void stopAlarm(int key);
};

}  // namespace tessera
