/*
 * Provides the default adaptor behaviour and the helpers adaptors share: reading the bundle's JSON
 * configuration, classifying a share's arguments, mapping platform answer codes to the kit's, and
 * extracting image and thumbnail bytes. loadCfgFile reads the resource and hands it to parseCfg,
 * which checks the encoding and the nesting depth before it parses. Tallyo's share calls kindOf,
 * then imageDataOf and thumbDataOf, and the last of these changes the arguments it is given.
 */
#include "share/VoSharePlatform.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "platform/host/interfaces/AppBundle.h"
#include "share/JsonNesting.h"
#include "share/ShareBundle.h"

namespace tessera::share {

namespace {

// The reader and the log's writer recurse per level of the configuration.
constexpr int kMaxConfigDepth = 64;

}  // namespace

void VoSharePlatform::share(const VoShareArgs&) {}

bool VoSharePlatform::isAppInstalled() { return false; }

// The base does nothing with the URL but still reports it handled.
bool VoSharePlatform::handleOpenURL(const std::string&, VoShareDelegate*) { return true; }

std::optional<nlohmann::json> VoSharePlatform::loadCfgFile(const std::string& name) {
    std::vector<unsigned char> bytes;
    if (!tyProgramBundle().resourceData(name, bytes)) {
        CCLog("[VoShareSdk] no resource \"%s\" in the application bundle", name.c_str());
        return std::nullopt;
    }
    return parseCfg(bytes, name);
}

std::optional<nlohmann::json> VoSharePlatform::parseCfg(const std::vector<unsigned char>& bytes,
                                                        const std::string& name) {
    if (!ccIsWellFormedUTF8(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {
        CCLog("[VoShareSdk] \"%s\" is not UTF-8 text", name.c_str());
        return std::nullopt;
    }
    // Measured on the raw text before parsing, so a document that is too deep is refused before
    // any of it is built.
    if (jsonNestingDepth(reinterpret_cast<const char*>(bytes.data()), bytes.size()) > kMaxConfigDepth) {
        CCLog("[VoShareSdk] \"%s\" nests deeper than %d levels: not read", name.c_str(), kMaxConfigDepth);
        return std::nullopt;
    }
    // With exceptions off, malformed JSON gives a discarded value instead of throwing.
    nlohmann::json config = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // A valid scalar such as 42 or "x" parses but is refused here.
    if (config.is_discarded() || !(config.is_object() || config.is_array())) {
        CCLog("[VoShareSdk] \"%s\" is not a JSON object or array", name.c_str());
        return std::nullopt;
    }
    return config;
}

VoSharePlatform::ShareKind VoSharePlatform::kindOf(const VoShareArgs& args) {
    // Image beats text: arguments with both "img_url" and "text" are an image share, and "img_url"
    // counts whatever kind of value it holds.
    if (args.bytesArg("img_data") || args.imageArg("img_data") || args.isContain("img_url"))
        return ShareKind::kImage;
    if (args.textArg("text"))
        return ShareKind::kText;
    return ShareKind::kUnknown;
}

int32_t VoSharePlatform::messengerCode(int platformCode) {
    // Example: 0 and -1 to -4 pass through, while 1 or -7 become -5.
    return platformCode <= 0 && platformCode >= -4 ? platformCode : -5;
}

int32_t VoSharePlatform::microblogCode(int platformCode) {
    // Example: the platform's -1 and -4 both become -2, -2 becomes -3, -3 becomes -4, and anything
    // other than 0 to -4 becomes -5.
    switch (platformCode) {
    case 0:
        return 0;
    case -1:
    case -4:
        return -2;
    case -2:
        return -3;
    case -3:
        return -4;
    default:
        return -5;
    }
}

std::optional<std::vector<unsigned char>> VoSharePlatform::imageDataOf(const VoShareArgs& args) {
    // Bytes win over a picture; the bytes are copied out.
    if (const std::vector<unsigned char>* bytes = args.bytesArg("img_data"))
        return *bytes;
    if (std::shared_ptr<ShareImage> image = args.imageArg("img_data")) {
        std::vector<unsigned char> jpeg;
        // A picture that fails to encode gives none.
        if (image->jpegData(1.0f, jpeg))
            return jpeg;
    }
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> VoSharePlatform::thumbDataOf(VoShareArgs& args) {
    std::shared_ptr<ShareImage> image = args.imageArg("img_data");
    // Only a picture in "img_data" gets an automatic thumbnail; bytes there do not, and an
    // existing "thumb" is never replaced.
    if (!args.isContain("thumb") && image) {
        CCLog("[VoShareSdk] UIImage Data with No Thumb, set thumb args.");
        args.setThumb(image);
    }
    // Only a picture stored directly under "thumb" reaches this, since setThumb already stores
    // bytes.
    if (std::shared_ptr<ShareImage> thumb = args.imageArg("thumb")) {
        CCLog("[VoShareSdk] Compress Thumb, size:%fx%f.", thumb->width(), thumb->height());
        std::vector<unsigned char> jpeg;
        // A failed encode removes "thumb", so none is returned below.
        args.setArg(thumb->jpegData(0.8f, jpeg) ? std::optional<VoShareValue>(std::move(jpeg)) : std::nullopt,
                    "thumb");
    }
    if (const std::vector<unsigned char>* bytes = args.bytesArg("thumb")) {
        CCLog("[VoShareSdk] Set Thumb Data");
        return *bytes;
    }
    return std::nullopt;
}

}  // namespace tessera::share
