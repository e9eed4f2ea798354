// Sprite-sheet plists of every format, with their own texture name and with a given one.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(true);
    fuzz::writeInput("input.plist", data, size);
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // The file is loaded twice, once naming its own texture and once with a given one, so both
    // texture paths run on the same input.
    cache->addSpriteFramesWithFile("input.plist");
    cache->addSpriteFramesWithFile("input.plist", "page.png");
    volatile float sink = 0;
    for (const char* name : {"q0", "q1", "f0", "f3", "alias"}) {
        // Frames are read only for names the input defines; their rect and original size are
        // fields the parser filled.
        if (CCSpriteFrame* frame = cache->spriteFrameByName(name))
            sink = sink + frame->getRect().size.width + frame->getOriginalSizeInPixels().height;
    }
    // Removing the file's frames exercises the removal path for what the two loads added.
    cache->removeSpriteFramesFromFile("input.plist");
    fuzz::endInput();
    return 0;
}
