// The game's start-up end to end: a headless device, a temporary bundle and writable folder, the real Lua
// host, and a fixture game that records what it saw in the Lua table `seen`.
#include <AL/alc.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/AppDelegate.h"
#include "Classes/CCommon.h"
#include "Classes/CSound.h"
#include "audio/FMODEventManager.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "platform/AppController.h"
#include "platform/CCDirectorCaller.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/HostRunLoop.h"
#include "platform/CCEGLView.h"
#include "platform/host/linux/EventKitStandIn.h"
#include "platform/host/headless/FileQrScanner.h"
#include "tests/Classes/LaunchedGameTest.h"
#include "platform/services/WebViewLayer.h"
#include "platform/services/ZXingController.h"
#include "scripting/CCLuaEngine.h"
#include "scripting/LuaModules.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// The globals the host's modules set, as the test package saw them when it was opened.
std::vector<std::string> s_globalsAtPackageOpen;

bool directorStopped() {
    auto* director = dynamic_cast<CCDisplayLinkDirector*>(CCDirector::sharedDirector());
    return director && director->isInvalid();
}

// probe.director() -> paused, animation stopped
int probeDirector(lua_State* L) {
    lua_pushboolean(L, CCDirector::sharedDirector()->isPaused());
    lua_pushboolean(L, directorStopped());
    return 2;
}

// probe.log(text): a log line between the host's own, so the order of both shows.
int probeLog(lua_State* L) {
    CCLog("script: %s", luaL_checkstring(L, 1));
    return 0;
}

// A host package in the slot of the program's last package (it opens CCommon, as that slot does): records
// which modules are already open and gives the scripts `probe` and a "__G__TRACKBACK__" that keeps each
// report in the global table `reported`.
int openProbePackage(lua_State* L) {
    for (const char* name : {"bit", "struct", "iconv", "lfs"}) {
        lua_getglobal(L, name);
        if (!lua_isnil(L, -1))
            s_globalsAtPackageOpen.push_back(name);
        lua_pop(L, 1);
    }
    const luaL_Reg functions[] = {{"director", probeDirector}, {"log", probeLog}, {nullptr, nullptr}};
    luaL_register(L, "probe", functions);
    lua_pop(L, 1);
    luaL_dostring(L, "reported = {}\n"
                     "function __G__TRACKBACK__(message) reported[#reported + 1] = tostring(message) end");
    luaopen_CCommon(L);
    return 0;
}

// The fixture game. Every run records the entry that ran, the module search path, the modules it found
// open, which copy of a shadowed module it got, a module found only along the search path, and the
// life-cycle calls with the director's state at each.
const char* const kGame = R"(
seen = { entry = ENTRY, path = package.path, events = {} }
seen.modules = table.concat({ type(bit), type(struct), type(iconv), type(lfs),
                              type(package.preload["socket.core"]), type(package.preload["mime.core"]) }, " ")
seen.module = require("fixture_module")
seen.lib = require("fixture.lib")
local function event(name)
    local paused, stopped = probe.director()
    seen.events[#seen.events + 1] = name .. " paused=" .. tostring(paused) .. " stopped=" .. tostring(stopped)
    probe.log(name)
end
function ApplicationDidEnterBackground() event("background") end
function ApplicationWillEnterForeground() event("foreground") end
)";

std::string gameNamed(const char* entry) { return std::string("local ENTRY = \"") + entry + "\"\n" + kGame; }

class StartUpTest : public test::LaunchedGameTest {
protected:
    void SetUp() override {
        LaunchedGameTest::SetUp();
        ::umask(022);
        m_bundle.write("gamemain.lua", gameNamed("bundle"));
        m_bundle.write("pkres/fixture_module.lua", "return 'bundle'");
        m_bundle.write("script/lib/fixture/lib.lua", "return 'bundle lib'");
        CCFileUtilsLinux::setBundleFolder(m_bundle.path());
        setScriptPackageOpener(ScriptPackage::Common, openProbePackage);
    }
    void TearDown() override {
        LaunchedGameTest::TearDown();
        setScriptPackageOpener(ScriptPackage::Common, nullptr);
    }

    // The device's launch: the application delegate's launch sequence runs the application object.
    void launch() {
        m_application = std::make_unique<AppDelegate>();
        // The application object fills the slots when it is made.
        setScriptPackageOpener(ScriptPackage::Common, openProbePackage);
        m_controller = std::make_unique<AppController>();
        ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    }
    void queue(host::LifeCycleEvent event) {
        hostPlatform().headlessEvents()->push([event](host::EventSink& sink) { sink.lifeCycle(event); });
    }

