/*
 * Adapts the share kit to the messenger SDK. registerAppID builds the adaptor, registers the
 * application id with TYApi and adds the adaptor to the manager under "Tallyo". share copies the
 * arguments, builds a SendMessageToTYReq of text or of an image media message and sends it.
 * handleOpenURL keeps the kit's delegate and passes this object to TYApi as its TYApiDelegate;
 * onReceiveRequest and onReceiveResponse then log what arrives and forward it to that delegate.
 */
#include "share/VoSharePlatformTallyo.h"

#include <memory>

#include "engine/base/CCLog.h"
#include "share/TYApi.h"
#include "share/VoShareMgr.h"

namespace tessera::share {

VoSharePlatformTallyo::VoSharePlatformTallyo() : VoSharePlatform(kSourceApplication) {}

void VoSharePlatformTallyo::registerAppID(const std::optional<std::string>& appId) {
    // The constructor is private, so the object is built with new here rather than make_shared.
    std::shared_ptr<VoSharePlatformTallyo> platform(new VoSharePlatformTallyo());
    TYApi::registerApp(appId);
    VoShareMgr::getInst()->registerPlatform(platform, kKey);
}

bool VoSharePlatformTallyo::isAppInstalled() { return TYApi::isTYAppInstalled(); }

void VoSharePlatformTallyo::share(const VoShareArgs& shared) {
    // A copy, because thumbDataOf changes the arguments and the caller's must stay as they were.
    VoShareArgs args = shared;
    SendMessageToTYReq request;
    switch (kindOf(args)) {
    case ShareKind::kText:
        CCLog("[VoShareSdk] Share Text.");
        request.bText = true;
        request.text = args.textArg("text");
        // Scene 1 when no "scene" is given.
        request.scene = args.scene(1);
        break;
    case ShareKind::kImage: {
        CCLog("[VoShareSdk] Share Img.");
        std::shared_ptr<TYImageObject> image = TYImageObject::object();
        image->imageUrl = args.textArg("img_url");
        // The request carries both the URL and the data; either may be none.
        image->imageData = imageDataOf(args);
        std::shared_ptr<TYMediaMessage> message = TYMediaMessage::message();
        message->thumbData = thumbDataOf(args);
        message->mediaObject = image;
        request.bText = false;
        request.scene = args.scene(1);
        request.message = message;
        request.comment = args.textArg("text");
        CCLog("[VoShareSdk] req scene: %d", request.scene);
        break;
    }
    case ShareKind::kUnknown:
        CCLog("[VoShareSdk] Unknown Share Args.");
        // Nothing is sent for arguments that are neither image nor text.
        return;
    }
    TYApi::sendReq(request);
}

bool VoSharePlatformTallyo::handleOpenURL(const std::string& url, VoShareDelegate* delegate) {
    // Stored before the SDK call, since any callback made during it reads m_voDelegate; it also
    // stays set for later callbacks.
    m_voDelegate = delegate;
    TYApi::handleOpenURL(url, this);
    return true;
}

void VoSharePlatformTallyo::onReceiveRequest(TYBaseReq& request) {
    auto* show = dynamic_cast<ShowMessageFromTYReq*>(&request);
    auto* extend =
        show && show->message ? dynamic_cast<TYAppExtendObject*>(show->message->mediaObject.get()) : nullptr;
    if (extend)
        CCLog("ReqType:%d,\n url:%s\nextendinfo:%s", request.type, tyTextOrNil(extend->url).c_str(),
              tyTextOrNil(extend->extInfo).c_str());
    else
        CCLog("[VoShareSdk] Tallyo request type %d", request.type);
    if (m_voDelegate) {
        VoShareReq req;
        m_voDelegate->didReceiveRequest(req);
    }
}

void VoSharePlatformTallyo::onReceiveResponse(TYBaseResp& response) {
    if (dynamic_cast<SendMessageToTYResp*>(&response))
        CCLog("[VoShareSdk] RespCode:%d, ErrDes:%s", response.code,
              tyTextOrNil(response.errDescription).c_str());
    if (m_voDelegate) {
        VoShareResp resp;
        // Example: an SDK code of -2 stays -2, while 3 becomes -5.
        resp.code = messengerCode(response.code);
        // A missing description becomes an empty string.
        resp.errDescription = response.errDescription.value_or("");
        m_voDelegate->didReceiveResponse(resp);
    }
}

}  // namespace tessera::share
