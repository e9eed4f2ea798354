#include "Classes/CCommon.h"

#include <optional>
#include <string>

#include "Classes/CEfunction.h"
#include "engine/base/CCString.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/IAPManager.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/WebViewLayer.h"
#include "platform/services/ZXingController.h"

namespace tessera {

namespace {

// The services answer with owned texts; the scripts' copy is made after the static returns, so the text
// lives as the platform's autoreleased strings do, until the frame's pool drains.
const char* autoreleased(const std::optional<std::string>& text) {
    if (!text)
        return nullptr;
    return CCString::create(*text)->getCString();
}

}  // namespace

const char* CCommon::getIMEI() { return autoreleased(DeviceInfo::getIMEI()); }

const char* CCommon::getBuild() { return autoreleased(DeviceInfo::getBuild()); }

const char* CCommon::getMac() { return autoreleased(DeviceInfo::getMac()); }

const char* CCommon::getSoftwareVersion() { return autoreleased(DeviceInfo::getSoftwareVersion()); }

const char* CCommon::getOs() { return autoreleased(DeviceInfo::getOs()); }

const char* CCommon::getPhone() { return DeviceInfo::getPhone(); }

const char* CCommon::getAvailMem() { return DeviceInfo::getAvailMem(); }

void CCommon::openInnerUrl(const char* url, const char* title) {
    if (url && title)
        openInnerWebPage(url, title);
}

CCommon* CCommon::sharedCommon() {
    static CCommon common;
    return &common;
}

const char* CCommon::getMobileType() { return autoreleased(DeviceInfo::getMobileType()); }

const char* CCommon::getNetworType() { return autoreleased(DeviceInfo::getNetworType()); }

void CCommon::openScanner() {
    // The scanner keeps its delegate for the rest of the run.
    (new ZXingController())->openScanner();
}

int CCommon::setAlarm(int key, int fireTime, const char* json, int repeat) {
    return LocalNotifications::setAlarm(key, fireTime, json, repeat);
}

void CCommon::stopAlarm(int key) { LocalNotifications::stopAlarm(key); }

const char* CCommon::efun(const char* name, const char* args) {
    return autoreleased(CEfunction::getInstance()->callEfun(name ? name : "", args ? args : ""));
}

int CCommon::purchaseProduct(const char* productId) {
    if (!productId)
        return 0;
    return IAPManager::sharedIAPManager()->purchaseProducts(productId, false);
}

}  // namespace tessera
