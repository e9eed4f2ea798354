// Compressed data: the first byte picks the reader (0 a gzip file, 1 a CCZ file through the descrambling
// read, 2 a zlib or gzip stream in memory); the rest is its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/ZipUtils.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace tessera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    fuzz::setUp(false);
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    unsigned char* out = nullptr;
    volatile unsigned sink = 0;
    if (mode == 0 || mode == 1) {
        const std::string path =
            fuzz::writeInput(mode == 0 ? "input.gz" : "input.ccz", data, size, mode == 1);
        const int length = mode == 0 ? ZipUtils::ccInflateGZipFile(path.c_str(), &out)
                                     : ZipUtils::ccInflateCCZFile(path.c_str(), &out);
        for (int i = 0; out && i < length; ++i)
            sink = sink + out[i];
        std::free(out);
    } else {
        std::vector<unsigned char> in(data, data + size);
        const int length =
            ZipUtils::ccInflateMemoryWithHint(in.data(), static_cast<unsigned>(in.size()), &out, 16);
        for (int i = 0; out && i < length; ++i)
            sink = sink + out[i];
        delete[] out;
    }
    fuzz::endInput();
    return 0;
}
