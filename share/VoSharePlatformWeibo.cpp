/*
 * Adapts the host's microblog share SDK to the share manager's platform interface. registerAppID
 * builds one adaptor over the current host's SDK, registers the id with that SDK and hands the
 * adaptor to VoShareMgr under kKey. share turns the share arguments into at most one SDK request.
 * handleOpenURL stores the caller's delegate and passes the URL back to the SDK with this object
 * as its ShareServiceDelegate, so the two callbacks can forward to that delegate, but only while
 * it is non-null.
 */
#include "share/VoSharePlatformWeibo.h"

#include <memory>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "share/VoShareMgr.h"

namespace tessera::share {

// The SDK is held by reference, so it must outlive the adaptor.
VoSharePlatformWeibo::VoSharePlatformWeibo(host::MicroblogServiceSdk& sdk)
    : VoSharePlatform(kSourceApplication), m_sdk(sdk) {}

void VoSharePlatformWeibo::registerAppID(const std::optional<std::string>& appId) {
    host::MicroblogServiceSdk& sdk = host::HostPlatform::current().microblogService();
    // The constructor is private, so std::make_shared cannot reach it; the static member uses
    // plain new instead.
    std::shared_ptr<VoSharePlatformWeibo> platform(new VoSharePlatformWeibo(sdk));
    sdk.registerApp(appId);
    VoShareMgr::getInst()->registerPlatform(platform, kKey);
}

bool VoSharePlatformWeibo::isAppInstalled() {
    host::UrlOpener& opener = host::HostPlatform::current().urlOpener();
    // No SDK call is made here: either URL scheme being openable counts as installed.
    return opener.canOpenURL("sinaweibohd://") || opener.canOpenURL("sinaweibo://");
}

void VoSharePlatformWeibo::share(const VoShareArgs& args) {
    host::MicroblogServiceRequest request;
    switch (kindOf(args)) {
    // An image share also carries the "text" argument, so the post has both the image and its
    // text.
    case ShareKind::kImage:
        CCLog("[VoShareSdk] Share Img.");
        request.hasImage = true;
        request.imageData = imageDataOf(args);
        request.text = args.textArg("text");
        break;
    case ShareKind::kText:
        CCLog("[VoShareSdk] Share Text.");
        request.text = args.textArg("text");
        break;
    case ShareKind::kUnknown:
        CCLog("[VoShareSdk] Unknown Share Args.");
        // Returning here means sendRequest is never reached, so unrecognised arguments send
        // nothing.
        return;
    }
    m_sdk.sendRequest(request);
}

bool VoSharePlatformWeibo::handleOpenURL(const std::string& url, VoShareDelegate* delegate) {
    m_voDelegate = delegate;
    m_sdk.handleOpenURL(url, this);
    // Answers true whatever the SDK made of the URL.
    return true;
}

void VoSharePlatformWeibo::onServiceRequest(const host::ShareServiceRequest& request) {
    CCLog("[VoShareSdk] Weibo request type %d", request.type);
    if (m_voDelegate) {
        VoShareReq req;
        // The service request's type is only logged; the delegate receives a default VoShareReq.
        m_voDelegate->didReceiveRequest(req);
    }
}

void VoSharePlatformWeibo::onServiceResponse(const host::ShareServiceResponse& response) {
    if (response.sendMessage)
        CCLog("[VoShareSdk] didReceiveWeiboResponse Response: %d\nUserInfo: %s\nRequestUserInfo: %s",
              response.code, response.userInfo.c_str(), response.requestUserInfo.c_str());
    // The delegate is told even when sendMessage is false; only the log depends on it.
    if (m_voDelegate) {
        // The microblog's answers carry no error text.
        VoShareResp resp;
        resp.code = microblogCode(response.code);
        m_voDelegate->didReceiveResponse(resp);
    }
}

}  // namespace tessera::share
