/*
 * Makes zero-filled pictures and turns a picture's pixels into JPEG bytes. hasPixels guards
 * jpegData, which drops alpha and passes the RGB rows to the engine's encoder.
 */
#include "share/ShareImage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/render/CCImageCodecs.h"

namespace tessera::share {

std::shared_ptr<ShareImage> ShareImage::make(unsigned pixelWidth, unsigned pixelHeight, float scale) {
    auto image = std::make_shared<ShareImage>();
    // Zero bytes give transparent black of the stated size.
    image->rgba.assign(static_cast<size_t>(pixelWidth) * pixelHeight * 4, 0);
    image->pixelWidth = pixelWidth;
    image->pixelHeight = pixelHeight;
    image->scale = scale;
    return image;
}

bool ShareImage::hasPixels() const {
    // The buffer must hold exactly four bytes per pixel. For example 2 × 3 pixels needs 24 bytes.
    return pixelWidth > 0 && pixelHeight > 0 && scale > 0 &&
           rgba.size() == static_cast<size_t>(pixelWidth) * pixelHeight * 4;
}

bool ShareImage::jpegData(float quality, std::vector<unsigned char>& out) const {
    if (!hasPixels()) {
        CCLog("[VoShareSdk] an image of %ux%u pixels without matching pixels has no JPEG form", pixelWidth,
              pixelHeight);
        return false;
    }
    const size_t pixels = static_cast<size_t>(pixelWidth) * pixelHeight;
    // Premultiplied colour without its alpha is the picture over black.
    std::vector<unsigned char> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
    // Quality is clamped, then rounded to a whole percent, so 0.756 gives 76 and 1.4 gives 100.
    const int q = static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100.0f));
    return ccEncodeJpeg(rgb.data(), pixelWidth, pixelHeight, q, out);
}

}  // namespace tessera::share
