/*
 * Implements the six message classes. Each encode starts from its base's dictionary and adds its
 * own keys, and each decode reads the base keys and then its own. A nested media message travels
 * as a sub-dictionary under "message". tyMessageForType maps a decoded type code to an empty
 * object of the matching class, which the caller then fills by decoding.
 */
#include "share/APIObject/TYApiObject.h"

#include <cstdio>

#include "share/APIManager/TYAPIManager.h"

namespace tessera::share {

namespace {
constexpr size_t kTextLimit = 10240;

void writeMessage(plist_t dict, const std::shared_ptr<TYMediaMessage>& message) {
    if (message)
        plist_dict_set_item(dict, "message", message->encodeToNSDict().release());
}

std::shared_ptr<TYMediaMessage> readMessage(plist_t dict) {
    plist_t nested = tyReadDictionary(dict, "message");
    // A missing "message" key, or one that holds a non-dictionary, yields no message rather than
    // an empty one.
    if (!nested)
        return nullptr;
    std::shared_ptr<TYMediaMessage> message = TYMediaMessage::message();
    message->decodeFromNSDict(nested);
    return message;
}
}  // namespace

std::string SendMessageToTYReq::stringifyToJSONString() const {
    return "{text:" + tyTextOrNil(text) + ",scene:" + std::to_string(scene) + "}";
}

bool SendMessageToTYReq::isValid() {
    if (bText) {
        // Text mode discards the media message before testing, even when the text then fails, so a
        // failed test still changes the request.
        message.reset();
        if (!text) {
            manager().log("text == nil", this);
            return false;
        }
        size_t length = tyUTF16Length(*text);
        // Example: a text of 10241 UTF-16 units logs "text;10241 > 10240" and fails, while 10240
        // passes.
        if (length > kTextLimit) {
            char report[80];
            std::snprintf(report, sizeof report, "text;%lu > %d", static_cast<unsigned long>(length),
                          static_cast<int>(kTextLimit));
            manager().log(report, this);
            return false;
        }
        return true;
    }
    if (message) {
        // Media mode likewise clears the text, then lets the message test its limits and report
        // through this request's manager.
        text.reset();
        return message->isValidReportingTo(manager());
    }
    return false;
}

TYPlist SendMessageToTYReq::encodeToNSDict() const {
    TYPlist dict = TYBaseReq::encodeToNSDict();
    tySetBoolean(dict.get(), "bText", bText);
    tySetText(dict.get(), "text", text);
    tySetText(dict.get(), "comment", comment);
    tySetInteger(dict.get(), "scene", scene);
    writeMessage(dict.get(), message);
    return dict;
}

void SendMessageToTYReq::decodeFromNSDict(plist_t dict) {
    TYBaseReq::decodeFromNSDict(dict);
    bText = tyReadBoolean(dict, "bText");
    text = tyReadText(dict, "text");
    comment = tyReadText(dict, "comment");
    scene = tyReadInteger32(dict, "scene");
    // readMessage builds a new message each time, so a decode never merges into a message held
    // before.
    message = readMessage(dict);
}

TYPlist ShowMessageFromTYReq::encodeToNSDict() const {
    TYPlist dict = TYBaseReq::encodeToNSDict();
    writeMessage(dict.get(), message);
    return dict;
}

void ShowMessageFromTYReq::decodeFromNSDict(plist_t dict) {
    TYBaseReq::decodeFromNSDict(dict);
    message = readMessage(dict);
}

TYPlist SendOAuthToTYReq::encodeToNSDict() const {
    TYPlist dict = TYBaseReq::encodeToNSDict();
    tySetText(dict.get(), "scope", scope);
    tySetText(dict.get(), "state", state);
    return dict;
}

void SendOAuthToTYReq::decodeFromNSDict(plist_t dict) {
    TYBaseReq::decodeFromNSDict(dict);
    scope = tyReadText(dict, "scope");
    state = tyReadText(dict, "state");
}

TYPlist SendOAuthToTYResp::encodeToNSDict() const {
    TYPlist dict = encodeWithCode();
    tySetText(dict.get(), "authCode", authCode);
    tySetText(dict.get(), "state", state);
    tySetInteger(dict.get(), "exprieSeonds", exprieSeonds);
    return dict;
}

void SendOAuthToTYResp::decodeFromNSDict(plist_t dict) {
    decodeWithCode(dict);
    authCode = tyReadText(dict, "authCode");
    state = tyReadText(dict, "state");
    // The expiry is read as 64 bits, unlike the 32-bit type and code.
    exprieSeonds = tyReadInteger64(dict, "exprieSeonds");
}

// These codes must match the ones each constructor passes to its base; a class without a case here
// gets null for its code.
std::unique_ptr<TYApiMessage> tyMessageForType(int64_t type, TYAPIManager* manager) {
    switch (type) {
    case 1:
        return std::make_unique<SendMessageToTYReq>(manager);
    case 2:
        return std::make_unique<ShowMessageFromTYReq>(manager);
    case 3:
        return std::make_unique<SendMessageToTYResp>(manager);
    case 4:
        return std::make_unique<ShowMessageFromTYResp>(manager);
    case 5:
        return std::make_unique<SendOAuthToTYReq>(manager);
    case 6:
        return std::make_unique<SendOAuthToTYResp>(manager);
    default:
        return nullptr;
    }
}

}  // namespace tessera::share
