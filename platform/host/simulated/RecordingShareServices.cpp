/*
 * Test doubles for two share-service SDKs that log every call and replay queued incoming messages.
 * Both pass handleOpenURL's delegate the front of their queue through deliverNext, one message per
 * call, and return true only when a message was delivered.
 */
#include "platform/host/simulated/RecordingShareServices.h"

#include "platform/host/interfaces/HostSettings.h"

namespace tessera::host {

namespace {

// With no delegate or an empty queue nothing is removed, so the message waits for a later call;
// the front is taken off before the delegate runs.
bool deliverNext(std::deque<ShareServiceIncoming>& incoming, ShareServiceDelegate* delegate) {
    if (!delegate || incoming.empty())
        return false;
    ShareServiceIncoming next = std::move(incoming.front());
    incoming.pop_front();
    // A request goes to onServiceRequest; otherwise the variant holds a response.
    if (const auto* request = std::get_if<ShareServiceRequest>(&next))
        delegate->onServiceRequest(*request);
    else
        delegate->onServiceResponse(std::get<ShareServiceResponse>(next));
    return true;
}

}  // namespace

RecordingMessengerService::RecordingMessengerService()
    : m_installed(hostSetting("TESSERA_MESSENGER_INSTALLED", "0") == "1") {}

bool RecordingMessengerService::registerApp(const std::optional<std::string>& appId) {
    m_registrations.push_back(appId);
    // Every attempt is recorded, even one without an id, which fails.
    return appId.has_value();
}

bool RecordingMessengerService::isAppInstalled() { return m_installed; }

bool RecordingMessengerService::sendReq(const MessengerServiceRequest& request) {
    m_sent.push_back(request);
    // Only the latest registration counts: registering "a" and then no id makes sends fail. The
    // request is recorded either way.
    return m_installed && !m_registrations.empty() && m_registrations.back().has_value();
}

bool RecordingMessengerService::handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) {
    m_openedUrls.push_back(url);
    return deliverNext(m_incoming, delegate);
}

bool RecordingMicroblogService::registerApp(const std::optional<std::string>& appKey) {
    m_registrations.push_back(appKey);
    return appKey.has_value();
}

bool RecordingMicroblogService::sendRequest(const MicroblogServiceRequest& request) {
    m_sent.push_back(request);
    // There is no installed check here; the latest registration alone decides.
    return !m_registrations.empty() && m_registrations.back().has_value();
}

bool RecordingMicroblogService::handleOpenURL(const std::string& url, ShareServiceDelegate* delegate) {
    m_openedUrls.push_back(url);
    return deliverNext(m_incoming, delegate);
}

}  // namespace tessera::host
