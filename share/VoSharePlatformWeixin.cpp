/*
 * Adapts the host's messenger share SDK to the share manager's platform interface, in the same way
 * as the microblog adaptor. registerAppID creates the adaptor over the current host's messenger
 * SDK, registers the id with the SDK and gives the adaptor to VoShareMgr under kKey. share builds
 * one text or media request from the arguments and sends it, or sends nothing for unknown
 * arguments. handleOpenURL records the delegate and routes the URL into the SDK with this object
 * as listener, and the callbacks forward to the delegate only if it is non-null.
 */
#include "share/VoSharePlatformWeixin.h"

#include <memory>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "share/VoShareMgr.h"

namespace tessera::share {

VoSharePlatformWeixin::VoSharePlatformWeixin(host::MessengerServiceSdk& sdk)
    : VoSharePlatform(kSourceApplication), m_sdk(sdk) {}

void VoSharePlatformWeixin::registerAppID(const std::optional<std::string>& appId) {
    host::MessengerServiceSdk& sdk = host::HostPlatform::current().messengerService();
    // make_shared cannot reach the private constructor, so plain new is used inside the static
    // member.
    std::shared_ptr<VoSharePlatformWeixin> platform(new VoSharePlatformWeixin(sdk));
    sdk.registerApp(appId);
    VoShareMgr::getInst()->registerPlatform(platform, kKey);
}

// Unlike the microblog adaptor, this asks the SDK itself rather than probing URL schemes.
bool VoSharePlatformWeixin::isAppInstalled() { return m_sdk.isAppInstalled(); }

void VoSharePlatformWeixin::share(const VoShareArgs& shared) {
    VoShareArgs args = shared;
    host::MessengerServiceRequest request;
    switch (kindOf(args)) {
    case ShareKind::kText:
        CCLog("[VoShareSdk] Share Text.");
        request.kind = host::MessengerServiceRequest::kText;
        request.text = args.textArg("text");
        // An explicit scene in the arguments wins; 1 is used only when none is given, so a caller
        // passing "0" gets scene 0.
        request.scene = args.scene(1);
        break;
    case ShareKind::kImage:
        CCLog("[VoShareSdk] Share Img.");
        request.kind = host::MessengerServiceRequest::kMedia;
        // A media request carries the image URL, the full image bytes and a thumbnail. The "text"
        // argument goes into the description, not the text field.
        request.imageUrl = args.textArg("img_url");
        request.imageData = imageDataOf(args);
        request.thumbData = thumbDataOf(args);
        request.scene = args.scene(1);
        request.description = args.textArg("text");
        CCLog("[VoShareSdk] req scene: %d", request.scene);
        break;
    case ShareKind::kUnknown:
        CCLog("[VoShareSdk] Unknown Share Args.");
        // Nothing is sent for unknown arguments.
        return;
    }
    m_sdk.sendReq(request);
}

bool VoSharePlatformWeixin::handleOpenURL(const std::string& url, VoShareDelegate* delegate) {
    m_voDelegate = delegate;
    m_sdk.handleOpenURL(url, this);
    // Answers true whatever the SDK did with the URL.
    return true;
}

void VoSharePlatformWeixin::onServiceRequest(const host::ShareServiceRequest& request) {
    // Only the request's type is used, and only for logging; the delegate gets a default
    // VoShareReq.
    CCLog("[VoShareSdk] Weixin request type %d", request.type);
    if (m_voDelegate) {
        VoShareReq req;
        m_voDelegate->didReceiveRequest(req);
    }
}

void VoSharePlatformWeixin::onServiceResponse(const host::ShareServiceResponse& response) {
    // The log depends on sendMessage, but the delegate is told either way.
    if (response.sendMessage)
        CCLog("[VoShareSdk] RespCode:%d, ErrDes:%s", response.code, response.errorText.c_str());
    if (m_voDelegate) {
        VoShareResp resp;
        resp.code = messengerCode(response.code);
        // This service's error text is passed on, unlike the microblog adaptor, which leaves
        // errDescription unset.
        resp.errDescription = response.errorText;
        m_voDelegate->didReceiveResponse(resp);
    }
}

}  // namespace tessera::share
