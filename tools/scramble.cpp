// Applies the engine's descrambling transform to a file, so image and CCZ data can be stored the way the
// descrambling read expects. The transform is its own inverse: running it twice gives the file back.
// Usage: tessera_scramble INPUT [OUTPUT]   (without OUTPUT the input is rewritten in place)

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/ccScramble.h"

namespace {

bool readFile(const char* path, std::vector<unsigned char>& data) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool writeFile(const char* path, const std::vector<unsigned char>& data) {
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s INPUT [OUTPUT]\n", argv[0]);
        return 2;
    }
    const char* input = argv[1];
    const char* output = argc == 3 ? argv[2] : argv[1];
    std::vector<unsigned char> data;
    if (!readFile(input, data)) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], input, std::strerror(errno));
        return 1;
    }
    tessera::ccScrambleBytes(data.data(), data.size());
    if (!writeFile(output, data)) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], output, std::strerror(errno));
        return 1;
    }
    return 0;
}
