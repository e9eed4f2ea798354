#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCConfiguration.h"
#include "engine/base/CCAutoreleasePool.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/linux/ProcessHeap.h"

namespace tessera::bench {

// The one headless GL surface of a benchmark process, with a pool pushed and the driver's facts gathered.
// The heap a frame frees is kept, as the tessera program keeps it. Exits with the reason when no context
// can be made: a benchmark without one would measure nothing.
inline std::unique_ptr<host::HeadlessGLSurface> openBenchSurface(int width, int height) {
    host::keepFreedHeap();
    std::string error;
    std::unique_ptr<host::HeadlessGLSurface> surface = host::HeadlessGLSurface::create(width, height, &error);
    if (!surface) {
        std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        std::exit(1);
    }
    CCPoolManager::sharedPoolManager()->push();
    CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    return surface;
}

// Writes over a buffer larger than the last-level cache, as a frame's rasterising does between two updates.
[[gnu::noinline]] inline void evictCaches() {
    static std::vector<unsigned char> junk(64u << 20);
    static unsigned char round = 0;
    ++round;
    for (size_t i = 0; i < junk.size(); i += 64)
        junk[i] = round;
    benchmark::ClobberMemory();
}

}  // namespace tessera::bench
