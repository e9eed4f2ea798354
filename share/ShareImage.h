#pragma once

#include <memory>
#include <vector>

namespace tessera::share {

// The picture a share carries, as the platform's image object holds it: premultiplied RGBA8888 rows from the
// top, and the pixels per point (2 for a "@2x" picture). A picture whose pixels do not match its size is
// treated as having none.
struct ShareImage {
    std::vector<unsigned char> rgba;
    unsigned pixelWidth = 0;
    unsigned pixelHeight = 0;
    float scale = 1.0f;

    static std::shared_ptr<ShareImage> make(unsigned pixelWidth, unsigned pixelHeight, float scale = 1.0f);

    // The size in points.
    float width() const { return scale > 0 ? pixelWidth / scale : 0.0f; }
    float height() const { return scale > 0 ? pixelHeight / scale : 0.0f; }
    bool hasPixels() const;

    // JPEG bytes at the quality (0 to 1) over a black background, as the platform's JPEG form of an image
    // is; false for a picture without pixels (logged).
    bool jpegData(float quality, std::vector<unsigned char>& out) const;
};

}  // namespace tessera::share
