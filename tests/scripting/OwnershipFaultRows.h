#pragma once

// The runner behind the ownership-fault tables: a row is steps of Lua run in order with frames after each;
// each table then checks what its steps said (errors, log lines) and what Lua reads back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// One step of a script: the code, the frames drawn after it, then what must have come of it: a Lua error
// holding `error` (none when null: the code must run) and a log line holding `log` (none looked for when
// null).
struct ScriptStep {
    const char* code;
    int frames;
    const char* error;
    const char* log;
};

// A row of steps, named in test listings.
struct ScriptFault {
    const char* name;
    std::vector<ScriptStep> steps;
};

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

    // Runs the steps in order, each checked for its error and its log line.
    void expectSteps(const std::vector<ScriptStep>& steps) {
        for (const ScriptStep& step : steps) {
            SCOPED_TRACE(step.code);
            const StepOutcome said = runStep(step.code, step.frames);
            if (step.error)
                EXPECT_NE(said.error.find(step.error), std::string::npos) << "error: " << said.error;
            else
                EXPECT_EQ(said.error, "");
            if (step.log)
                EXPECT_NE(said.log.find(step.log), std::string::npos) << "log: " << said.log;
        }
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
