#pragma once

#include <optional>
#include <string>

#include "platform/host/interfaces/ShareServiceSdk.h"
#include "share/VoSharePlatform.h"

namespace tessera::share {

// The microblog service ("Weibo", app "com.sina.weibo") through its share SDK, the host's
// MicroblogServiceSdk: a message text with, for an image share, an image object. No scene, no thumbnail.
// Installed when the URL opener can open "sinaweibohd://" or "sinaweibo://".
class VoSharePlatformWeibo : public VoSharePlatform, private host::ShareServiceDelegate {
public:
    static constexpr const char* kKey = "Weibo";
    static constexpr const char* kSourceApplication = "com.sina.weibo";

    static void registerAppID(const std::optional<std::string>& appId);

    const char* className() const override { return "VoSharePlatformWeibo"; }
    void share(const VoShareArgs& args) override;
    bool isAppInstalled() override;
    bool handleOpenURL(const std::string& url, VoShareDelegate* delegate) override;

private:
    explicit VoSharePlatformWeibo(host::MicroblogServiceSdk& sdk);
    void onServiceRequest(const host::ShareServiceRequest& request) override;
    void onServiceResponse(const host::ShareServiceResponse& response) override;

    host::MicroblogServiceSdk& m_sdk;
};

}  // namespace tessera::share
