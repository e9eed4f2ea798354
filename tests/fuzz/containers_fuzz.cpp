// Dictionaries and arrays from files, as scripts and the engine read them, printed and written back.
#include <cstddef>
#include <cstdint>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCPrettyPrinter.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    fuzz::writeInput("input.plist", data, size);
    // The bare name is resolved against the bundle folder that setUp set, while writeToFile below
    // is given bundlePath's full path.
    if (CCDictionary* dict = CCDictionary::createWithContentsOfFile("input.plist")) {
        CCPrettyPrinter printer;
        dict->acceptVisitor(printer);
        // Whatever dictionary parses is written out and read back, so the writer's output is
        // itself fed to the reader.
        if (CCFileUtils::sharedFileUtils()->writeToFile(dict, fuzz::bundlePath("written.plist")))
            CCDictionary::createWithContentsOfFile("written.plist");
    }
    // The same bytes are tried again with an array as the root.
    if (CCArray* array = CCArray::createWithContentsOfFile("input.plist")) {
        CCPrettyPrinter printer;
        array->acceptVisitor(printer);
    }
    fuzz::endInput();
    return 0;
}
