/*
 * Carries messages between two apps through one shared pasteboard entry and URL opening. The entry
 * is a keyed archive of a dictionary holding at most one waiting message, the registration records
 * of apps that sent requests, and the pasteboard text saved before the message was written. A send
 * first stores the message (and, for a request, this app's record) in that dictionary, then opens
 * the receiver's URL. The receiver's handleOpenURL reads the message, removes it, restores the
 * saved text and hands it to the delegate. Every step rereads the dictionary, so keys written by
 * other steps survive each rewrite.
 */
#include "share/APIManager/TYAPIManager.h"

#include <cstdlib>
#include <mutex>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/AppBundle.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "platform/host/linux/KeyedArchive.h"
#include "platform/host/interfaces/Pasteboard.h"
#include "platform/host/interfaces/UrlOpener.h"
#include "share/SDKExceptionLogger.h"
#include "share/ShareBundle.h"

namespace tessera::share {

namespace {

std::string urlFor(const std::string& scheme) { return scheme + "://" + "product=tallyo"; }

bool nonEmpty(const TYText& text) { return text && !text->empty(); }

// The bundle image as the JPEG the registration record carries.
bool jpegOf(const host::BundleImage& image, std::vector<unsigned char>& out) {
    // Drops the alpha byte of each RGBA pixel. A 2x2 image has 4 pixels, so 16 source bytes become
    // 12.
    const size_t pixels = static_cast<size_t>(image.pixelWidth) * image.pixelHeight;
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = image.rgba[i * 4 + c];
    return ccEncodeJpeg(rgb.data(), image.pixelWidth, image.pixelHeight, 100, out);
}

}  // namespace

TYAPIManager::TYAPIManager(host::Pasteboard& pasteboard, host::UrlOpener& opener,
                           const host::AppBundle& bundle, SDKExceptionLogger& logger)
    : m_pasteboard(pasteboard), m_opener(opener), m_bundle(bundle), m_logger(logger) {}

TYAPIManager::~TYAPIManager() = default;

TYAPIManager& TYAPIManager::sharedManager() {
    // call_once builds one manager even when first calls race. It is made on the heap and never
    // deleted, so it outlives the other statics.
    static TYAPIManager* manager = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        host::HostPlatform& platform = host::HostPlatform::current();
        manager = new TYAPIManager(platform.pasteboard(), platform.urlOpener(), tyProgramBundle(),
                                   SDKExceptionLogger::sharedManager());
    });
    return *manager;
}

bool TYAPIManager::registerApp(const TYText& appID) {
    // A null appID gives false here and stores null, so a later send or handleOpenURL refuses
    // until an id is registered.
    m_isTallyoApp = appID && *appID == kTYTallyoAppID;
    m_appID = m_isTallyoApp ? TYText(kTYTallyoOpenApiID) : appID;
    return true;
}

std::string TYAPIManager::urlForOpenTallyo() { return urlFor("tallyo"); }
std::string TYAPIManager::urlForTallyoShare() { return urlFor("tallyoopenapi"); }
std::string TYAPIManager::urlForTallyoOAuth() { return urlFor("tallyooauth"); }
std::string TYAPIManager::urlForTallyoFav() { return urlFor("tallyofav"); }
std::string TYAPIManager::urlForThirdpart(const std::string& appID) { return urlFor(appID); }

bool TYAPIManager::isTYAppInstalled() { return m_opener.canOpenURL(urlForOpenTallyo()); }
bool TYAPIManager::isTYAppSupportApi() { return m_opener.canOpenURL(urlForTallyoShare()); }
bool TYAPIManager::isTYAppSupportOAuth() { return m_opener.canOpenURL(urlForTallyoOAuth()); }
bool TYAPIManager::isTYAppSupportFav() { return m_opener.canOpenURL(urlForTallyoFav()); }
bool TYAPIManager::openTYApp() { return m_opener.openURL(urlForOpenTallyo()); }

// Needs a registered id: a URL arriving before registerApp is refused without touching the
// pasteboard.
bool TYAPIManager::handleOpenURL(const std::string& url, TYApiDelegate* delegate) {
    if (!nonEmpty(m_appID)) {
        CCLog(" appID setting error, need register app first!");
        return false;
    }
    std::string scheme;
    // A prefix test: with id "abc" the schemes "abc" and "abcdef" pass. A scheme shorter than the
    // id compares unequal and is refused.
    if (!host::parseUrlScheme(url, &scheme) || scheme.compare(0, m_appID->size(), *m_appID) != 0)
        return false;
    return handleWithDelegate(delegate);
}

