#pragma once

// How the share library fails: it never throws. The share kit logs "[VoShareSdk] " lines and answers false
// or an empty string; the messenger SDK (APIManager/TYAPIManager.h) returns false or null with a
// "messenger: " line, and a message it could not send also goes to the error reports (SDKExceptionLogger).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "share/VoShareArgs.h"
#include "share/VoShareDelegate.h"
#include "share/VoSharePlatform.h"

namespace tessera::share {

// The share kit's front: one platform adaptor per key ("Weibo", "Weixin", "Tallyo"), registered at first use
// from the application ids in the bundle's "voshare_data" (JSON: {"Weixin": {"app_id": "..."}, ...}; the
// downloaded overlay is not looked at), and share and installed questions forwarded to the key's adaptor.
// Every line the kit logs begins with "[VoShareSdk]". One object for the whole run. Main thread only.
class VoShareMgr {
public:
    // Made on first use, which registers the platforms of the data file (RegisterAllPlatform).
    static VoShareMgr* getInst();

    // Stores the adaptor under the key, replacing (and logging) an earlier one. A null adaptor is refused.
    void registerPlatform(std::shared_ptr<VoSharePlatform> platform, const std::string& key);
    // Hands the arguments to the key's adaptor and makes it the last platform; an unknown key is logged.
    void share(const VoShareArgs& args, const std::string& key);
    // The key's adaptor's answer; false (logged) for an unknown key.
    bool isPlatformInstalled(const std::string& key);
    // A URL another app opened this program with: to the adaptor whose app it came from, else to the last
    // platform shared to. False when there is neither.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                       VoShareDelegate* delegate);

    // Null for a key without an adaptor.
    VoSharePlatform* platform(const std::string& key) const;
    VoSharePlatform* lastPlatform() const { return m_lastPlatform.get(); }
    size_t platformCount() const { return m_platforms.size(); }

    // The keys in the order they are registered.
    static constexpr const char* kKeys[] = {"Weibo", "Weixin", "Tallyo"};

    // What a configuration registers, in that order: each key that has an object member, with its "app_id"
    // (none when it is missing or not text). Members of other kinds are logged and skipped; a configuration
    // that is not an object registers nothing.
    struct Registration {
        const char* key;
        std::optional<std::string> appId;
    };
    static std::vector<Registration> registrationsOf(const nlohmann::json& config);

    VoShareMgr(const VoShareMgr&) = delete;
    VoShareMgr& operator=(const VoShareMgr&) = delete;

private:
    VoShareMgr() = default;
    void registerAllPlatform();

    std::map<std::string, std::shared_ptr<VoSharePlatform>> m_platforms;
    std::shared_ptr<VoSharePlatform> m_lastPlatform;
};

}  // namespace tessera::share
