#pragma once

#include <any>

#include "share/APIObject/TYApiBase.h"
#include "share/APIObject/TYMediaMessage.h"

namespace tessera::share {

// The six messages of the exchange with the messenger app, by type code. Each takes its defaults from the
// given manager, or the shared one.

// 1: a text or a media message for the messenger to send.
class SendMessageToTYReq : public TYBaseReq {
public:
    explicit SendMessageToTYReq(TYAPIManager* manager = nullptr) : TYBaseReq(1, manager) {}
    bool bText = false;
    int32_t scene = 0;
    TYText text;
    std::shared_ptr<TYMediaMessage> message;
    TYText comment;
    // Never leaves the process: not in the dictionary form.
    std::any internalData;

    const char* className() const override { return "SendMessageToTYReq"; }
    // "{text:<text or nil>,scene:<scene>}".
    std::string stringifyToJSONString() const override;
    // Keeps the kind bText chooses and drops the other field: a text of at most 10240 units (empty passes),
    // or a valid media message. Neither kind: false without a report.
    bool isValid() override;
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
};

// 2: the messenger shows a message in the partner app.
class ShowMessageFromTYReq : public TYBaseReq {
public:
    explicit ShowMessageFromTYReq(TYAPIManager* manager = nullptr) : TYBaseReq(2, manager) {}
    std::shared_ptr<TYMediaMessage> message;

    const char* className() const override { return "ShowMessageFromTYReq"; }
    bool isValid() override { return true; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
};

// 5: an authorisation request.
class SendOAuthToTYReq : public TYBaseReq {
public:
    explicit SendOAuthToTYReq(TYAPIManager* manager = nullptr) : TYBaseReq(5, manager) {}
    TYText scope;
    TYText state;

    const char* className() const override { return "SendOAuthToTYReq"; }
    bool isValid() override { return true; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
};

// 3: the answer to a SendMessageToTYReq.
class SendMessageToTYResp : public TYBaseResp {
public:
    explicit SendMessageToTYResp(TYAPIManager* manager = nullptr) : TYBaseResp(3, manager) {}

    const char* className() const override { return "SendMessageToTYResp"; }
    bool isValid() override { return true; }
    TYPlist encodeToNSDict() const override { return encodeWithCode(); }
    void decodeFromNSDict(plist_t dict) override { decodeWithCode(dict); }
};

// 4: the answer to a ShowMessageFromTYReq; its code and errDescription are not transferred.
class ShowMessageFromTYResp : public TYBaseResp {
public:
    explicit ShowMessageFromTYResp(TYAPIManager* manager = nullptr) : TYBaseResp(4, manager) {}

    const char* className() const override { return "ShowMessageFromTYResp"; }
    bool isValid() override { return true; }
};

// 6: the answer to a SendOAuthToTYReq.
class SendOAuthToTYResp : public TYBaseResp {
public:
    explicit SendOAuthToTYResp(TYAPIManager* manager = nullptr) : TYBaseResp(6, manager) {}
    TYText authCode;
    TYText state;
    int64_t exprieSeonds = 0;

    const char* className() const override { return "SendOAuthToTYResp"; }
    bool isValid() override { return true; }
    TYPlist encodeToNSDict() const override;
    void decodeFromNSDict(plist_t dict) override;
};

// A new message of the class of that type code (1 to 6), or null.
std::unique_ptr<TYApiMessage> tyMessageForType(int64_t type, TYAPIManager* manager);

}  // namespace tessera::share