bool TYAPIManager::handleWithDelegate(TYApiDelegate* delegate) {
    // The message is read and removed even when delegate is null.
    std::unique_ptr<TYApiMessage> message = getMessageFromPasteBoard();
    if (!message)
        return false;
    if (delegate) {
        // Requests and responses alike go by the class that the type code made.
        if (auto* request = dynamic_cast<TYBaseReq*>(message.get()))
            delegate->onReceiveRequest(*request);
        else if (auto* response = dynamic_cast<TYBaseResp*>(message.get()))
            delegate->onReceiveResponse(*response);
    }
    // True whenever a message was read, even if it is neither a request nor a response and no
    // delegate call was made.
    return true;
}

bool TYAPIManager::sendReq(TYBaseReq& request, bool) {
    // The URL follows the request's dynamic class. A show-message request without toAppID, or any
    // other class, leaves url empty; send then still writes the payload but returns false.
    std::string url;
    if (dynamic_cast<SendMessageToTYReq*>(&request) || dynamic_cast<SendOAuthToTYReq*>(&request))
        url = urlForTallyoShare();
    else if (dynamic_cast<ShowMessageFromTYReq*>(&request) && request.toAppID)
        url = urlForThirdpart(*request.toAppID);
    return send(request, url, true);
}

bool TYAPIManager::sendResp(TYBaseResp& response, bool) {
    // Responses go back to the requester's own scheme, except show-message responses, which open
    // the messenger. No registration record is written for a response.
    std::string url;
    if ((dynamic_cast<SendMessageToTYResp*>(&response) || dynamic_cast<SendOAuthToTYResp*>(&response)) &&
        response.toAppID)
        url = urlForThirdpart(*response.toAppID);
    else if (dynamic_cast<ShowMessageFromTYResp*>(&response))
        url = urlForOpenTallyo();
    return send(response, url, false);
}

bool TYAPIManager::send(TYApiMessage& message, const std::string& url, bool saveAppInfo) {
    // Both ids are checked before the pasteboard is touched, so a refused send leaves it as it
    // was.
    if (!nonEmpty(message.toAppID) || !nonEmpty(message.fromAppID)) {
        CCLogTagged(LogLevel::Error, "messenger",
                    "%s not sent: it needs a fromAppID (register the app first) and a toAppID",
                    message.className());
        return false;
    }
    std::string failure;
    // The message is stored before the record. If the record fails, the message already written
    // stays in the payload.
    if (!storeMessage(message, &failure) || (saveAppInfo && !storeAppInfo(&failure))) {
        // An invalid message has reported itself; what failed here goes to the error reports.
        if (!failure.empty()) {
            CCLogTagged(LogLevel::Error, "messenger", "%s not sent: %s", message.className(),
                        failure.c_str());
            // The same text also goes to the shared error logger, with this app's id.
            log(failure, nullptr);
        }
        return false;
    }
    // Checked only after storing, so an empty URL still leaves the message waiting in the
    // pasteboard.
    if (url.empty())
        return false;
    return m_opener.openURL(url);
}

TYPlist TYAPIManager::readPayload() {
    std::vector<unsigned char> bytes;
    // No data under the type is the ordinary empty case and is not logged; only undecodable or
    // non-dictionary payloads are.
    if (!m_pasteboard.dataForType(kTYPasteboardType, bytes))
        return nullptr;
    std::string reason;
    TYPlist payload(host::keyedUnarchive(bytes.data(), bytes.size(), &reason));
    if (!payload) {
        CCLogTagged(LogLevel::Error, "messenger", "pasteboard payload refused: %s", reason.c_str());
        return nullptr;
    }
    if (plist_get_node_type(payload.get()) != PLIST_DICT) {
        CCLogTagged(LogLevel::Error, "messenger", "pasteboard payload refused: its root is not a dictionary");
        return nullptr;
    }
    return payload;
}

bool TYAPIManager::writePayload(plist_t payload, std::string* failure) {
    std::vector<unsigned char> bytes;
    std::string reason;
    // When archiving fails, the pasteboard is left untouched.
    if (!host::keyedArchive(payload, bytes, &reason)) {
        *failure = "the pasteboard payload cannot be archived: " + reason;
        return false;
    }
    // Replaces the whole archive under this type, so callers must pass the full dictionary they
    // read, not just their own keys.
    m_pasteboard.setData(kTYPasteboardType, bytes);
    return true;
}

bool TYAPIManager::setMessageToPasteBoard(TYApiMessage& message) {
    std::string failure;
    if (storeMessage(message, &failure))
        return true;
    if (!failure.empty())
        CCLogTagged(LogLevel::Error, "messenger", "%s", failure.c_str());
    return false;
}

