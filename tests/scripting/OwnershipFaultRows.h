#pragma once

// The runner behind the ownership-fault tables: a row is steps of Lua run in order with frames after each;
// each table then checks what its steps said (errors, log lines) and what Lua reads back.

#include <gtest/gtest.h>

#include <string>

#include "tests/scripting/LuaGLSupport.h"

namespace tessera::test {

// What one step said: its Lua error ("" when it ran) and what was logged while it and its frames ran.
struct StepOutcome {
    std::string error;
    std::string log;
};

// The first line of a Lua error, without Lua's position prefix.
inline std::string errorLine(const std::string& error) {
    const std::string bare = withoutLuaPosition(error);
    return bare.substr(0, bare.find('\n'));
}

// A Lua GL test whose parameter is one row of a table of Row.
template <class Row>
class OwnershipFaultRowTest : public LuaGLTest, public ::testing::WithParamInterface<Row> {
protected:
    // Runs the code, then `frames` frames of `seconds` each, with the log captured. Nothing is asserted
    // here: a failure reported while the log is captured would land in it.
    StepOutcome runStep(const std::string& code, int frames, double seconds = 1.0 / 60) {
        ::testing::internal::CaptureStdout();
        StepOutcome outcome{run(code), ""};
        for (int i = 0; i < frames; ++i)
            frame(seconds);
        outcome.log = ::testing::internal::GetCapturedStdout();
        return outcome;
    }
};

// Names each row's test after the row's `name`.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

}  // namespace tessera::test
