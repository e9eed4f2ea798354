// Animation plists, formats 1 and 2, naming frames of the bundle's sprite sheet (or any other file).
#include <cstddef>
#include <cstdint>

#include "engine/base/CCArray.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCAnimationCache.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

// Loads the input as an animation plist, then reads duration and frame count of two fixed names;
// the volatile sink keeps those reads from being optimised away.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(true);
    fuzz::writeInput("input.plist", data, size);
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    cache->addAnimationsWithFile("input.plist");
    volatile float sink = 0;
    for (const char* name : {"walk", "blink"}) {
        if (CCAnimation* animation = cache->animationByName(name))
            sink = sink + animation->getDuration() + static_cast<float>(animation->getFrames()->count());
    }
    // Purging the animation and sprite-frame caches here stops animations added by this input from
    // answering the next input's lookups.
    fuzz::endInput();
    return 0;
}
