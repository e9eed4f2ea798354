// Bitmap-font descriptions, parsed and laid out by a label over the bundle's page image.
#include <cstddef>
#include <cstdint>

#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCLabelBMFont.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(true);
    fuzz::writeInput("input.fnt", data, size);
    ccLoadFontConfiguration("input.fnt");
    if (CCLabelBMFont* label = CCLabelBMFont::create("ABBA\nB A", "input.fnt")) {
        label->setString("BAAB");
        label->setWidth(20);
    }
    fuzz::endInput();
    return 0;
}
