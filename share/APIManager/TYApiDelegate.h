#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/CCImageCodecs.h"

namespace tessera::share {

class TYBaseReq;
class TYBaseResp;

// The record of an app that sent a message to the messenger. appIcon is null when the record holds no
// icon or one that does not decode.
struct TYShareAppInfo {
    std::string appID;
    std::string appName;
    std::shared_ptr<CCDecodedImage> appIcon;
};

// Hears the messages that arrive through handleOpenURL. The message lives for the length of the call.
class TYApiDelegate {
public:
    virtual ~TYApiDelegate() = default;
    virtual void onReceiveRequest(TYBaseReq& request) = 0;
    virtual void onReceiveResponse(TYBaseResp& response) = 0;
};

// The messenger app's store of app information.
class TYAppCacheDelegate {
public:
    virtual ~TYAppCacheDelegate() = default;
    virtual bool appInfoCached(const std::string& appID) = 0;
    virtual bool saveAppInfos(const std::vector<std::shared_ptr<TYShareAppInfo>>& infos) = 0;
    virtual bool saveAppInfo(const std::shared_ptr<TYShareAppInfo>& info) = 0;
};

}  // namespace tessera::share