bool TYAPIManager::storeMessage(TYApiMessage& message, std::string* failure) {
    // Returns with failure left empty; send uses that emptiness to skip logging.
    if (!message.isValid())
        return false;
    m_pasteboard.setPersistent(true);
    // Rereading keeps the registration records and other keys. A refused or missing payload starts
    // from an empty dictionary, dropping what was there.
    TYPlist payload = readPayload();
    if (!payload)
        payload.reset(plist_new_dict());
    // A message already waiting is replaced: the pasteboard holds at most one.
    plist_dict_set_item(payload.get(), kTYDictInfoData, message.encodeToNSDict().release());
    // The current pasteboard text is saved so clearPasteMsgData can restore it once the message is
    // consumed.
    std::string text = m_pasteboard.text();
    if (!text.empty())
        plist_dict_set_item(payload.get(), kTYDictInfoTempPasteStr, plist_new_string(text.c_str()));
    return writePayload(payload.get(), failure);
}

std::unique_ptr<TYApiMessage> TYAPIManager::getMessageFromPasteBoard() {
    TYPlist payload = readPayload();
    if (!payload)
        return nullptr;
    plist_t data = tyReadDictionary(payload.get(), kTYDictInfoData);
    // Without a message dictionary, nothing is cleared and null is returned.
    if (!data)
        return nullptr;
    int64_t type = tyReadInteger64(data, "type");
    // An unknown type code yields null. The message is still cleared below, so a bad payload is
    // not read again.
    std::unique_ptr<TYApiMessage> message = tyMessageForType(type, this);
    if (message)
        message->decodeFromNSDict(data);
    else
        CCLogTagged(LogLevel::Error, "messenger", "pasteboard message refused: type %lld is not one of 1-6",
                    static_cast<long long>(type));
    clearPasteMsgData();
    return message;
}

void TYAPIManager::clearPasteMsgData() {
    TYPlist payload = readPayload();
    if (!payload)
        return;
    // Rewrites only when a message was present. If the write fails, the saved text is not restored
    // either.
    if (tyHasKey(payload.get(), kTYDictInfoData)) {
        plist_dict_remove_item(payload.get(), kTYDictInfoData);
        std::string failure;
        if (!writePayload(payload.get(), &failure)) {
            CCLogTagged(LogLevel::Error, "messenger", "%s", failure.c_str());
            return;
        }
    }
    TYText saved = tyReadText(payload.get(), kTYDictInfoTempPasteStr);
    // The saved text is put back only when no registration records remain and the pasteboard has
    // no text of its own, so newer text is never overwritten.
    if (!tyHasKey(payload.get(), kTYDictInfoApp) && saved && !saved->empty() && m_pasteboard.text().empty())
        m_pasteboard.setText(*saved);
}

bool TYAPIManager::saveAppInfoToPasteBoard() {
    std::string failure;
    if (storeAppInfo(&failure))
        return true;
    CCLogTagged(LogLevel::Error, "messenger", "%s", failure.c_str());
    return false;
}

bool TYAPIManager::storeAppInfo(std::string* failure) {
    m_pasteboard.setPersistent(true);
    TYPlist payload = readPayload();
    if (!payload)
        payload.reset(plist_new_dict());
    // A new records dictionary is inserted into the payload at once; the payload then owns it.
    plist_t apps = tyReadDictionary(payload.get(), kTYDictInfoApp);
    if (!apps) {
        apps = plist_new_dict();
        plist_dict_set_item(payload.get(), kTYDictInfoApp, apps);
    }
    std::string text = m_pasteboard.text();
    if (!text.empty())
        plist_dict_set_item(payload.get(), kTYDictInfoTempPasteStr, plist_new_string(text.c_str()));
    // The payload is left as it was when the record has no key.
    if (!m_appID) {
        *failure = "the registration record needs a registered app id as its key";
        return false;
    }
    // The record is keyed by this app's id, so a later send replaces this app's earlier record.
    plist_dict_set_item(apps, m_appID->c_str(), getAppRegisterInfoDic().release());
    return writePayload(payload.get(), failure);
}

