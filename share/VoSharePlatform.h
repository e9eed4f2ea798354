#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "share/VoShareArgs.h"
#include "share/VoShareDelegate.h"

namespace tessera::share {

// One target app of the share kit: registers the program with its platform, answers whether the platform's
// app is installed and turns share arguments into the platform's send request. The base shares nothing and
// answers "not installed". Adaptors are made by their registerAppID and owned by the share manager.
// Main thread only.
class VoSharePlatform {
public:
    virtual ~VoSharePlatform() = default;
    VoSharePlatform(const VoSharePlatform&) = delete;
    VoSharePlatform& operator=(const VoSharePlatform&) = delete;

    // The class name the kit's log shows ("VoSharePlatformWeixin").
    virtual const char* className() const { return "VoSharePlatform"; }
    // The bundle identifier of the platform's app: URLs it opens this program with are handed back here.
    const std::string& getSourceApplication() const { return m_sourceApplication; }

    // Hands the share to the platform's app; nothing waits for it and no result is reported.
    virtual void share(const VoShareArgs& args);
    virtual bool isAppInstalled();
    // A URL the platform's app opened this program with; what it carries is told to the delegate (null: to
    // nobody). True.
    virtual bool handleOpenURL(const std::string& url, VoShareDelegate* delegate);

    // The bundle's JSON resource of that name (no type): an object or an array; none when it is missing, not
    // UTF-8 or not JSON of that shape (logged).
    static std::optional<nlohmann::json> loadCfgFile(const std::string& name);
    // The same for bytes already read; `name` is for the log.
    static std::optional<nlohmann::json> parseCfg(const std::vector<unsigned char>& bytes,
                                                  const std::string& name);

    // What a share's arguments make of it: an image share when "img_data" holds bytes or a picture or
    // "img_url" is present; else a text share when "text" is text; else nothing to send.
    enum class ShareKind { kImage, kText, kUnknown };
    static ShareKind kindOf(const VoShareArgs& args);

    // A platform's answer code as the kit's (0 success, -1 to -4 failures, -5 anything else).
    static int32_t messengerCode(int platformCode);
    static int32_t microblogCode(int platformCode);

protected:
    VoSharePlatform() = default;
    explicit VoSharePlatform(std::string sourceApplication)
        : m_sourceApplication(std::move(sourceApplication)) {}

    // Image data of "img_data": the bytes, or the picture as JPEG at quality 1.0; none without either.
    static std::optional<std::vector<unsigned char>> imageDataOf(const VoShareArgs& args);
    // The thumbnail's bytes after the steps all messenger shares take: a picture in "img_data" without a
    // thumbnail gives its own, a picture thumbnail becomes JPEG at quality 0.8. Changes `args`.
    static std::optional<std::vector<unsigned char>> thumbDataOf(VoShareArgs& args);

    VoShareDelegate* m_voDelegate = nullptr;

private:
    std::string m_sourceApplication;
};

}  // namespace tessera::share
