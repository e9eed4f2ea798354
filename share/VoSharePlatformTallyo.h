#pragma once

#include <optional>
#include <string>

#include "share/APIManager/TYApiDelegate.h"
#include "share/VoSharePlatform.h"

namespace tessera::share {

// The maker's messenger ("Tallyo", app "com.tallyo.tallyo") through the messenger SDK's TYApi: a
// SendMessageToTYReq of text, or of a media message with a TYImageObject; an image's text goes into the
// request's comment.
class VoSharePlatformTallyo : public VoSharePlatform, private TYApiDelegate {
public:
    static constexpr const char* kKey = "Tallyo";
    static constexpr const char* kSourceApplication = "com.tallyo.tallyo";

    static void registerAppID(const std::optional<std::string>& appId);

    const char* className() const override { return "VoSharePlatformTallyo"; }
    void share(const VoShareArgs& args) override;
    bool isAppInstalled() override;
    bool handleOpenURL(const std::string& url, VoShareDelegate* delegate) override;

private:
    VoSharePlatformTallyo();
    void onReceiveRequest(TYBaseReq& request) override;
    void onReceiveResponse(TYBaseResp& response) override;
};

}  // namespace tessera::share
