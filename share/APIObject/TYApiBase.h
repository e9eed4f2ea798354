#pragma once

#include "share/APIObject/TYObject.h"

namespace tessera::share {

// What requests and responses share: the type code, both app ids, the dictionary form and the validity test.
// A message takes its defaults from a manager at creation (the shared one unless given) and reports its
// validity failures through it; the manager must outlive it. Fields are public. Main thread only.
class TYApiMessage : public TYObject {
public:
    int32_t type = 0;
    TYText fromAppID;
    TYText toAppID;

    // A bare base class's test is a programming error: one assertion line, and false.
    virtual bool isValid();
    // The fields the class transfers; absent ones are left out.
    virtual TYPlist encodeToNSDict() const;
    // Missing keys make texts and objects absent, numbers 0 and booleans false; the decoded "type" replaces
    // the class's code.
    virtual void decodeFromNSDict(plist_t dict);

    TYAPIManager& manager() const { return *m_manager; }

protected:
    // fromAppID = the manager's app id; toAppID = "tallyoopenapi" outside the messenger app.
    TYApiMessage(int32_t typeCode, TYAPIManager* manager);

private:
    TYAPIManager* m_manager;
};

class TYBaseReq : public TYApiMessage {
public:
    const char* className() const override { return "TYBaseReq"; }
    bool isValid() override;

protected:
    explicit TYBaseReq(int32_t typeCode, TYAPIManager* manager = nullptr) : TYApiMessage(typeCode, manager) {}
};

class TYBaseResp : public TYApiMessage {
public:
    int32_t code = 0;
    TYText errDescription;

    const char* className() const override { return "TYBaseResp"; }
    bool isValid() override;

protected:
    explicit TYBaseResp(int32_t typeCode, TYAPIManager* manager = nullptr)
        : TYApiMessage(typeCode, manager) {}
    // "code" and "errDescription" beside the base keys.
    TYPlist encodeWithCode() const;
    void decodeWithCode(plist_t dict);
};

}  // namespace tessera::share
