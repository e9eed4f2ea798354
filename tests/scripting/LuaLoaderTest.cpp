#include <gtest/gtest.h>

#include <string>

#include "engine/CCFileUtils.h"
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
        CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    }
    void TearDown() override {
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
    stack->addSearchPath((folder.path() + "/elsewhere").c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(text("require('found')"), "from package.path");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tessera: can not get file data of found.lua\n");
    std::string error = errorOf("require('nowhere')");
    EXPECT_NE(error.find("module 'nowhere' not found"), std::string::npos) << error;
    // The loader's own message (the module name) sits among the searchers' messages.
    EXPECT_NE(error.find("no field package.preload['nowhere']nowhere\n"), std::string::npos) << error;
}

TEST_F(LuaLoaderTest, ScriptFilesRunWithoutTheTracebackAndReportOne) {
    folder.write("main.lua", "ran = (ran or 0) + 1 return 5, 6");
    folder.write("syntax.lua", "this is not lua");
    folder.write("fails.lua", "error('no')");
    ok("function __G__TRACKBACK__(m) reported = m end");
    EXPECT_EQ(stack->executeScriptFile("main.lua"), 0);
    EXPECT_EQ(lua_gettop(L), 2);  // the chunk's results stay on the stack
    stack->clean();
    EXPECT_EQ(engine->executeScriptFile("main.lua"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(number("ran"), 2);
    EXPECT_EQ(engine->executeScriptFile("syntax.lua"), 1);
    EXPECT_EQ(engine->executeScriptFile("fails.lua"), 1);
    EXPECT_EQ(engine->executeScriptFile("missing.lua"), 1);
    EXPECT_EQ(text("reported"), "nil");
    EXPECT_EQ(stack->getCallFromLua(), 0);
}

}  // namespace
