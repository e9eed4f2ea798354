#pragma once

#include <plist/plist.h>

#include <string>
#include <vector>

namespace tessera::host {

// An image of the application bundle as the platform's named-image look-up gives it.
struct BundleImage {
    std::vector<unsigned char> rgba;  // premultiplied RGBA8888 rows from the top
    unsigned pixelWidth = 0;
    unsigned pixelHeight = 0;
    float scale = 1.0f;  // pixels per point: 2 for a "@2x" file
    float pointWidth() const { return pixelWidth / scale; }
    float pointHeight() const { return pixelHeight / scale; }
};

// The application bundle: its information dictionary and its images by name. Main thread only.
class AppBundle {
public:
    virtual ~AppBundle() = default;
    // The information dictionary, owned by the bundle; null when there is none.
    virtual plist_t infoDictionary() const = 0;
    // False when no image of that name can be loaded.
    virtual bool imageNamed(const std::string& name, BundleImage& out) const = 0;
    // The bytes of the bundle's resource of exactly that name (no type is added); false when there is none
    // or it cannot be read. This bundle only: the downloaded overlay is not looked at. The default has no
    // resources.
    virtual bool resourceData(const std::string& name, std::vector<unsigned char>& out) const;

    // A text value of the information dictionary; false when absent or not text.
    bool infoString(const char* key, std::string& out) const;
};

}  // namespace tessera::host
