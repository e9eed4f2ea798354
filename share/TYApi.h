#pragma once

#include <string>

#include "share/APIManager/TYAPIManager.h"

namespace tessera::share {

// The messenger SDK's public face: each call forwards to the shared manager (TYAPIManager::sharedManager).
// Register once at start, before building any request or response: they copy the registered id.
class TYApi {
public:
    TYApi() = delete;

    static bool registerApp(const TYText& appID);
    static bool isTYAppInstalled();
    static bool isTYAppSupportApi();
    static bool isTYAppSupportOAuth();
    static bool isTYAppSupportFav();
    static bool openTYApp();
    static bool handleOpenURL(const std::string& url, TYApiDelegate* delegate);
    static bool sendReq(TYBaseReq& request);
    static bool sendResp(TYBaseResp& response);
};

}  // namespace tessera::share
