// Runs fuzz targets without libFuzzer, for CI: each target over its built-in seeds, the files of any folders
// given, and a fixed number of simple mutations of them (a fixed pseudo-random sequence, so a failure
// repeats). The mutated input is written to "fuzz-last-input-<target>" in the working folder before each
// call, so a crash leaves the input that caused it.
//
//   fuzz_replay <target|all> [--mutations N] [--seed S] [--verbose] [folder-or-file ...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PlatformSlots.h"
#include "tests/fuzz/FuzzSeeds.h"

#define TESSERA_FUZZ_TARGET(name) extern "C" int tesseraFuzz_##name(const uint8_t* data, size_t size);
#include "tests/fuzz/FuzzTargets.inc"
#undef TESSERA_FUZZ_TARGET

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const uint8_t*, size_t);

struct NamedTarget {
    const char* name;
    Target run;
};

const NamedTarget kTargets[] = {
#define TESSERA_FUZZ_TARGET(name) {#name, tesseraFuzz_##name},
#include "tests/fuzz/FuzzTargets.inc"
#undef TESSERA_FUZZ_TARGET
};

struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

// One to three edits of the kinds that break readers: bit flips, boundary bytes and words, cuts, repeats,
// removals and insertions.
std::string mutate(std::string input, Random& random) {
    static const uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '<', '>', '"', '/', '\n'};
    static const uint32_t kWords[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x10000, 0xFFFF};
    const size_t edits = 1 + random.below(3);
    for (size_t e = 0; e < edits; ++e) {
        const size_t at = random.below(input.size() + 1);
        switch (random.below(7)) {
        case 0:
            if (!input.empty())
                input[random.below(input.size())] ^= static_cast<char>(1u << random.below(8));
            break;
        case 1:
            if (!input.empty())
                input[random.below(input.size())] = static_cast<char>(kBytes[random.below(sizeof kBytes)]);
            break;
        case 2:
            if (input.size() >= 4) {
                const uint32_t word = kWords[random.below(sizeof kWords / sizeof kWords[0])];
                std::memcpy(&input[random.below(input.size() - 3)], &word, 4);
            }
            break;
        case 3:
            input.resize(at);
            break;
        case 4: {
            const size_t length =
                std::min<size_t>(random.below(64) + 1, input.size() - std::min(at, input.size()));
            input.insert(random.below(input.size() + 1), input.substr(at, length));
            break;
        }
        case 5:
            input.erase(std::min(at, input.size()), random.below(32) + 1);
            break;
        default: {
            std::string noise(random.below(16) + 1, '\0');
            for (char& c : noise)
                c = static_cast<char>(random.next());
            input.insert(at, noise);
            break;
        }
        }
    }
    return input;
}

void addFiles(const fs::path& path, std::vector<std::string>& inputs) {
    std::error_code error;
    std::vector<fs::path> files;
    if (fs::is_directory(path, error)) {
        for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::end(it);
             it.increment(error))
            if (it->is_regular_file(error))
                files.push_back(it->path());
    } else if (fs::is_regular_file(path, error)) {
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

int replay(const NamedTarget& target, const std::vector<std::string>& extra, long mutations, uint64_t seed) {
    std::vector<std::string> inputs = tessera::fuzz::seedsFor(target.name);
    const size_t builtIn = inputs.size();
    inputs.insert(inputs.end(), extra.begin(), extra.end());
    const std::string last = std::string("fuzz-last-input-") + target.name;
    auto run = [&](const std::string& input) {
        std::ofstream(last, std::ios::binary | std::ios::trunc)
            .write(input.data(), static_cast<std::streamsize>(input.size()));
        target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    };
    for (const std::string& input : inputs)
        run(input);
    Random random{seed};
    for (long i = 0; i < mutations && !inputs.empty(); ++i) {
        // Half the mutations go to the built-in seeds, which reach every reader's paths in few bytes.
        const size_t pick = (i % 2 == 0 && builtIn) ? random.below(builtIn) : random.below(inputs.size());
        run(mutate(inputs[pick], random));
    }
    std::fprintf(stderr, "fuzz_replay %s: %zu seeds (%zu from files), %ld mutations, no crash\n", target.name,
                 inputs.size(), inputs.size() - builtIn, mutations);
    std::remove(last.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <target|all> [--mutations N] [--seed S] [--verbose] [folder-or-file ...]\n",
                     argv[0]);
        return 2;
    }
    // Targets reach the files through the engine's file utilities, which the platform provides.
    tessera::installPlatformSlots();
    const std::string which = argv[1];
    long mutations = 200;
    uint64_t seed = 21;
    bool verbose = false;
    std::vector<std::string> extra;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mutations") && i + 1 < argc)
            mutations = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--verbose"))
            verbose = true;
        else
            addFiles(argv[i], extra);
    }
    // The readers log every refusal; thousands of lines would bury the summary.
    if (!verbose && !std::freopen("/dev/null", "w", stdout))
        return 2;
    bool found = false;
    for (const NamedTarget& target : kTargets) {
        if (which != "all" && which != target.name)
            continue;
        found = true;
        replay(target, extra, mutations, seed);
    }
    if (!found) {
        std::fprintf(stderr, "fuzz_replay: no target named %s\n", which.c_str());
        return 2;
    }
    return 0;
}
