#pragma once

#include <string>
#include <vector>

namespace tessera::host {

// The device the host pretends to be, from settings (see fromSettings). Screen sizes are in points; the
// drawable is points times scale pixels.
struct DeviceProfile {
    enum class Idiom { Unknown = -1, Phone = 0, Pad = 1, Other = 2 };

    std::string model = "iPhone4,1";       // the "hw.machine" value
    float systemVersion = 6.1f;            // the system version as the launch sequence reads it
    std::string systemName = "iPhone OS";  // the system's name as the device reports it
    Idiom idiom = Idiom::Phone;            // Unknown: the device cannot answer the idiom question
    int screenWidth = 320;                 // points
    int screenHeight = 480;                // points
    float scale = 2.0f;                    // pixels per point
    bool answersScale = true;              // false: the screen cannot tell its scale (taken as 1)
    int statusBarOrientation = 1;          // 1 portrait, 2 upside down, 3 landscape right, 4 landscape left
    float smallSystemFontSize = 12.0f;     // points, used for the caret under the keyboard
    std::vector<std::string> languages = {"en"};  // "AppleLanguages", most preferred first

    // The drawable's pixels per point: the scale, or 1 when the screen cannot tell it.
    float pixelsPerPoint() const { return answersScale ? scale : 1.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Reads TESSERA_DEVICE_MODEL, TESSERA_SYSTEM_VERSION, TESSERA_IDIOM (phone, pad, other, unknown),
    // TESSERA_SCREEN ("WxH" points), TESSERA_SCALE, TESSERA_ORIENTATION (1-4) and TESSERA_LANGUAGES
    // (comma-separated). Values that do not parse keep the default, with one log line naming the setting.
    static DeviceProfile fromSettings();
};

}  // namespace tessera::host
