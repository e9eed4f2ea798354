/*
 * Derives the pixel size from the point size and builds a profile from host settings. Each setting
 * is checked on its own, so one bad value keeps only that field's default and logs one line.
 */
#include "platform/host/interfaces/DeviceProfile.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "platform/host/interfaces/HostSettings.h"

namespace tessera::host {

// Truncates: 320 points at scale 2 give 640 pixels, and 321 points at 1.5 give 481.
int DeviceProfile::pixelWidth() const { return static_cast<int>(screenWidth * pixelsPerPoint()); }
int DeviceProfile::pixelHeight() const { return static_cast<int>(screenHeight * pixelsPerPoint()); }

namespace {

bool parseFloat(const std::string& text, float* out) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // The whole text must parse, and NaN is refused because it is the only value unequal to
    // itself.
    if (end == text.c_str() || *end != '\0' || !(v == v))
        return false;
    *out = v;
    return true;
}

void refuse(const char* key, const std::string& value) {
    CCLog("device profile: %s=\"%s\" does not parse; keeping the default", key, value.c_str());
}

}  // namespace

DeviceProfile DeviceProfile::fromSettings() {
    DeviceProfile p;
    p.model = hostSetting("TESSERA_DEVICE_MODEL", p.model);
    std::string v = hostSetting("TESSERA_SYSTEM_VERSION", "");
    if (!v.empty() && !parseFloat(v, &p.systemVersion))
        refuse("TESSERA_SYSTEM_VERSION", v);
    v = hostSetting("TESSERA_IDIOM", "");
    // Matched exactly and case-sensitively; an empty value leaves the default without a log line.
    if (v == "phone")
        p.idiom = Idiom::Phone;
    else if (v == "pad")
        p.idiom = Idiom::Pad;
    else if (v == "other")
        p.idiom = Idiom::Other;
    else if (v == "unknown")
        p.idiom = Idiom::Unknown;
    else if (!v.empty())
        refuse("TESSERA_IDIOM", v);
    v = hostSetting("TESSERA_SCREEN", "");
    if (!v.empty()) {
        int w = 0, h = 0;
        char tail = 0;
        // A third match means trailing text, so "640x960" passes and "640x960p" is refused; both
        // sides must lie in 1..8192.
        if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 8192 &&
            h <= 8192) {
            p.screenWidth = w;
            p.screenHeight = h;
        } else {
            refuse("TESSERA_SCREEN", v);
        }
    }
    v = hostSetting("TESSERA_SCALE", "");
    if (!v.empty()) {
        float s = 0;
        // Scales outside 1 to 4 are refused.
        if (parseFloat(v, &s) && s >= 1.0f && s <= 4.0f)
            p.scale = s;
        else
            refuse("TESSERA_SCALE", v);
    }
    v = hostSetting("TESSERA_ORIENTATION", "");
    if (!v.empty()) {
        if (v.size() == 1 && v[0] >= '1' && v[0] <= '4')
            p.statusBarOrientation = v[0] - '0';
        else
            refuse("TESSERA_ORIENTATION", v);
    }
    v = hostSetting("TESSERA_LANGUAGES", "");
    if (!v.empty()) {
        // Empty items are dropped: "en,,fr," gives en and fr, while "," leaves nothing and is
        // refused.
        std::vector<std::string> list;
        size_t start = 0;
        while (start <= v.size()) {
            size_t comma = v.find(',', start);
            std::string item =
                v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!item.empty())
                list.push_back(item);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (list.empty())
            refuse("TESSERA_LANGUAGES", v);
        else
            p.languages = list;
    }
    return p;
}

}  // namespace tessera::host
