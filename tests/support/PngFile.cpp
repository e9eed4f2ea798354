/*
 * Loads the whole file into memory and decodes it with libpng's simplified API as 8-bit RGBA. The
 * colour type comes from the raw IHDR byte before decoding, so it is set even when decoding then
 * fails.
 */
#include "tests/support/PngFile.h"

#include <png.h>

#include <fstream>
#include <iterator>

namespace tessera::test {

PngInfo readPngFile(const std::string& path) {
    PngInfo info;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (file.size() < 26)
        return info;
    info.colorType = file[25];  // IHDR colour type byte
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, file.data(), file.size()))
        return info;
    img.format = PNG_FORMAT_RGBA;
    info.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, info.rgba.data(), 0, nullptr))
        return info;
    // Width and height are set only after a full decode.
    info.width = img.width;
    info.height = img.height;
    return info;
}

}  // namespace tessera::test
