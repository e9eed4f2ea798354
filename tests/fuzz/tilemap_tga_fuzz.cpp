// Fuzz target: TGA pictures as the tile-map atlas reads them. Only a picture the atlas accepts as a map
// (24 bits a pixel, loaded whole) has its cells read, all of them, as the atlas does.
// Links tessera_engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/ccTypes.h"
#include "engine/render/CCTGAlib.h"
#include "engine/tilemaps/CCTileMapAtlas.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ccTGAImage* image = ccTGALoadFromData(data, size);
    if (CCTileMapAtlas::isUsableMap(image)) {
        const int items = CCTileMapAtlas::countItems(image);
        const auto* cells = reinterpret_cast<const ccColor3B*>(image->imageData);
        int seen = 0;
        for (int x = 0; x < image->width; ++x)
            for (int y = 0; y < image->height; ++y)
                seen += cells[x + y * image->width].r != 0;
        if (seen != items)
            std::abort();
    }
    ccTGADestroy(image);
    return 0;
}