TYPlist TYAPIManager::getAppRegisterInfoDic() {
    TYPlist dict(plist_new_dict());
    std::string name;
    host::BundleImage chosen;
    bool haveIcon = false;
    float bestHeight = 0;
    // Keeps the tallest image whose point width and height are both under 160. With heights 60,
    // 120 and 180, the 180 one fails the bound and 120 wins. Equal heights keep the first one
    // seen.
    auto consider = [&](const std::string& file) {
        host::BundleImage image;
        if (!m_bundle.imageNamed(file, image))
            return;
        if (image.pointWidth() < 160 && image.pointHeight() < 160 && image.pointHeight() > bestHeight) {
            bestHeight = image.pointHeight();
            chosen = std::move(image);
            haveIcon = true;
        }
    };
    plist_t info = m_bundle.infoDictionary();
    plist_t icons = info ? tyReadDictionary(info, "CFBundleIcons") : nullptr;
    plist_t primary = icons ? tyReadDictionary(icons, "CFBundlePrimaryIcon") : nullptr;
    plist_t files = primary ? plist_dict_get_item(primary, "CFBundleIconFiles") : nullptr;
    if (files && plist_get_node_type(files) == PLIST_ARRAY) {
        for (uint32_t i = 0, n = plist_array_get_size(files); i < n; ++i) {
            plist_t file = plist_array_get_item(files, i);
            // Entries that are not strings are skipped; the fallback names are tried only when no
            // listed file qualified.
            if (plist_get_node_type(file) != PLIST_STRING)
                continue;
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(file, &length);
            consider(std::string(text ? text : "", text ? static_cast<size_t>(length) : 0));
        }
    }
    if (!haveIcon)
        consider("Icon@2x");
    if (!haveIcon)
        consider("Icon");

    // The keys are added in a fixed order and each return stops there. Without a display name the
    // dictionary is empty; without an id it holds only the name.
    if (!m_bundle.infoString("CFBundleDisplayName", name))
        return dict;
    plist_dict_set_item(dict.get(), "appName", plist_new_string(name.c_str()));
    if (!m_appID)
        return dict;
    plist_dict_set_item(dict.get(), "appID", plist_new_string(m_appID->c_str()));
    std::vector<unsigned char> jpeg;
    // A missing icon or a failed encoding leaves the name and id without "appIcon".
    if (!haveIcon || !jpegOf(chosen, jpeg))
        return dict;
    plist_dict_set_item(dict.get(), "appIcon",
                        plist_new_data(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    return dict;
}

void TYAPIManager::setCacheDelegate(TYAppCacheDelegate* delegate) {
    m_cacheDelegate = delegate;
    // A new delegate is offered the records already waiting in the pasteboard straight away.
    saveAppInfos();
}

std::shared_ptr<TYShareAppInfo> TYAPIManager::infoFromRecord(const std::string& appID, plist_t record) {
    auto info = std::make_shared<TYShareAppInfo>();
    info->appID = appID;
    // A missing name becomes an empty string. An icon is kept only when its bytes are non-empty
    // and decode.
    info->appName = tyReadText(record, "appName").value_or("");
    if (TYData icon = tyReadData(record, "appIcon")) {
        auto decoded = std::make_shared<CCDecodedImage>();
        if (!icon->empty() && ccDecodeRecognisedImage(icon->data(), icon->size(), *decoded))
            info->appIcon = decoded;
    }
    return info;
}

void TYAPIManager::saveAppInfos() {
    if (!m_cacheDelegate)
        return;
    TYPlist payload = readPayload();
    plist_t apps = payload ? tyReadDictionary(payload.get(), kTYDictInfoApp) : nullptr;
    if (!apps)
        return;
    std::vector<std::shared_ptr<TYShareAppInfo>> infos;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(apps, &it);
    for (;;) {
        char* key = nullptr;
        plist_t record = nullptr;
        // Each key returned is a heap copy the loop frees; a null key marks the end of the
        // dictionary.
        plist_dict_next_item(apps, it, &key, &record);
        if (!key)
            break;
        std::string appID(key);
        std::free(key);
        // Ids the delegate already caches and records that are not dictionaries are skipped. The
        // delegate is still called even when nothing is left.
        if (!m_cacheDelegate->appInfoCached(appID) && record && plist_get_node_type(record) == PLIST_DICT)
            infos.push_back(infoFromRecord(appID, record));
    }
    std::free(it);
    // Only when the delegate reports success is the whole records dictionary dropped, including
    // the records skipped as cached.
    if (!m_cacheDelegate->saveAppInfos(infos))
        return;
    plist_dict_remove_item(payload.get(), kTYDictInfoApp);
    std::string failure;
    if (!writePayload(payload.get(), &failure))
        CCLogTagged(LogLevel::Error, "messenger", "%s", failure.c_str());
}

std::shared_ptr<TYShareAppInfo> TYAPIManager::infoFromAppID(const std::string& appID) {
    TYPlist payload = readPayload();
    plist_t apps = payload ? tyReadDictionary(payload.get(), kTYDictInfoApp) : nullptr;
    // A lookup reads the record without removing it. Each found record is handed to the delegate
    // again, so repeated lookups save it repeatedly.
    plist_t record = apps ? tyReadDictionary(apps, appID.c_str()) : nullptr;
    if (!record)
        return nullptr;
    std::shared_ptr<TYShareAppInfo> info = infoFromRecord(appID, record);
    if (m_cacheDelegate)
        m_cacheDelegate->saveAppInfo(info);
    return info;
}

// The two-argument form reports with fromWap false.
void TYAPIManager::log(const std::string& message, const TYObject* object) { log(message, object, false); }

void TYAPIManager::log(const std::string& message, const TYObject* object, bool fromWap) {
    // The id passed is whatever is registered at call time, which may be null.
    m_logger.send(message, object, m_appID, fromWap);
}

}  // namespace tessera::share