    lua_State* lua() { return CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState(); }
    // The value of a Lua expression as text ("nil" for nil); the stack is left as it was.
    std::string luaText(const std::string& expression) {
        lua_State* L = lua();
        const int top = lua_gettop(L);
        std::string code = "return tostring(" + expression + ")";
        std::string result = "<error>";
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
            result = lua_tostring(L, -1);
        else
            result += lua_tostring(L, -1);
        lua_settop(L, top);
        EXPECT_EQ(lua_gettop(L), top);
        return result;
    }
    // The writable path as the file utilities give it (ends in "/").
    std::string W() const { return m_writable.path() + "/"; }

    test::TempFolder m_bundle;
};

// Position of each text in the log, in order; fails the test when one is missing or out of order.
void expectInOrder(const std::string& log, const std::vector<std::string>& texts) {
    size_t from = 0;
    for (const std::string& text : texts) {
        size_t at = log.find(text, from);
        ASSERT_NE(at, std::string::npos) << "\"" << text << "\" missing after position " << from << " in:\n"
                                         << log;
        from = at + text.size();
    }
}

}  // namespace

TEST_F(StartUpTest, StartUpSetsTheEngineUpAndRunsTheBundledEntryScript) {
    launch();
    EXPECT_EQ(luaText("seen.entry"), "bundle");

    // The modules were open before the program's packages, lfs after them, all before the entry script.
    EXPECT_EQ(s_globalsAtPackageOpen, (std::vector<std::string>{"bit", "struct", "iconv"}));
    EXPECT_EQ(luaText("seen.modules"), "table table table table function function");

    // Module search path: the overlay's four folders, then the bundle's two, after the host's own default.
    const std::string bundle = m_bundle.path() + "/";
    EXPECT_EQ(luaText("seen.path"), "./?.lua;" + W() + "tmpscript//?.lua;" + W() + "tmpres//?.lua;" + W() +
                                        "tmpres/pkres/?.lua;" + W() + "tmpres/script/lib/?.lua;" + bundle +
                                        "pkres/?.lua;" + bundle + "script/lib/?.lua");
    EXPECT_EQ(luaText("seen.lib"), "bundle lib") << "found only along the module search path";

    // File search paths: the overlay first, then the bundle's pkres; the file utilities add the bundle root.
    std::vector<std::string> paths = CCFileUtils::sharedFileUtils()->getSearchPaths();
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{W() + "tmpres/", W() + "tmpres/subver/", W() + "tmpres/pkres/"}));
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->fullPathForFilename("fixture_module.lua"),
              bundle + "pkres/fixture_module.lua");

    // The six overlay folders, with their mode.
    for (const char* folder :
         {"tmpres", "downloads", "tmpscript", "tmpscript/ui", "tmpres/test", "tmpres/testDemo"}) {
        struct stat info {};
        ASSERT_EQ(::stat((W() + folder).c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        EXPECT_EQ(info.st_mode & 07777, 0750u) << folder;
    }
    EXPECT_EQ(m_writable.list(),
              (std::vector<std::string>{"downloads/", "tmpres/", "tmpres/test/", "tmpres/testDemo/",
                                        "tmpscript/", "tmpscript/ui/"}));

    // Director: the Lua engine installed, 1/60 s frames, 2D projection, and the depth test back on because
    // the design resolution applied the GL defaults again.
    EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), CCLuaEngine::defaultEngine());
    EXPECT_DOUBLE_EQ(CCDirector::sharedDirector()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(CCDirector::sharedDirector()->getProjection(), kCCDirectorProjection2D);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(CCEGLView::sharedOpenGLView().getDesignResolutionSize().width, 640.0f);
    EXPECT_EQ(CCEGLView::sharedOpenGLView().getDesignResolutionSize().height, 960.0f);

    // The frames started.
    turns(3);
    EXPECT_EQ(m_controller->glView()->surface()->presentedFrames(), 3u);
}

