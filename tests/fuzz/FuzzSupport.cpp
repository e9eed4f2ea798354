/*
 * Builds one process-wide environment shared by the fuzz targets and clears engine state between
 * inputs. On its first call, setUp fills the platform slots, points the bundle and writable
 * folders at a temporary folder, and writes the seed files there; a GL surface is added on the
 * first call that asks for one. writeInput and bundlePath resolve names inside that folder.
 * endInput purges the pool and caches that the next input would otherwise inherit.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/ccScramble.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/PlatformSlots.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/TempFolder.h"

namespace tessera::fuzz {

namespace {

// ready guards the one-time file set-up separately from surface, so a process that first calls
// setUp(false) can still get a context later.
struct Environment {
    test::TempFolder bundle;
    std::unique_ptr<host::HeadlessGLSurface> surface;
    bool ready = false;
};

Environment& environment() {
    // Never destroyed: libFuzzer leaves through exit(), and the bundle must outlive every static user.
    static Environment* env = new Environment();
    return *env;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void setUp(bool gl) {
    Environment& env = environment();
    if (!env.ready) {
        env.ready = true;
        // The fuzz programs have their own mains (or libFuzzer's): fill the engine's platform slots here.
        installPlatformSlots();
        const std::string root = env.bundle.path();
        CCFileUtilsLinux::setBundleFolder(root + "/");
        CCFileUtilsLinux::setWritableFolder(root);
        std::string page = seedPagePng();
        // The page is scrambled on disk because the engine reads images through the descrambling
        // read; the sprite sheet plist is written as plain bytes.
        ccScrambleBytes(reinterpret_cast<unsigned char*>(page.data()), page.size());
        writeFile(root + "/page.png", page);
        writeFile(root + "/sheet.plist", seedSpriteSheet());
    }
    // This is checked apart from ready, so setUp(false) followed by setUp(true) still creates the
    // context, and repeated calls with gl make only one.
    if (gl && !env.surface) {
        std::string error;
        env.surface = host::HeadlessGLSurface::create(64, 64, &error);
        if (!env.surface) {
            std::fprintf(stderr, "fuzz: no GL context: %s\n", error.c_str());
            std::abort();
        }
        // The engine's GL state cache is dropped once a fresh context is current, so no binding
        // remembered from before it is taken as already done.
        ccGLInvalidateStateCache();
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    }
}

std::string bundlePath(const std::string& name) { return environment().bundle.path() + "/" + name; }

std::string writeInput(const std::string& name, const uint8_t* data, size_t size, bool scrambled) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Only the local copy is scrambled; the fuzzer's buffer is left untouched.
    if (scrambled)
        ccScrambleBytes(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    const std::string path = bundlePath(name);
    writeFile(path, bytes);
    return path;
}

// Every target rewrites the same file names, so besides the object caches the file-utils cached
// entries are purged, letting the next input's file be looked up anew.
void endInput() {
    CCPoolManager::purgePoolManager();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    ccPurgeFontConfigurations();
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

}  // namespace tessera::fuzz
