// Label atlases from a character-map plist, laid out for a few strings.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCLabelAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(true);
    fuzz::writeInput("input.plist", data, size);
    if (CCLabelAtlas* label = CCLabelAtlas::create("0123", "input.plist")) {
        label->setString("\x01 9:;\xFF");
        label->setString("");
        label->setString("01234567890123456789");
    }
    fuzz::endInput();
    return 0;
}
