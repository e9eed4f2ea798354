#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// A headless device whose bundle and writable folders are fresh temporary folders; the user defaults, the
// file utilities and the autorelease pool are ended after each test.
class ServicesTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder bundle;
    TempFolder writable;
};

// The lines of captured standard output, each without its line break.
std::vector<std::string> outputLines(const std::string& captured);
// The lines that contain `part`, in order.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& part);

}  // namespace tessera::test
