// Fuzz target for particle files: the input is written as a plist in a scratch bundle and loaded as a quad
// particle system, which is then stepped and drawn. Nothing may crash, hang or leak whatever the bytes; a
// refused file only logs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCFileUtils.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCTextureCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/PlatformSlots.h"
#include "platform/host/headless/HeadlessGLSurface.h"

using namespace tessera;

namespace {

struct Scratch {
    Scratch() {
        installPlatformSlots();  // libFuzzer's main fills no slots
        char pattern[] = "/tmp/tessera-particle-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        folder = made;
        std::string error;
        surface = host::HeadlessGLSurface::create(16, 16, &error);
        if (!surface) {
            std::fprintf(stderr, "no GL context: %s\n", error.c_str());
            std::abort();
        }
        CCFileUtilsLinux::setBundleFolder(folder + "/");
        CCFileUtilsLinux::setWritableFolder(folder);
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        CCPoolManager::sharedPoolManager()->push();
    }
    std::string folder;
    std::unique_ptr<host::HeadlessGLSurface> surface;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& s = scratch();
    const std::string path = s.folder + "/input.plist";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (CCParticleSystemQuad* system = CCParticleSystemQuad::create("input.plist")) {
        for (int i = 0; i < 4; ++i)
            system->update(0.25f);
        system->visit();
        system->cleanup();  // the scheduler lets go of it
    }
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}
