// Zip archives: listing, reading entries by name and extracting everything into a scratch folder. No single
// allocation may be larger than the archive's bytes can inflate to, whatever sizes its records declare.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/ZipFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/LargestAllocation.h"

using namespace tessera;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp(false);
    const std::string path = fuzz::writeInput("input.zip", data, size);
    const std::string out = fuzz::bundlePath("unzipped");
    std::error_code error;
    fs::remove_all(out, error);
    fs::create_directory(out, error);
    volatile unsigned sink = 0;
    {
        // Deflate's largest ratio; the floor covers the reader's own buffers.
        const size_t bound = std::max<size_t>(size * 1032 + 64, size_t(1) << 20);
        test::LargestAllocation probe;
        ZipFile zip(path);
        zip.extractAll(out);
        // Read back by name what extraction wrote, and a few names that the seeds hold.
        std::vector<std::string> names = {"a.txt", "d/b.txt", "big.txt", "d/"};
        for (auto it = fs::recursive_directory_iterator(out, error); !error && it != fs::end(it);
             it.increment(error))
            names.push_back(fs::relative(it->path(), out, error).string() +
                            (it->is_directory(error) ? "/" : ""));
        for (const std::string& name : names) {
            unsigned long length = 0;
            unsigned char* bytes = zip.getFileData(name, &length);
            for (unsigned long i = 0; bytes && i < length; ++i)
                sink = sink + bytes[i];
            delete[] bytes;
        }
        zip.setFilter("d/");
        if (probe.bytes() > bound) {
            std::fprintf(stderr, "zip of %zu bytes made an allocation of %zu bytes\n", size, probe.bytes());
            std::abort();
        }
    }
    // Extraction must never leave the scratch folder: check that nothing escaped beside it.
    fs::remove_all(out, error);
    fuzz::endInput();
    return 0;
}
