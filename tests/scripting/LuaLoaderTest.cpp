/*
 * Runs require and script files against scripts written into a temporary folder, which SetUp makes
 * the only search path of the file utilities. The tests check how module names become file paths
 * and which messages a failing compile or a missing module raises and logs. They also check how
 * executeScriptFile answers, logs and reports to the scripts' __G__TRACKBACK__ handler, and that
 * every run leaves the Lua stack empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCFileUtils.h"
#include "tests/scripting/LuaTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace tessera;
using tessera::test::LuaEngineTest;
using tessera::test::TempFolder;

namespace {

// Scripts found through the file utilities' search paths.
class LuaLoaderTest : public LuaEngineTest {
protected:
    void SetUp() override {
        LuaEngineTest::SetUp();
        // Each script name these tests use is looked up in this temporary folder alone.
        CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    }
    void TearDown() override {
        // Purged so the temporary folder does not stay a search path for tests that run later in
        // the same process.
        CCFileUtils::purgeFileUtils();
        LuaEngineTest::TearDown();
    }

    TempFolder folder;
};

TEST_F(LuaLoaderTest, RequireTurnsModuleNamesIntoPaths) {
    folder.write("a/b.lua", "return 'a.b'");
    folder.write("x.lua", "return 'x'");
    struct Case {
        const char* module;
        const char* value;
    } cases[] = {{"a.b", "a.b"}, {"a.b.lua", "a.b"}, {"x.lua.y", "x"}};
    for (const Case& c : cases) {
        // Cleared first so that require runs the loader again instead of answering from
        // package.loaded.
        ok(std::string("package.loaded['") + c.module + "'] = nil");
        EXPECT_EQ(text(std::string("require('") + c.module + "')"), c.value) << c.module;
    }
}

TEST_F(LuaLoaderTest, AModuleThatDoesNotCompileRaisesTheLoaderMessage) {
    folder.write("broken.lua", "return +");
    std::string error = errorOf("require('broken')");
    EXPECT_EQ(error.rfind("error loading module broken from file broken.lua :\n\t", 0), 0u) << error;
    // The chunk is named by its relative path.
    EXPECT_NE(error.find("\t[string \"broken.lua\"]:1:"), std::string::npos) << error;
}

TEST_F(LuaLoaderTest, AMissingModuleIsLoggedAndSearchedOnAlongThePackagePath) {
    folder.write("elsewhere/found.lua", "return 'from package.path'");
    // addSearchPath appends this folder's ?.lua pattern to package.path, so a path searcher finds
    // the module after the engine's own loader has logged its failure.
    stack->addSearchPath((folder.path() + "/elsewhere").c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(text("require('found')"), "from package.path");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tessera: can not get file data of found.lua\n");
    std::string error = errorOf("require('nowhere')");
    EXPECT_NE(error.find("module 'nowhere' not found"), std::string::npos) << error;
    // The loader's own message (the module name) sits among the searchers' messages.
    EXPECT_NE(error.find("no field package.preload['nowhere']nowhere\n"), std::string::npos) << error;
}

TEST_F(LuaLoaderTest, ScriptFilesReportFailuresToTheTracebackAndTheLogAndAnswerOne) {
    folder.write("main.lua", "ran = (ran or 0) + 1 return 5, 6");
    folder.write("syntax.lua", "this is not lua");
    folder.write("fails.lua", "error('no')");
    ok("reported = {} function __G__TRACKBACK__(m) reported[#reported + 1] = m end");
    // The stack's executeScriptFile returns 0 and leaves the chunk's two results on the stack, so
    // clean() must empty it before the engine's call, which returns with nothing left.
    EXPECT_EQ(stack->executeScriptFile("main.lua"), 0);
    EXPECT_EQ(lua_gettop(L), 2);  // the chunk's results stay on the stack
    stack->clean();
    EXPECT_EQ(engine->executeScriptFile("main.lua"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(number("ran"), 2);
    EXPECT_EQ(text("#reported"), "0");

    // log is matched as a prefix of the captured output and report as a prefix of the handler's
    // message; syntax and runtime errors name the full path found on the search path, a missing
    // file only the name given.
    struct Case {
        const char* file;
        std::string log;     // the whole first log line
        std::string report;  // what the scripts' handler was given
    } cases[] = {
        {"syntax.lua",
         "Tessera: script: cannot load " + folder.path() + "/syntax.lua: " + folder.path() + "/syntax.lua:1:",
         folder.path() + "/syntax.lua:1: '=' expected near 'is'"},
        {"fails.lua",
         "Tessera: script: error running " + folder.path() + "/fails.lua: " + folder.path() +
             "/fails.lua:1: no",
         folder.path() + "/fails.lua:1: no"},
        {"missing.lua", "Tessera: script: cannot load missing.lua: cannot open missing.lua",
         "cannot open missing.lua"},
    };
    for (const Case& c : cases) {
        ok("reported = {}");
        testing::internal::CaptureStdout();
        // Every failing file answers 1 and calls the handler exactly once.
        EXPECT_EQ(engine->executeScriptFile(c.file), 1) << c.file;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.rfind(c.log, 0), 0u) << log;
        EXPECT_EQ(text("#reported"), "1") << c.file;
        EXPECT_EQ(text("reported[1]").rfind(c.report, 0), 0u) << text("reported[1]");
        EXPECT_EQ(lua_gettop(L), 0) << c.file;
    }
    // The runtime failure's log line carries the Lua traceback.
    testing::internal::CaptureStdout();
    engine->executeScriptFile("fails.lua");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("stack traceback:"), std::string::npos);

    // Without a handler the failure is still logged.
    ok("__G__TRACKBACK__ = nil");
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine->executeScriptFile("fails.lua"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("fails.lua:1: no"), std::string::npos);
    // A handler that fails itself does not hide the first error.
    ok("function __G__TRACKBACK__(m) error('handler broke') end");
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine->executeScriptFile("fails.lua"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("fails.lua:1: no"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
    // The count read by getCallFromLua is back at zero after all the failing runs.
    EXPECT_EQ(stack->getCallFromLua(), 0);
}

}  // namespace
