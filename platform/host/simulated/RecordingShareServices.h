#pragma once

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/host/interfaces/ShareServiceSdk.h"

namespace tessera::host {

// What an app of a share service sends back the next time it opens this program: queued by a test and
// delivered, in order, one per handleOpenURL that has a delegate.
using ShareServiceIncoming = std::variant<ShareServiceRequest, ShareServiceResponse>;

// The in-process messenger service SDK: records registrations, installed questions and sent requests. The
// app counts as installed when a test says so, else when the setting TESSERA_MESSENGER_INSTALLED is "1"
// (there is no such app on a desktop: default not installed). Sending succeeds only with an app id
// registered and the app installed, as the service's own SDK behaves.
class RecordingMessengerService : public MessengerServiceSdk {
public:
    RecordingMessengerService();

    bool registerApp(const std::optional<std::string>& appId) override;
    bool isAppInstalled() override;
    bool sendReq(const MessengerServiceRequest& request) override;
    bool handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) override;

    void setInstalled(bool installed) { m_installed = installed; }
    void queueIncoming(ShareServiceIncoming incoming) { m_incoming.push_back(std::move(incoming)); }

    const std::vector<std::optional<std::string>>& registrations() const { return m_registrations; }
    const std::vector<MessengerServiceRequest>& sent() const { return m_sent; }
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }

private:
    bool m_installed;
    std::vector<std::optional<std::string>> m_registrations;
    std::vector<MessengerServiceRequest> m_sent;
    std::vector<std::string> m_openedUrls;
    std::deque<ShareServiceIncoming> m_incoming;
};

// The in-process microblog service SDK: records registrations and sent requests (all of them: whether the
// app is there is the URL opener's answer).
class RecordingMicroblogService : public MicroblogServiceSdk {
public:
    bool registerApp(const std::optional<std::string>& appKey) override;
    bool sendRequest(const MicroblogServiceRequest& request) override;
    bool handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) override;

    void queueIncoming(ShareServiceIncoming incoming) { m_incoming.push_back(std::move(incoming)); }

    const std::vector<std::optional<std::string>>& registrations() const { return m_registrations; }
    const std::vector<MicroblogServiceRequest>& sent() const { return m_sent; }
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }

private:
    std::vector<std::optional<std::string>> m_registrations;
    std::vector<MicroblogServiceRequest> m_sent;
    std::vector<std::string> m_openedUrls;
    std::deque<ShareServiceIncoming> m_incoming;
};

}  // namespace tessera::host
