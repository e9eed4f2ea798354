/*
 * Stands in for the application object by storing each request in public fields that tests read
 * directly. Counters record how many calls came, so a repeated value is still seen; the pasteboard
 * is only held in memory.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/host/interfaces/ApplicationHost.h"

namespace tessera::host {

// Headless: keeps what it was asked, for tests and for the program's log.
class RecordingApplicationHost : public ApplicationHost {
public:
    void setStatusBarHidden(bool hidden) override {
        statusBarHidden = hidden;
        ++statusBarCalls;
    }
    // One entry per call, duplicates kept.
    void registerForRemoteNotifications(int types) override { registeredTypes.push_back(types); }
    void setBadgeNumber(int number) override {
        badgeNumber = number;
        ++badgeCalls;
    }
    void cancelLocalNotification(const std::string& key) override { cancelled.push_back(key); }
    bool openURL(const std::string& url) override;
    void setPasteboard(const std::string& text) override { m_pasteboard = text; }
    std::string pasteboard() const override { return m_pasteboard; }

    bool statusBarHidden = false;
    int statusBarCalls = 0;
    std::vector<int> registeredTypes;
    // Stays -1 until a badge is set; badgeCalls tells a badge set to -1 apart from none.
    int badgeNumber = -1;
    int badgeCalls = 0;
    std::vector<std::string> cancelled;
    std::vector<std::string> openedURLs;

protected:
    std::string m_pasteboard;
};

}  // namespace tessera::host
