#pragma once

#include <optional>
#include <string>

#include "platform/host/interfaces/ShareServiceSdk.h"
#include "share/VoSharePlatform.h"

namespace tessera::share {

// The messenger service ("Weixin", app "com.tencent.xin") through its share SDK, the host's
// MessengerServiceSdk. Texts and images go with the scene of the arguments (1 without one); an image's
// text becomes the message's description.
class VoSharePlatformWeixin : public VoSharePlatform, private host::ShareServiceDelegate {
public:
    static constexpr const char* kKey = "Weixin";
    static constexpr const char* kSourceApplication = "com.tencent.xin";

    // Registers the id with the service and a new adaptor with the share manager under "Weixin".
    static void registerAppID(const std::optional<std::string>& appId);

    const char* className() const override { return "VoSharePlatformWeixin"; }
    void share(const VoShareArgs& args) override;
    bool isAppInstalled() override;
    bool handleOpenURL(const std::string& url, VoShareDelegate* delegate) override;

private:
    explicit VoSharePlatformWeixin(host::MessengerServiceSdk& sdk);
    void onServiceRequest(const host::ShareServiceRequest& request) override;
    void onServiceResponse(const host::ShareServiceResponse& response) override;

    host::MessengerServiceSdk& m_sdk;
};

}  // namespace tessera::share
