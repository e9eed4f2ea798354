/*
 * Tests RuntimeLibrary, which opens a shared library by file name and, on load, fills a list of
 * function slots from it. A struct of slots is built with TESSERA_RUNTIME_FUNCTION and passed in
 * as Symbol entries, each pairing a function name with the slot to fill. load reports success, and
 * error is empty after a success and non-empty after a failure. The tests cover many threads
 * loading at once and both ways loading can fail, after which no slot keeps a value and a second
 * load answers from the first result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "engine/base/RuntimeLibrary.h"

namespace tessera {
namespace {

// Two functions of the maths library, which every test program has on its disk.
struct MathFunctions {
    TESSERA_RUNTIME_FUNCTION(cos)
    TESSERA_RUNTIME_FUNCTION(sqrt)
};

std::vector<RuntimeLibrary::Symbol> symbolsOf(MathFunctions& f) {
    return {TESSERA_RUNTIME_SYMBOL(f, cos), TESSERA_RUNTIME_SYMBOL(f, sqrt)};
}

TEST(RuntimeLibraryTest, FillsEveryFunctionOnceFromAnyThread) {
    MathFunctions f;
    RuntimeLibrary library("libm.so.6", "maths", symbolsOf(f));
    std::vector<std::thread> threads;
    // char rather than bool: std::vector<bool> packs its elements into shared bits, so threads
    // writing their own elements would race, while with char each thread owns one byte.
    std::vector<char> answers(8, 0);
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] { answers[i] = library.load(); });
    for (std::thread& t : threads)
        t.join();
    for (char loaded : answers)
        EXPECT_TRUE(loaded);
    ASSERT_NE(f.cos, nullptr);
    ASSERT_NE(f.sqrt, nullptr);
    EXPECT_DOUBLE_EQ(f.cos(0.0), 1.0);
    EXPECT_DOUBLE_EQ(f.sqrt(2.25), 1.5);
    EXPECT_TRUE(library.error().empty());
}

TEST(RuntimeLibraryTest, AMissingLibraryOrFunctionLeavesEveryFunctionNullAndSaysWhich) {
    struct Case {
        const char* file;
        const char* extraSymbol;  // looked up after cos and sqrt; null for none
        const char* logged;       // the start of the log line
    };
    const Case cases[] = {
        {"libtessera-no-such-library.so.0", nullptr,
         "Tessera: maths: cannot load libtessera-no-such-library.so.0: "},
        {"libm.so.6", "tessera_no_such_function",
         "Tessera: maths: libm.so.6 has no tessera_no_such_function\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MathFunctions f;
        void* extra = nullptr;
        std::vector<RuntimeLibrary::Symbol> symbols = symbolsOf(f);
        if (c.extraSymbol)
            symbols.push_back({c.extraSymbol, &extra});
        RuntimeLibrary library(c.file, "maths", symbols);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool loaded = library.load();
        const std::string out =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        // rfind with a start position of 0 can only match at the front, so this checks that the
        // output begins with the expected prefix.
        EXPECT_EQ(out.rfind(c.logged, 0), 0u) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        // Even in the second case, where cos and sqrt resolve before the extra name fails, their
        // slots must be back to null.
        EXPECT_EQ(f.cos, nullptr);
        EXPECT_EQ(f.sqrt, nullptr);
        EXPECT_EQ(extra, nullptr);
        EXPECT_FALSE(library.error().empty());
        // Answered at once afterwards, without a second attempt or log line.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(library.load());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

}  // namespace
}  // namespace tessera
