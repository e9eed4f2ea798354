#pragma once

#include <string>
#include <vector>

namespace tessera::test {

// A PNG file read back with libpng (straight alpha, 8 bits): colour type of the file, size and RGBA pixels,
// rows top down. Width and height stay 0 when the file cannot be read.
struct PngInfo {
    int colorType = -1;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;

    // The pixel at (x, y), top left origin, as {r, g, b, a}.
    std::vector<unsigned char> at(unsigned x, unsigned y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};
PngInfo readPngFile(const std::string& path);

}  // namespace tessera::test
