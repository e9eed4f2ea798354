// The chat filter on a 100-character line against 1,000 block and 1,000 mask patterns (the goal: under
// 1 ms a line). Every mask pattern logs one line per call, as the filter does; the log goes to /dev/null
// while the timed loop runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/CCFileUtils.h"
#include "platform/services/CChatFilter.h"

using namespace tessera;

namespace {

constexpr int kBlockPatterns = 1000;
constexpr int kMaskPatterns = 1000;
constexpr int kLineLength = 100;

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Patterns draw from the first half of the common CJK block, the clean line from the second, so a clean line
// makes every pattern run to the end.
std::string patternChar(std::mt19937& rng) { return utf8(0x4E00 + rng() % 0x2800); }
std::string lineChar(std::mt19937& rng) {
    return rng() % 4 == 0 ? std::string(1, static_cast<char>('a' + rng() % 26))
                          : utf8(0x7600 + rng() % 0x2800);
}

struct Lists {
    std::string folder;
    std::string cleanLine;
    std::string maskedLine;
};

Lists& lists() {
    static Lists l = [] {
        Lists out;
        char folder[] = "/tmp/tessera-chat-bench-XXXXXX";
        out.folder = mkdtemp(folder);
        std::mt19937 rng(20240611);
        std::ofstream block(out.folder + "/forbid_re.txt");
        for (int i = 0; i < kBlockPatterns; ++i)
            block << patternChar(rng) << ".{0,2}" << patternChar(rng) << "\n";
        std::ofstream mask(out.folder + "/replace_re.txt");
        std::vector<std::string> masks;
        for (int i = 0; i < kMaskPatterns; ++i) {
            std::string a = patternChar(rng), b = patternChar(rng), c = patternChar(rng);
            mask << a << "[ *]*" << b << "[ *]*" << c << "\n";
            if (i % 300 == 0)
                masks.push_back(a + b + c);
        }
        int units = 0;
        while (units < kLineLength) {
            out.cleanLine += lineChar(rng);
            ++units;
        }
        // The same length with three masked words spread through it.
        std::mt19937 again(7);
        units = 0;
        for (size_t m = 0; units < kLineLength; ++m) {
            if (m % 30 == 10 && !masks.empty()) {
                out.maskedLine += masks[(m / 30) % masks.size()];
                units += 3;
            } else {
                out.maskedLine += lineChar(again);
                ++units;
            }
        }
        CCFileUtils::sharedFileUtils()->setSearchPaths({out.folder + "/"});
        return out;
    }();
    return l;
}

// Sends standard output (the filter's log) to /dev/null while alive.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

CChatFilter* loadedFilter() {
    lists();
    QuietStdout quiet;
    return CChatFilter::getInstance();
}

void runFilter(benchmark::State& state, const std::string& line) {
    CChatFilter* filter = loadedFilter();
    if (filter->blockPatternCount() != kBlockPatterns || filter->maskPatternCount() != kMaskPatterns) {
        state.SkipWithError("the pattern lists did not load");
        return;
    }
    std::string out;
    {
        QuietStdout quiet;
        for (auto _ : state) {
            out = filter->filter(line);
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["stars"] = static_cast<double>(std::count(out.begin(), out.end(), '*'));
}

void BM_ChatFilterCleanLine(benchmark::State& state) { runFilter(state, lists().cleanLine); }
void BM_ChatFilterLineWithThreeMasks(benchmark::State& state) { runFilter(state, lists().maskedLine); }

}  // namespace

BENCHMARK(BM_ChatFilterCleanLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatFilterLineWithThreeMasks)->Unit(benchmark::kMicrosecond);
