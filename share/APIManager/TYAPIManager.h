#pragma once

#include <memory>
#include <string>

#include "share/APIManager/TYApiDelegate.h"
#include "share/APIObject/TYApiObject.h"

namespace tessera::host {
class AppBundle;
class Pasteboard;
class UrlOpener;
}  // namespace tessera::host

namespace tessera::share {

class SDKExceptionLogger;

// The messenger's own app id (registering with it makes this side the messenger app) and the shared-board
// name: fixed identifiers in UUID form.
constexpr const char* kTYTallyoAppID = "6f1c2e0a-93b4-4d7e-a5c8-2b7d91e4f036";
constexpr const char* kTYSharedBoardName = "c4a87e15-0d62-4f39-b1ae-7e5290d3c8b4";
// The app id the messenger app registers as, and the scheme of its SDK.
constexpr const char* kTYTallyoOpenApiID = "tallyoopenapi";

// The pasteboard payload: a keyed archive of a dictionary under this data type.
constexpr const char* kTYPasteboardType = "pasteBoardDataType";
constexpr const char* kTYDictInfoData = "dictInfoData";
constexpr const char* kTYDictInfoApp = "dictInfoApp";
constexpr const char* kTYDictInfoTempPasteStr = "dictInfoTempPasteStr";

// The messenger SDK's manager: registration, the app-to-app transport over the general pasteboard and URL
// opening, the registration records, and the error reports. The same code runs in a partner app and in the
// messenger app; registering with kTYTallyoAppID makes it the messenger's side. Main thread only.
//
// The process has one shared manager over the pasteboard and URL opener of the host installed at its first
// use (it must stay installed), the bundle folder and the shared error logger. Tests make more, over their
// own stand-ins, to play both apps in one process.
class TYAPIManager {
public:
    // The stand-ins and the logger must outlive the manager.
    TYAPIManager(host::Pasteboard& pasteboard, host::UrlOpener& opener, const host::AppBundle& bundle,
                 SDKExceptionLogger& logger);
    ~TYAPIManager();
    TYAPIManager(const TYAPIManager&) = delete;
    TYAPIManager& operator=(const TYAPIManager&) = delete;

    // Made at first use and never destroyed.
    static TYAPIManager& sharedManager();

    // Always true. The messenger's own id (exact match) makes appID "tallyoopenapi" and isTallyoApp true.
    bool registerApp(const TYText& appID);
    bool isTallyoApp() const { return m_isTallyoApp; }
    const TYText& appID() const { return m_appID; }
    void setAppID(const TYText& appID) { m_appID = appID; }

    // Whether the messenger's schemes can be opened; nothing is opened.
    bool isTYAppInstalled();
    bool isTYAppSupportApi();
    bool isTYAppSupportOAuth();
    bool isTYAppSupportFav();
    bool openTYApp();

    static std::string urlForOpenTallyo();
    static std::string urlForTallyoShare();
    static std::string urlForTallyoOAuth();
    static std::string urlForTallyoFav();
    static std::string urlForThirdpart(const std::string& appID);

    // A URL another app opened: taken when its scheme begins with appID; then the message waiting in the
    // pasteboard is read, removed and given to the delegate. True when one was delivered.
    bool handleOpenURL(const std::string& url, TYApiDelegate* delegate);
    bool handleWithDelegate(TYApiDelegate* delegate);

    // Writes the message (and, for a request, this app's registration record) into the pasteboard and opens
    // the receiving app. False when either app id is missing, the message is invalid (reported), the class
    // has no URL or the URL did not open. sendToTY has no effect.
    bool sendReq(TYBaseReq& request, bool sendToTY = true);
    bool sendResp(TYBaseResp& response, bool sendToTY = true);

    // The payload operations of the exchange. False when the message is invalid (reported) or the payload
    // cannot be written (logged).
    bool setMessageToPasteBoard(TYApiMessage& message);
    // The waiting message (removed from the pasteboard), or null.
    std::unique_ptr<TYApiMessage> getMessageFromPasteBoard();
    void clearPasteMsgData();

    // Registration records (the messenger app's side).
    void setCacheDelegate(TYAppCacheDelegate* delegate);
    TYAppCacheDelegate* cacheDelegate() const { return m_cacheDelegate; }
    std::shared_ptr<TYShareAppInfo> infoFromAppID(const std::string& appID);
    void saveAppInfos();
    // "appName", "appID", "appIcon" (JPEG) of this app; the first missing value ends the dictionary.
    TYPlist getAppRegisterInfoDic();
    // False (logged) without a registered app id or when the payload cannot be written.
    bool saveAppInfoToPasteBoard();

    host::Pasteboard& sharedBoard() { return m_pasteboard; }
    host::Pasteboard& sharedAppIdsBoard() { return m_pasteboard; }
    static std::string sharedBoardName() { return kTYSharedBoardName; }

    // Hands the report to the error logger with this app's id.
    void log(const std::string& message, const TYObject* object);
    void log(const std::string& message, const TYObject* object, bool fromWap);

private:
    // The payload dictionary, or null when there is none or it is refused (logged).
    TYPlist readPayload();
    // These say what failed in `failure` instead of logging it, so a send can report it once.
    bool writePayload(plist_t payload, std::string* failure);
    bool storeMessage(TYApiMessage& message, std::string* failure);
    bool storeAppInfo(std::string* failure);
    bool send(TYApiMessage& message, const std::string& url, bool saveAppInfo);
    std::shared_ptr<TYShareAppInfo> infoFromRecord(const std::string& appID, plist_t record);

    host::Pasteboard& m_pasteboard;
    host::UrlOpener& m_opener;
    const host::AppBundle& m_bundle;
    SDKExceptionLogger& m_logger;
    bool m_isTallyoApp = false;
    TYText m_appID;
    TYAppCacheDelegate* m_cacheDelegate = nullptr;
};

}  // namespace tessera::share
