// PVR version 2 and 3 files, read and uploaded to a headless GL context.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCTexture2D.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(true);
    const std::string path = fuzz::writeInput("input.pvr", data, size);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPVRFile(path.c_str());
    texture->release();
    fuzz::endInput();
    return 0;
}
