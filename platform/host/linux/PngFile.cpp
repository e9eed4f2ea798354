/*
 * Checks that the buffer covers width × height RGBA pixels, then writes it with libpng's
 * simplified png_image API, logging any failure under the "PNG" tag.
 */
#include "platform/host/linux/PngFile.h"

#include <png.h>

#include "engine/base/CCLog.h"

namespace tessera::host {

bool writeRGBAPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A 2 × 3 image needs at least 24 bytes; a larger buffer is accepted.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        CCLogTagged(LogLevel::Error, "PNG", "%s: %d x %d does not match %zu bytes of pixels", path.c_str(),
                    width, height, rgba.size());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng take the rows as packed at width × 4 bytes, so bytes past
    // width × height × 4 are not read.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        CCLogTagged(LogLevel::Error, "PNG", "%s: cannot write (%s)", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace tessera::host
