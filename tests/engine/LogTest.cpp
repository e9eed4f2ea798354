/*
 * Checks the engine's log output by capturing standard output. Each line starts with the host
 * prefix, followed by the tag when one is given. A line break inside a message is followed by a "|
 * " marker, so the next line cannot pass for one of the host's own lines. Messages below the
 * process-wide threshold are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCLog.h"

namespace tessera {
namespace {

// Runs body with standard output captured and returns exactly what it printed, so the expectations
// compare whole lines, newlines included.
std::string logged(void (*body)()) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

TEST(LogTest, TaggedLinesShareThePrefixAndKeepLineBreaksInside) {
    EXPECT_EQ(logged([] { CCLogTagged(LogLevel::Warning, "audio", "sound %d is not loaded", 7); }),
              "Tessera: audio: sound 7 is not loaded\n");
    EXPECT_EQ(logged([] { CCLog("can not get file data of %s", "a.lua"); }),
              "Tessera: can not get file data of a.lua\n");
    // A message from outside cannot start a line that passes for one of the host's.
    EXPECT_EQ(logged([] { CCLogTagged(LogLevel::Error, "script", "%s", "bad\nTessera: audio: fake\n"); }),
              "Tessera: script: bad\nTessera: | Tessera: audio: fake\n");
}

TEST(LogTest, LinesBelowTheThresholdAreDropped) {
    // The threshold is process-wide, so the default is checked first and Debug is restored before
    // the expectation, so a failure cannot leave later output filtered.
    ASSERT_EQ(logThreshold(), LogLevel::Debug);
    setLogThreshold(LogLevel::Warning);
    const std::string out = logged([] {
        CCLogTagged(LogLevel::Debug, "t", "debug");
        CCLog("info");
        CCLogTagged(LogLevel::Warning, "t", "warning");
        CCLogTagged(LogLevel::Error, "t", "error");
    });
    setLogThreshold(LogLevel::Debug);
    EXPECT_EQ(out, "Tessera: t: warning\nTessera: t: error\n");
}

}  // namespace
}  // namespace tessera
