/*
 * Gives every request and response its shared behaviour. The constructor fills the app ids from a
 * manager, and encode and decode carry type, fromAppID and toAppID. The response helpers add code
 * and errDescription on top of those keys, and subclasses start from these methods before setting
 * their own keys.
 */
#include "share/APIObject/TYApiBase.h"

#include "engine/base/CCLog.h"
#include "share/APIManager/TYAPIManager.h"

namespace tessera::share {

TYApiMessage::TYApiMessage(int32_t typeCode, TYAPIManager* manager)
    : type(typeCode), m_manager(manager ? manager : &TYAPIManager::sharedManager()) {
    fromAppID = m_manager->appID();
    // Inside the messenger app toAppID stays absent, so encoding leaves out its key.
    if (!m_manager->isTallyoApp())
        toAppID = std::string(kTYTallyoOpenApiID);
}

bool TYApiMessage::isValid() {
    CCLog("assertion failed: -[%s isValid] is abstract (TYApiBase)", className());
    return false;
}

// Both bases forward to the abstract test, so a message passes only through a subclass's own
// override.
bool TYBaseReq::isValid() { return TYApiMessage::isValid(); }

bool TYBaseResp::isValid() { return TYApiMessage::isValid(); }

TYPlist TYApiMessage::encodeToNSDict() const {
    TYPlist dict(plist_new_dict());
    tySetInteger(dict.get(), "type", type);
    tySetText(dict.get(), "fromAppID", fromAppID);
    tySetText(dict.get(), "toAppID", toAppID);
    return dict;
}

void TYApiMessage::decodeFromNSDict(plist_t dict) {
    type = tyReadInteger32(dict, "type");
    fromAppID = tyReadText(dict, "fromAppID");
    toAppID = tyReadText(dict, "toAppID");
}

TYPlist TYBaseResp::encodeWithCode() const {
    TYPlist dict = TYApiMessage::encodeToNSDict();
    tySetInteger(dict.get(), "code", code);
    tySetText(dict.get(), "errDescription", errDescription);
    return dict;
}

void TYBaseResp::decodeWithCode(plist_t dict) {
    TYApiMessage::decodeFromNSDict(dict);
    code = tyReadInteger32(dict, "code");
    errDescription = tyReadText(dict, "errDescription");
}

}  // namespace tessera::share
