#pragma once

#include <memory>

#include "share/ShareImage.h"

namespace tessera::share {

// Image scaling for the share thumbnails.
class UIImageScalable {
public:
    UIImageScalable() = delete;

    // A new picture of width x height points at scale 1 (each side rounded up to whole pixels) holding the
    // image shrunk or grown by the same factor on both axes until it fits, centred; the rest is transparent.
    // Null, with a log line, when the image has no pixels or the size is not a positive size of at most
    // kMaxSide.
    static std::shared_ptr<ShareImage> scale(const ShareImage& image, float width, float height);

    static constexpr float kMaxSide = 8192.0f;
};

}  // namespace tessera::share
