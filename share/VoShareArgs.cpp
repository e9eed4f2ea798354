/*
 * Keeps one share's arguments in a map from key to a variant value, with typed readers that answer
 * none or null when a key is missing or holds another kind of value. setThumb turns a picture into
 * the JPEG bytes stored under "thumb", scaling large pictures through UIImageScalable first. scene
 * reads "scene" as a 32-bit integer, parsing text with intValueOfText.
 */
#include "share/VoShareArgs.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/base/CCLog.h"
#include "share/UIImageScalable.h"

namespace tessera::share {

// A null picture is erased rather than stored, so isContain stays false for it and imageArg never
// hands back a stored null.
void VoShareArgs::setArg(std::optional<VoShareValue> value, const std::string& key) {
    const auto* image = value ? std::get_if<std::shared_ptr<ShareImage>>(&*value) : nullptr;
    if (!value || (image && !*image)) {
        m_args.erase(key);
        return;
    }
    // Replaces whatever kind of value the key held before.
    m_args[key] = std::move(*value);
}

const VoShareValue* VoShareArgs::getArg(const std::string& key) const {
    auto found = m_args.find(key);
    return found == m_args.end() ? nullptr : &found->second;
}

std::optional<std::string> VoShareArgs::textArg(const std::string& key) const {
    const VoShareValue* value = getArg(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

const std::vector<unsigned char>* VoShareArgs::bytesArg(const std::string& key) const {
    const VoShareValue* value = getArg(key);
    return value ? std::get_if<std::vector<unsigned char>>(value) : nullptr;
}

std::shared_ptr<ShareImage> VoShareArgs::imageArg(const std::string& key) const {
    const VoShareValue* value = getArg(key);
    const auto* image = value ? std::get_if<std::shared_ptr<ShareImage>>(value) : nullptr;
    return image ? *image : nullptr;
}

// Example: "  -3000000000" skips the blanks, reads the sign, caps the digits at kLimit and negates
// to INT32_MIN. "+2147483648" clamps to INT32_MAX. "12ab" gives 12, and "abc" gives 0.
int32_t VoShareArgs::intValueOfText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // One above INT32_MAX, so "-2147483648" reaches INT32_MIN exactly. Capping on every digit
    // keeps a long digit string from overflowing int64.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(kLimit, value * 10 + (text[i] - '0'));
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t VoShareArgs::scene(int32_t fallback) const {
    const VoShareValue* value = getArg("scene");
    if (!value)
        return fallback;
    if (const auto* text = std::get_if<std::string>(value))
        return intValueOfText(*text);
    if (const auto* number = std::get_if<int64_t>(value))
        return static_cast<int32_t>(std::clamp<int64_t>(*number, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    // Bytes or a picture under "scene" give 0, not the fallback.
    CCLog("[VoShareSdk] the scene is neither a number nor text: scene 0");
    return 0;
}

void VoShareArgs::setThumb(const std::shared_ptr<ShareImage>& image) {
    if (!image) {
        setArg(std::nullopt, "thumb");
        return;
    }
    std::shared_ptr<ShareImage> thumb = image;
    const float width = image->width();
    const float height = image->height();
    // Both sides must exceed 200: a 300x150 picture is encoded at its own size.
    if (width > 200 && height > 200) {
        CCLog("[VoShareSdk] Img size(before): %fx%f", width, height);
        float targetWidth = 200;
        float targetHeight = 200;
        // Example: 800x400 gives 400x200 and 400x800 gives 200x400, keeping the aspect so the
        // shorter side is 200.
        if (width > height)
            targetWidth = 200 * width / height;
        else
            targetHeight = 200 * height / width;
        CCLog("[VoShareSdk] size: %fx%f", targetWidth, targetHeight);
        thumb = UIImageScalable::scale(*image, targetWidth, targetHeight);
        if (thumb)
            CCLog("[VoShareSdk] Img size(after): %fx%f", thumb->width(), thumb->height());
    }
    std::vector<unsigned char> jpeg;
    // A failed scale (null) or a failed encode removes "thumb" rather than keeping an older one.
    if (!thumb || !thumb->jpegData(0.8f, jpeg)) {
        setArg(std::nullopt, "thumb");
        return;
    }
    setArg(std::move(jpeg), "thumb");
}

}  // namespace tessera::share
