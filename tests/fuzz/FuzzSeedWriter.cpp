// Writes every fuzz target's seeds as files, <folder>/<target>/seed-<n>, for libFuzzer runs.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/FuzzSeeds.h"

// Exit codes are 2 for a wrong argument count, 1 when a seed file cannot be written, and 0 once
// every target's seeds are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    // Each name gets its own subfolder; create_directories also makes the given folder if it is
    // absent, and throws if it cannot.
    for (const std::string& target : tessera::fuzz::targetNames()) {
        const fs::path folder = fs::path(argv[1]) / target;
        fs::create_directories(folder);
        // Seed files are numbered from 0 for each target in seedsFor order, so a rerun overwrites
        // the same names.
        int n = 0;
        for (const std::string& seed : tessera::fuzz::seedsFor(target)) {
            std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / ("seed-" + std::to_string(n))).c_str());
                return 1;
            }
        }
    }
    return 0;
}
