// Image files through the descrambling read and the format sniffing, as textures load them.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCImage.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

namespace {

// Reading every pixel lets the sanitizer see a buffer shorter than the size the image claims.
unsigned checksum(CCImage& image) {
    const unsigned char* data = image.getData();
    const size_t size = static_cast<size_t>(image.getWidth()) * image.getHeight() * 4;
    unsigned sum = 0;
    for (size_t i = 0; data && i < size; ++i)
        sum += data[i];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    const std::string path = fuzz::writeInput("input.img", data, size, true);
    volatile unsigned sink = 0;
    for (CCImage::EImageFormat format : {CCImage::kFmtUnKnown, CCImage::kFmtWebp}) {
        CCImage image;
        if (image.initWithImageFileThreadSafe(path.c_str(), format))
            sink = sink + checksum(image);
    }
    fuzz::endInput();
    return 0;
}
