// TGA pictures from memory.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCTGAlib.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ccTGAImage* image = ccTGALoadFromData(data, size);
    volatile unsigned sink = 0;
    // Pixel bytes are read only when the load reports TGA_OK and has data.
    if (image && image->status == TGA_OK && image->imageData) {
        // Width times height times bytes per pixel; for example 4 by 2 at 24 bits gives 4 × 2 × 3
        // = 24 bytes.
        const size_t bytes = static_cast<size_t>(image->width) * image->height * (image->pixelDepth / 8);
        for (size_t i = 0; i < bytes; ++i)
            sink = sink + image->imageData[i];
    }
    // Called on every path, including when loading gave nothing.
    ccTGADestroy(image);
    return 0;
}
