#pragma once

#include <string>
#include <vector>

namespace tessera::host {

// The parts of the platform application object the shell uses: status bar, notification registration and
// badge, URL opening and the pasteboard.
class ApplicationHost {
public:
    virtual ~ApplicationHost() = default;
    virtual void setStatusBarHidden(bool hidden) = 0;
    // Type mask: badge 1, sound 2, alert 4.
    virtual void registerForRemoteNotifications(int types) = 0;
    virtual void setBadgeNumber(int number) = 0;
    virtual void cancelLocalNotification(const std::string& key) = 0;
    // False when the text is no URL; URLs never go through a shell.
    virtual bool openURL(const std::string& url) = 0;
    virtual void setPasteboard(const std::string& text) = 0;
    virtual std::string pasteboard() const = 0;
};

}  // namespace tessera::host
