#include "share/UIImageScalable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/CCLog.h"

namespace tessera::share {

namespace {

struct Tap {
    unsigned source;
    float weight;
};

// For each destination pixel of one axis, the source pixels it covers and by how much (area sampling):
// the weights of a fully covered pixel add up to 1, of a pixel at the picture's edge to its coverage.
std::vector<std::vector<Tap>> tapsOf(unsigned destination, unsigned source, double factor, double offset) {
    std::vector<std::vector<Tap>> taps(destination);
    for (unsigned d = 0; d < destination; ++d) {
        const double from = std::max(0.0, (d - offset) / factor);
        const double to = std::min(static_cast<double>(source), (d + 1 - offset) / factor);
        if (to <= from)
            continue;
        for (auto s = static_cast<unsigned>(from); s < source && s < to; ++s) {
            const double overlap = std::min<double>(to, s + 1) - std::max<double>(from, s);
            if (overlap > 0)
                taps[d].push_back({s, static_cast<float>(overlap * factor)});
        }
    }
    return taps;
}

// Whole pixels for a side given in points; a hair over a whole number (from the arithmetic) is not a pixel.
unsigned pixelsOf(float side) { return static_cast<unsigned>(std::ceil(side - 1e-3f)); }

}  // namespace

std::shared_ptr<ShareImage> UIImageScalable::scale(const ShareImage& image, float width, float height) {
    if (!image.hasPixels()) {
        CCLog("[VoShareSdk] cannot scale an image of %ux%u pixels without matching pixels", image.pixelWidth,
              image.pixelHeight);
        return nullptr;
    }
    if (!(width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide)) {
        CCLog("[VoShareSdk] cannot scale an image to %fx%f: sides go from 0 to %g", width, height, kMaxSide);
        return nullptr;
    }
    const unsigned outWidth = std::max(1u, pixelsOf(width));
    const unsigned outHeight = std::max(1u, pixelsOf(height));
    const unsigned w = image.pixelWidth;
    const unsigned h = image.pixelHeight;
    const double factor = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const double offsetX = std::trunc((width - w * factor) / 2);
    const double offsetY = std::trunc((height - h * factor) / 2);

    const std::vector<std::vector<Tap>> columns = tapsOf(outWidth, w, factor, offsetX);
    const std::vector<std::vector<Tap>> rows = tapsOf(outHeight, h, factor, offsetY);

    // Across first (every source row to the new width), then down.
    std::vector<float> across(static_cast<size_t>(h) * outWidth * 4, 0.0f);
    for (unsigned y = 0; y < h; ++y) {
        const unsigned char* in = image.rgba.data() + static_cast<size_t>(y) * w * 4;
        float* out = across.data() + static_cast<size_t>(y) * outWidth * 4;
        for (unsigned x = 0; x < outWidth; ++x)
            for (const Tap& tap : columns[x])
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] += tap.weight * in[tap.source * 4 + c];
    }
    std::shared_ptr<ShareImage> result = ShareImage::make(outWidth, outHeight, 1.0f);
    std::vector<float> sum(static_cast<size_t>(outWidth) * 4);
    for (unsigned y = 0; y < outHeight; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (const Tap& tap : rows[y]) {
            const float* in = across.data() + static_cast<size_t>(tap.source) * outWidth * 4;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += tap.weight * in[i];
        }
        unsigned char* out = result->rgba.data() + static_cast<size_t>(y) * outWidth * 4;
        for (size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<unsigned char>(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
    return result;
}

}  // namespace tessera::share
