/*
 * Keeps scheduled local notifications in memory and in a JSON file holding the list and the next
 * identifier. The file is read once, on the first call that needs the list, and rewritten after
 * each change through a temporary file renamed over it. pump compares fire dates with the injected
 * clock, or the wall clock when none is given, settles the due entries, saves, then hands each
 * identifier to the event sink. defaultTimeZoneName stands apart, choosing a zone name from the
 * environment.
 */
#include "platform/host/simulated/SimulatedNotificationCentre.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostSettings.h"

namespace tessera::host {

namespace {

using nlohmann::json;

// One week in seconds (604800), the step for weekly repeats.
constexpr double kWeek = 7 * 24 * 60 * 60;

double wallClock() {
    using namespace std::chrono;
    // Seconds with a fraction since the system clock's epoch, the scale fireDate is compared on.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

json toJson(const LocalNotification& n) {
    return json{{"identifier", n.identifier},     {"fireDate", n.fireDate}, {"timeZone", n.timeZone},
                {"repeatWeekly", n.repeatWeekly}, {"badge", n.badgeNumber}, {"alertBody", n.alertBody},
                {"sound", n.soundName},           {"userInfo", n.userInfo}};
}

// Only identifier (a string) and fireDate (a number) are required; each other field falls back to
// an empty or zero value when absent.
bool fromJson(const json& j, LocalNotification* n) {
    if (!j.is_object() || !j.contains("identifier") || !j["identifier"].is_string() ||
        !j.contains("fireDate") || !j["fireDate"].is_number())
        return false;
    n->identifier = j["identifier"].get<std::string>();
    n->fireDate = j["fireDate"].get<double>();
    n->timeZone = j.value("timeZone", std::string());
    n->repeatWeekly = j.value("repeatWeekly", false);
    n->badgeNumber = j.value("badge", 0);
    n->alertBody = j.value("alertBody", std::string());
    n->soundName = j.value("sound", std::string());
    n->userInfo = j.contains("userInfo") ? j["userInfo"] : json();
    return true;
}

}  // namespace

std::string defaultTimeZoneName() {
    // A leading ':' in TZ is dropped, so ":UTC" gives "UTC"; an empty TZ falls through to the
    // file.
    std::string tz = hostSetting("TZ", "");
    if (!tz.empty())
        return tz[0] == ':' ? tz.substr(1) : tz;
    std::ifstream in("/etc/timezone");
    std::string line;
    if (in && std::getline(in, line) && !line.empty())
        return line;
    return "UTC";
}

SimulatedNotificationCentre::SimulatedNotificationCentre(std::string path, std::function<double()> clock)
    : m_path(std::move(path)), m_clock(std::move(clock)) {}

std::string SimulatedNotificationCentre::path() const {
    if (!m_path.empty())
        return m_path;
    // With no path given, the file lives in the writable folder.
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "local_notifications.json";
}

void SimulatedNotificationCentre::load() {
    if (m_loaded)
        return;
    // Marked loaded before reading, so a missing or malformed file is not retried and the list
    // starts empty.
    m_loaded = true;
    const std::string file = path();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The non-throwing parse returns a discarded value on bad JSON, which the check below catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("notifications") ||
        !doc["notifications"].is_array()) {
        CCLog("local notifications: %s does not hold a notification list; starting with none", file.c_str());
        return;
    }
    if (doc.contains("next") && doc["next"].is_number_unsigned())
        m_next = doc["next"].get<unsigned long long>();
    // Entries keep their file order; a bad entry is dropped alone, and the next save leaves it
    // out.
    for (const json& j : doc["notifications"]) {
        LocalNotification n;
        if (fromJson(j, &n))
            m_list.push_back(std::move(n));
        else
            CCLog("local notifications: %s: an entry without identifier or fire date is dropped",
                  file.c_str());
    }
}

void SimulatedNotificationCentre::save() {
    json list = json::array();
    for (const LocalNotification& n : m_list)
        list.push_back(toJson(n));
    json doc{{"next", m_next}, {"notifications", list}};
    const std::string file = path();
    const std::string temp = file + ".tmp";
    // Invalid UTF-8 from a caller must not stop the list from being written.
    std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    bool ok = false;
    // ok ends true only when every byte was written and the close succeeded.
    if (FILE* f = std::fopen(temp.c_str(), "wb")) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fclose(f) == 0 && ok;
    }
    // On any failure the temporary file is removed and the previous file stays as it was; the list
    // in memory is kept.
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        CCLog("local notifications: cannot write %s", file.c_str());
    }
}

std::string SimulatedNotificationCentre::schedule(LocalNotification notification) {
    load();
    // Any identifier the caller set is replaced by the counter's next value.
    notification.identifier = std::to_string(m_next++);
    std::string id = notification.identifier;
    m_list.push_back(std::move(notification));
    save();
    return id;
}

std::vector<LocalNotification> SimulatedNotificationCentre::scheduled() {
    load();
    return m_list;
}

bool SimulatedNotificationCentre::cancel(const std::string& identifier) {
    load();
    // Only the first match is removed, and the file is written only when something was.
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->identifier == identifier) {
            m_list.erase(it);
            save();
            return true;
        }
    }
    return false;
}

void SimulatedNotificationCentre::pump(EventSink& sink) {
    load();
    if (m_list.empty())
        return;
    const double now = m_clock ? m_clock() : wallClock();
    // The sink cancels what it receives (and may schedule more): the due ones are settled in the list and
    // written first, then delivered from a copy.
    std::vector<LocalNotification> due;
    for (auto it = m_list.begin(); it != m_list.end();) {
        // Due means a fire date at or before now.
        if (it->fireDate > now) {
            ++it;
            continue;
        }
        due.push_back(*it);
        if (it->repeatWeekly) {
            // Moves the date past now by whole weeks, firing once however many weeks were missed.
            // For example, fireDate 0 with now at 2.5 weeks gives 3 weeks; now exactly at fireDate
            // gives one week later.
            it->fireDate += kWeek * (std::floor((now - it->fireDate) / kWeek) + 1);
            ++it;
        } else {
            it = m_list.erase(it);
        }
    }
    if (due.empty())
        return;
    // One write covers every due entry, however many fired in this pump.
    save();
    for (const LocalNotification& n : due) {
        CCLog("local notification: %s", n.alertBody.c_str());
        // Delivered in list order; the sink receives only the identifier.
        sink.localNotificationReceived(n.identifier);
    }
}

}  // namespace tessera::host
