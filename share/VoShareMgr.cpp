/*
 * Builds the single share manager, fills its registry from the bundle's configuration and routes
 * shares, installed questions and returning URLs to the adaptors. getInst makes the object once
 * and runs registerAllPlatform. That loads "voshare_data", turns it into registrations in kKeys
 * order and calls each adaptor class's registerAppID; Tallyo's calls back into getInst and adds
 * itself with registerPlatform. share remembers the adaptor it used, and handleOpenURL falls back
 * to that adaptor when no source application matches.
 */
#include "share/VoShareMgr.h"

#include "engine/base/CCLog.h"
#include "share/VoSharePlatformTallyo.h"
#include "share/VoSharePlatformWeibo.h"
#include "share/VoSharePlatformWeixin.h"

namespace tessera::share {

namespace {

// The member's "app_id"; none when it is missing or not text (the platform's registration then gets none).
std::optional<std::string> appIdOf(const nlohmann::json& member) {
    // A non-text id such as a number gives none, not its printed form.
    auto id = member.find("app_id");
    if (id == member.end() || !id->is_string())
        return std::nullopt;
    return id->get<std::string>();
}

}  // namespace

VoShareMgr* VoShareMgr::getInst() {
    // The adaptors register themselves through getInst while the registry is filled, so the instance is
    // stored before that starts.
    static VoShareMgr* instance = nullptr;
    if (!instance) {
        // The object is kept for the whole run.
        instance = new VoShareMgr();
        instance->registerAllPlatform();
    }
    return instance;
}

std::vector<VoShareMgr::Registration> VoShareMgr::registrationsOf(const nlohmann::json& config) {
    std::vector<Registration> out;
    if (!config.is_object())
        return out;
    // Walking kKeys instead of the configuration's members fixes the order and ignores other keys.
    // Example: {"Other": {}, "Weixin": {}} gives one registration, Weixin with no app id.
    for (const char* key : kKeys) {
        auto member = config.find(key);
        if (member == config.end())
            continue;
        if (!member->is_object()) {
            CCLog("[VoShareSdk] \"%s\" of voshare_data is not an object: not registered", key);
            continue;
        }
        out.push_back({key, appIdOf(*member)});
    }
    return out;
}

void VoShareMgr::registerAllPlatform() {
    CCLog("[VoShareSdk] RegisterAllPlatform");
    std::optional<nlohmann::json> config = VoSharePlatform::loadCfgFile("voshare_data");
    // Logged on one line; the replace handler makes dump substitute invalid UTF-8 in strings
    // instead of throwing.
    CCLog("[VoShareSdk] %s",
          config ? config->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str() : "(null)");
    // A missing or unreadable file registers nothing, and getInst still returns the empty manager.
    if (!config)
        return;
    for (const Registration& registration : registrationsOf(*config)) {
        // Copied into a std::string so that == below compares characters with each kKey rather
        // than pointers.
        const std::string key = registration.key;
        if (key == VoSharePlatformWeibo::kKey)
            VoSharePlatformWeibo::registerAppID(registration.appId);
        else if (key == VoSharePlatformWeixin::kKey)
            VoSharePlatformWeixin::registerAppID(registration.appId);
        else if (key == VoSharePlatformTallyo::kKey)
            VoSharePlatformTallyo::registerAppID(registration.appId);
    }
}

void VoShareMgr::registerPlatform(std::shared_ptr<VoSharePlatform> platform, const std::string& key) {
    if (!platform) {
        CCLog("[VoShareSdk] registerPlatform without a platform for key %s: refused", key.c_str());
        return;
    }
    CCLog("[VoShareSdk] registerPlatform:<%s> forKey:%s", platform->className(), key.c_str());
    if (m_platforms.count(key))
        CCLog("[VoShareSdk] overwrite platform: %s", key.c_str());
    m_platforms[key] = std::move(platform);
}

VoSharePlatform* VoShareMgr::platform(const std::string& key) const {
    auto found = m_platforms.find(key);
    return found == m_platforms.end() ? nullptr : found->second.get();
}

void VoShareMgr::share(const VoShareArgs& args, const std::string& key) {
    auto found = m_platforms.find(key);
    if (found == m_platforms.end()) {
        CCLog("[VoShareSdk] No Such Platform: %s", key.c_str());
        return;
    }
    // Held while it shares: nothing it calls may take it from the registry under it.
    std::shared_ptr<VoSharePlatform> target = found->second;
    target->share(args);
    // Set only after the adaptor's share returns; an unknown key leaves the previous last platform
    // in place.
    m_lastPlatform = std::move(target);
}

bool VoShareMgr::isPlatformInstalled(const std::string& key) {
    VoSharePlatform* target = platform(key);
    if (!target) {
        CCLog("[VoShareSdk] No Such Platform: %s", key.c_str());
        return false;
    }
    return target->isAppInstalled();
}

bool VoShareMgr::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                               VoShareDelegate* delegate) {
    CCLog("[VoShareSdk] VoShareMgr handleOpenURL.");
    // The map iterates in key order ("Tallyo", "Weibo", "Weixin"), so if two adaptors had the same
    // source application, the earlier key would get the URL.
    for (const auto& [key, platform] : m_platforms) {
        if (platform->getSourceApplication() == sourceApplication) {
            CCLog("[VoShareSdk] %s", sourceApplication.c_str());
            std::shared_ptr<VoSharePlatform> target = platform;
            // The copy keeps the adaptor alive for the call, like the one in share.
            return target->handleOpenURL(url, delegate);
        }
    }
    // Used for URLs from an app no adaptor names, such as one with an empty or unknown source
    // application.
    if (m_lastPlatform) {
        CCLog("[VoShareSdk] lastPlatform");
        std::shared_ptr<VoSharePlatform> target = m_lastPlatform;
        return target->handleOpenURL(url, delegate);
    }
    return false;
}

}  // namespace tessera::share