TEST_F(StartUpTest, TheWritableOverlayShadowsTheBundlesScriptsAndModules) {
    // Folders made before the first start keep their mode; start-up leaves existing folders alone.
    m_writable.makeFolder("tmpres/pkres");
    ASSERT_EQ(::chmod((W() + "tmpres").c_str(), 0700), 0);
    m_writable.write("tmpres/gamemain.lua", gameNamed("overlay"));
    m_writable.write("tmpres/pkres/fixture_module.lua", "return 'overlay'");
    launch();
    EXPECT_EQ(luaText("seen.entry"), "overlay");
    EXPECT_EQ(luaText("seen.module"), "overlay");
    EXPECT_EQ(luaText("seen.lib"), "bundle lib");
    struct stat info {};
    ASSERT_EQ(::stat((W() + "tmpres").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(StartUpTest, BackgroundAndForegroundCallTheSoundTheDirectorAndTheScriptsInOrder) {
    launch();
    turns(2);
    ASSERT_TRUE(test::writeWav(m_bundle.at("music.wav"), test::toneSamples(44100, 1, 16), 1, 16));
    TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::sharedEngine();
    audio->playBackgroundMusic(m_bundle.at("music.wav").c_str(), true);
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    testing::internal::CaptureStdout();
    queue(host::LifeCycleEvent::DidEnterBackground);
    turns(1);
    // The music is paused after the scripts ran, and resumed after them on return.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(TesseraAudio::CDAudioManager::sharedManager()->backgroundMusic()->paused());
    // The sound events paused at once (the host's update carried the pause out).
    auto* events = static_cast<host::StandInEventSystem*>(FMODEventManager::sharedManager()->eventSystem());
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->master().paused());
    EXPECT_EQ(events->master().volume(), 1.0f);
    EXPECT_EQ(CSound::sharedSound()->player(1)->masterState(), extension::FMODEventPlayer::kMasterNone);
    queue(host::LifeCycleEvent::WillEnterForeground);
    turns(1);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Resumed at once by the next update, which the scripts drive.
    EXPECT_EQ(CSound::sharedSound()->player(1)->masterState(), extension::FMODEventPlayer::kMasterResume);
    CSound::sharedSound()->update();
    EXPECT_FALSE(events->master().paused());
    EXPECT_EQ(events->master().volume(), 1.0f);
    std::string log = testing::internal::GetCapturedStdout();

    // The scripts run with the director paused and stopped in the background, running again on return.
    EXPECT_EQ(luaText("#seen.events"), "2");
    EXPECT_EQ(luaText("seen.events[1]"), "background paused=true stopped=true");
    EXPECT_EQ(luaText("seen.events[2]"), "foreground paused=false stopped=false");
    expectInOrder(log, {"script: background", "script: foreground"});

    // A game without the two functions: the host's steps still run and nothing fails.
    ASSERT_EQ(CCLuaEngine::defaultEngine()->executeString(
                  "ApplicationDidEnterBackground = nil ApplicationWillEnterForeground = nil"),
              0);
    testing::internal::CaptureStdout();
    queue(host::LifeCycleEvent::DidEnterBackground);
    queue(host::LifeCycleEvent::WillEnterForeground);
    turns(1);
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(events->master().paused());
    EXPECT_EQ(CSound::sharedSound()->player(1)->masterState(), extension::FMODEventPlayer::kMasterResume);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(luaText("#seen.events"), "2");
    EXPECT_FALSE(CCDirector::sharedDirector()->isPaused());
}

// The services facade reaches the screens it opens over the running game: the web page's layer joins the
// running scene, and the scanner is presented with its prompt (headless without an image: it cancels, which
// reaches no script).
TEST_F(StartUpTest, TheFacadeOpensTheWebPageAndTheScannerOverTheRunningGame) {
    launch();
    EXPECT_EQ(luaText("(function() scanned = {} "
                      "function ApplicationScannerResult(text) scanned[#scanned + 1] = text end "
                      "CCDirector:sharedDirector():runWithScene(CCScene:create()) return 'run' end)()"),
              "run");
    turns(1);
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(luaText("(function() CCommon:openInnerUrl('http://127.0.0.1:9/', 'Help') CCommon:openScanner() "
                      "return 'opened' end)()"),
              "opened");
    turns(2);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(scene->getChildrenCount(), 1u) << log;
    auto* layer = dynamic_cast<WebViewLayer*>(scene->getChildren()->objectAtIndex(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 320.0f) << "the 640-pixel frame at scale 2";
    EXPECT_EQ(layer->getContentSize().height, 480.0f);
    EXPECT_EQ(hostPlatform().fileScanner()->promptsShown(),
              std::vector<std::string>{ZXingController::kPrompt});
    EXPECT_FALSE(hostPlatform().fileScanner()->isPresented());
    EXPECT_EQ(luaText("#scanned"), "0");
}

TEST_F(StartUpTest, DestroyingTheApplicationEndsTheAudioFrontEnd) {
    {
        AppDelegate application;
        TesseraAudio::SimpleAudioEngine::sharedEngine()->setEffectsVolume(0.5f);
        ASSERT_TRUE(TesseraAudio::CDAudioManager::hasSharedManager());
        ASSERT_NE(alcGetCurrentContext(), nullptr);
    }
    // Audio is shut down by the delegate, before the program exits: the manager, the engine and OpenAL.
    EXPECT_FALSE(TesseraAudio::CDAudioManager::hasSharedManager());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// A broken entry script is logged with its path and reported to the scripts' handler; start-up still
// succeeds and the frames run.
struct BrokenGame {
    const char* name;
    std::string gamemain;
    std::string module;  // "broken.lua" in the bundle's pkres, when not empty
    const char* log;     // in the log line after the path
    const char* report;  // in the one report the scripts' handler received
};

class BrokenGameTest : public StartUpTest, public testing::WithParamInterface<BrokenGame> {};

TEST_P(BrokenGameTest, IsReportedAndTheHostKeepsRunning) {
    const BrokenGame& c = GetParam();
    if (c.gamemain.empty())
        ASSERT_EQ(std::remove(m_bundle.at("gamemain.lua").c_str()), 0);
    else
        m_bundle.write("gamemain.lua", c.gamemain);
    if (!c.module.empty())
        m_bundle.write("pkres/broken.lua", c.module);
    testing::internal::CaptureStdout();
    launch();
    std::string log = testing::internal::GetCapturedStdout();
    // A missing file keeps the name it was asked by.
    const std::string path = c.gamemain.empty() ? "gamemain.lua" : m_bundle.path() + "/gamemain.lua";
    EXPECT_NE(log.find(path + ": "), std::string::npos) << log;
    EXPECT_NE(log.find(c.log), std::string::npos) << log;

    EXPECT_EQ(luaText("#reported"), "1");
    EXPECT_NE(luaText("reported[1]").find(c.report), std::string::npos) << luaText("reported[1]");
    EXPECT_EQ(lua_gettop(lua()), 0);

    turns(3);
    EXPECT_EQ(m_controller->glView()->surface()->presentedFrames(), 3u);
    EXPECT_EQ(CCLuaEngine::defaultEngine()->executeString("return 40 + 2"), 42);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenGameTest,
    testing::Values(
        BrokenGame{"SyntaxError", "local x = = 1\n", "", "cannot load", "gamemain.lua:1:"},
        BrokenGame{"RuntimeError", "local t = nil\nlocal y = t.field\n", "", "error running",
                   "gamemain.lua:2: attempt to index local 't'"},
        // The game's own handler, defined before the failure, is the one that reports it.
        BrokenGame{"RuntimeErrorAfterTheGameSetsItsHandler",
                   "reported = {}\nfunction __G__TRACKBACK__(m) reported[#reported + 1] = 'game: ' .. m end\n"
                   "error('the game gave up')\n",
                   "", "the game gave up", "game: "},
        BrokenGame{"ModuleWithSyntaxError", "require('broken')\n", "return {\n",
                   "error loading module broken", "error loading module broken from file broken.lua"},
        BrokenGame{"MissingEntryScript", "", "", "cannot load gamemain.lua", "cannot open gamemain.lua"}),
    [](const testing::TestParamInfo<BrokenGame>& info) { return std::string(info.param.name); });

// The design resolution follows the screen's shape: 640 points wide on screens narrower than 2:3, else 960
// points high.
struct Screen {
    int width, height;  // points
    float scale;
    float designWidth, designHeight;
};

class DesignResolutionTest : public StartUpTest, public testing::WithParamInterface<Screen> {
protected:
    DesignResolutionTest() {
        m_profile.screenWidth = GetParam().width;
        m_profile.screenHeight = GetParam().height;
        m_profile.scale = GetParam().scale;
    }
};

TEST_P(DesignResolutionTest, FollowsTheScreensShape) {
    launch();
    const CCSize design = CCEGLView::sharedOpenGLView().getDesignResolutionSize();
    EXPECT_FLOAT_EQ(design.width, GetParam().designWidth);
    EXPECT_FLOAT_EQ(design.height, GetParam().designHeight);
    EXPECT_FLOAT_EQ(CCDirector::sharedDirector()->getWinSize().width, GetParam().designWidth);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesignResolutionTest,
                         testing::Values(Screen{320, 480, 2, 640, 960},    // exactly 2:3: the 960-high branch
                                         Screen{320, 568, 2, 640, 1136},   // taller: 640 wide
                                         Screen{768, 1024, 1, 720, 960},   // wider: 960 high
                                         Screen{1024, 768, 2, 1280, 960},  // landscape
                                         Screen{375, 667, 3, 640, 2001.0f * 640 / 1125}));
