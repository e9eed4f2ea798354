/*
 * Forwards every static call of the messenger SDK's public face to the one shared manager and
 * returns its answer unchanged. Requests and responses go by reference, so the manager works on
 * the caller's own objects. sendReq and sendResp add a fixed second argument of true.
 */
#include "share/TYApi.h"

namespace tessera::share {

bool TYApi::registerApp(const TYText& appID) { return TYAPIManager::sharedManager().registerApp(appID); }
bool TYApi::isTYAppInstalled() { return TYAPIManager::sharedManager().isTYAppInstalled(); }
bool TYApi::isTYAppSupportApi() { return TYAPIManager::sharedManager().isTYAppSupportApi(); }
bool TYApi::isTYAppSupportOAuth() { return TYAPIManager::sharedManager().isTYAppSupportOAuth(); }
bool TYApi::isTYAppSupportFav() { return TYAPIManager::sharedManager().isTYAppSupportFav(); }
bool TYApi::openTYApp() { return TYAPIManager::sharedManager().openTYApp(); }

bool TYApi::handleOpenURL(const std::string& url, TYApiDelegate* delegate) {
    return TYAPIManager::sharedManager().handleOpenURL(url, delegate);
}

bool TYApi::sendReq(TYBaseReq& request) { return TYAPIManager::sharedManager().sendReq(request, true); }
bool TYApi::sendResp(TYBaseResp& response) { return TYAPIManager::sharedManager().sendResp(response, true); }

}  // namespace tessera::share
