// XML and binary property lists through the one plist reader, converted to engine objects and back.
#include <cstddef>
#include <cstdint>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "platform/host/linux/PlistConversion.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    const std::string path = fuzz::writeInput("input.plist", data, size);
    // Each stage runs only when the one before it produced something.
    if (plist_t root = ccReadPlistFile(path)) {
        if (CCDictionary* dict = ccDictionaryFromPlist(root)) {
            if (plist_t back = ccPlistFromDictionary(dict)) {
                // Converting the dictionary back and writing it out runs the writer over whatever
                // the reader and converter accepted.
                ccWritePlistFile(back, fuzz::bundlePath("back.plist"), true);
                plist_free(back);
            }
            dict->release();
        }
        // The same root is also offered to the array converter, so a top level of either kind
        // reaches a conversion.
        if (CCArray* array = ccArrayFromPlist(root))
            array->release();
        // The root is freed only after both converters, since both read from it.
        plist_free(root);
    }
    fuzz::endInput();
    return 0;
}
