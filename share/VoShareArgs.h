#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "share/ShareImage.h"

namespace tessera::share {

// A share argument: a text, a number, bytes (image data or a JPEG thumbnail) or a picture.
using VoShareValue =
    std::variant<std::string, int64_t, std::vector<unsigned char>, std::shared_ptr<ShareImage>>;

// The arguments of one share, by key. The adaptors read:
//   "text"     text: the message
//   "scene"    number, or decimal text read as an integer (messenger services)
//   "img_data" bytes or a picture: the image of an image share
//   "img_url"  text: the image's URL (messenger services; for the microblog only its presence counts)
//   "thumb"    JPEG bytes or a picture: the thumbnail (messenger services)
//   "title"    text: kept, read by no adaptor
// Main thread only.
class VoShareArgs {
public:
    // Stores the value; none removes the key. A null picture counts as none.
    void setArg(std::optional<VoShareValue> value, const std::string& key);
    // The value, or null; valid until the key is set again.
    const VoShareValue* getArg(const std::string& key) const;
    bool isContain(const std::string& key) const { return getArg(key) != nullptr; }

    // Stores the picture's thumbnail under "thumb": pictures with both sides above 200 points are first
    // scaled so the shorter side is 200, then it is JPEG at quality 0.8. No picture, or one that cannot be
    // encoded, removes "thumb".
    void setThumb(const std::shared_ptr<ShareImage>& image);

    // The text under the key, or none for a missing key or another kind of value.
    std::optional<std::string> textArg(const std::string& key) const;
    const std::vector<unsigned char>* bytesArg(const std::string& key) const;
    std::shared_ptr<ShareImage> imageArg(const std::string& key) const;
    // "scene" as an integer, or `fallback` without one: text is read as the platform reads a number from
    // text (leading blanks, an optional sign, decimal digits; no digits is 0; out of range saturates).
    int32_t scene(int32_t fallback) const;

    static int32_t intValueOfText(const std::string& text);

private:
    std::map<std::string, VoShareValue> m_args;
};

}  // namespace tessera::share
