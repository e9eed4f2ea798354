/*
 * Checks the launch of the device shell on the headless host through ShellTest's launch() and
 * turns(). The tests cover the view and window built before the application runs, and the frame
 * driver with its display link. They also cover the status bar chosen by device model, the window
 * layout chosen by system version, the root controller's orientations, life-cycle events, the
 * memory warning purge, and the remote and local notification callbacks. Pushed events and frames
 * advance only when turns() runs, so each check follows the turns it needs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/base/CCFileUtils.h"
#include "platform/AppController.h"
#include "platform/CCApplication.h"
#include "platform/CCDirectorCaller.h"
#include "platform/EAGLView.h"
#include "platform/CCEGLView.h"
#include "platform/host/headless/RecordingApplicationHost.h"
#include "platform/host/headless/SteppedRefreshSource.h"
#include "tests/support/RecordingScriptEngine.h"
#include "tests/support/ShellFixture.h"

using namespace tessera;

namespace {

class LaunchTest : public test::ShellTest {};

}  // namespace

TEST_F(LaunchTest, BuildsTheViewBeforeRunningTheApplicationAndStartsTheFrameDriver) {
    ASSERT_TRUE(launch());
    // Launch runs the application's start-up exactly once and logs nothing else.
    EXPECT_EQ(m_log, (std::vector<std::string>{"app did finish launching"}));
    EAGLView* view = EAGLView::sharedEGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, m_controller->glView());
    EXPECT_EQ(view->pixelFormat(), EAGLView::kEAGLColorFormatRGBA8);
    EXPECT_EQ(view->depthFormat(), 0x81A5u);
    EXPECT_FALSE(view->multiSampling());
    // 320 x 480 points at scale 2.
    EXPECT_EQ(view->getWidth(), 640);
    EXPECT_EQ(view->getHeight(), 960);
    EXPECT_FLOAT_EQ(CCEGLView::sharedOpenGLView().getFrameSize().width, 640.0f);
    EXPECT_TRUE(m_controller->window()->keyAndVisible);
    EXPECT_TRUE(m_controller->viewController()->wantsFullScreenLayout());
    auto* app = hostPlatform().recordingApplication();
    EXPECT_EQ(app->registeredTypes, (std::vector<int>{6}));
    EXPECT_TRUE(app->statusBarHidden) << "iPhone4,1 hides its status bar";
    // The frame driver runs with one link at interval 1.
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    // After a normal launch the caller holds one display link firing every refresh, and the
    // refresh source has exactly that one link attached.
    ASSERT_TRUE(caller->displayLink());
    EXPECT_EQ(caller->interval(), 1);
    EXPECT_EQ(hostPlatform().refresh().attachedLinkCount(), 1u);
}

// The window library is opened only for a window: a headless launch and its frames leave it unmapped.
TEST_F(LaunchTest, AHeadlessRunNeverMapsTheWindowLibrary) {
    ASSERT_TRUE(launch());
    turns(3);
    // The process's memory map lists every loaded shared library, so the window library's absence
    // shows it was never opened. The graphics library must appear, which shows the map was read at
    // all.
    std::ifstream maps("/proc/self/maps");
    bool sawEgl = false;
    for (std::string line; std::getline(maps, line);) {
        EXPECT_EQ(line.find("libSDL2"), std::string::npos) << line;
        sawEgl = sawEgl || line.find("libEGL") != std::string::npos;
    }
    EXPECT_TRUE(sawEgl) << "the map lists the libraries the frames use";
}

TEST_F(LaunchTest, AStartUpStepAnsweringFalseStartsNoMainLoopButTheLaunchGoesOn) {
    ASSERT_TRUE(launch(false));
    // The director's interval made a link during the step; without startMainLoop it is not replaced.
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    // The recording application kept the link present when its start-up ended. With start-up
    // answering false, that same link stays in use and attached.
    ASSERT_NE(m_application->linkAtEndOfStartUp, nullptr);
    EXPECT_EQ(caller->displayLink().get(), m_application->linkAtEndOfStartUp);
    EXPECT_TRUE(caller->displayLink()->isAttached());
}

TEST_F(LaunchTest, ASuccessfulStartUpStepReplacesTheLinkWithAFreshOne) {
    ASSERT_TRUE(launch(true));
    // With start-up answering true, the link is replaced and still only one link is attached, so
    // the old one is no longer attached.
    EXPECT_NE(CCDirectorCaller::sharedDirectorCaller()->displayLink().get(),
              m_application->linkAtEndOfStartUp);
    EXPECT_EQ(hostPlatform().refresh().attachedLinkCount(), 1u);
}

TEST_F(LaunchTest, RunAnswersZeroEitherWay) {
    ASSERT_TRUE(launch(false));
    // run() answers 0 even though the start-up step answered false.
    EXPECT_EQ(CCApplication::sharedApplication()->run(), 0);
}

TEST_F(LaunchTest, FrameDriverRunsOneMainLoopPerRefreshAndEveryFifteenthWhilePaused) {
    ASSERT_TRUE(launch());
    CCDirector* director = CCDirector::sharedDirector();
    host::GLSurface* surface = EAGLView::sharedEGLView()->surface();
    unsigned int frames = director->getTotalFrames();
    unsigned int presents = surface->presentedFrames();
    turns(6);
    // While running, each turn gives one frame and one presented surface.
    EXPECT_EQ(director->getTotalFrames(), frames + 6);
    EXPECT_EQ(surface->presentedFrames(), presents + 6);
    director->pause();
    frames = director->getTotalFrames();
    turns(30);
    // While paused the interval is 15 refreshes, so 30 turns draw 30 / 15 = 2 frames.
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    director->resume();
    frames = director->getTotalFrames();
    turns(3);
    // After resuming, the interval is back to 1 and each turn again draws one frame.
    EXPECT_EQ(director->getTotalFrames(), frames + 3);
}

namespace {

struct StatusBarCase {
    const char* model;
    bool hidden;
};
// Printing the model gives each parameter a readable name in gtest's failure output.
std::ostream& operator<<(std::ostream& os, const StatusBarCase& c) { return os << c.model; }

class StatusBarTest : public test::ShellTest, public ::testing::WithParamInterface<StatusBarCase> {
protected:
    void SetUp() override {
        // Only the model differs between the parameter cases, and it is set before the base
        // set-up.
        m_profile.model = GetParam().model;
        ShellTest::SetUp();
    }
};

}  // namespace

TEST_P(StatusBarTest, HiddenOnlyOnTheEarliestPhones) {
    ASSERT_TRUE(launch());
    EXPECT_EQ(m_controller->isHiddenBarPlatform(), GetParam().hidden);
    EXPECT_EQ(hostPlatform().recordingApplication()->statusBarHidden, GetParam().hidden);
    // The status bar is set once per launch, whichever way it goes.
    EXPECT_EQ(hostPlatform().recordingApplication()->statusBarCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Models, StatusBarTest,
                         ::testing::Values(StatusBarCase{"iPhone1,1", true}, StatusBarCase{"iPhone3,3", true},
                                           StatusBarCase{"iPhone4,1", true},
                                           StatusBarCase{"iPhone5,1", false}, StatusBarCase{"iPad2,1", false},
                                           StatusBarCase{"iPod4,1", false},
                                           StatusBarCase{"iPhone4,1 ", false}));

namespace {
class SystemVersionTest : public test::ShellTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        m_profile.systemVersion = GetParam();
        ShellTest::SetUp();
    }
};
}  // namespace

TEST_P(SystemVersionTest, BelowSixTheViewIsASubviewFromSixOnTheControllerIsTheRoot) {
    ASSERT_TRUE(launch());
    const AppController::Window* w = m_controller->window();
    // Versions below 6.0 add the view as the window's one subview and set no root controller. From
    // 6.0 on, the controller is the root and there are no subviews, so the 6.0 case checks the
    // boundary.
    bool old = GetParam() < 6.0f;
    EXPECT_EQ(w->subviews.size(), old ? 1u : 0u);
    EXPECT_EQ(w->rootViewController, old ? nullptr : m_controller->viewController());
    EXPECT_EQ(AppController::getViewControl(), m_controller->viewController()) << "found either way";
    // A freshly made AppController also answers the launched one's controller, so the lookup does
    // not depend on the instance it is called on.
    AppController fresh;
    EXPECT_EQ(fresh.getViewControl(), m_controller->viewController());
}

INSTANTIATE_TEST_SUITE_P(Versions, SystemVersionTest, ::testing::Values(5.1f, 6.0f, 7.0f));

TEST(RootViewControllerTest, PortraitOnly) {
    RootViewController vc;
    // Only orientations 1 and 2 are allowed; 3 and 4 are refused.
    EXPECT_TRUE(vc.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_TRUE(vc.shouldAutorotateToInterfaceOrientation(2));
    EXPECT_FALSE(vc.shouldAutorotateToInterfaceOrientation(3));
    EXPECT_FALSE(vc.shouldAutorotateToInterfaceOrientation(4));
    EXPECT_EQ(vc.supportedInterfaceOrientations(), 2);
    EXPECT_TRUE(vc.shouldAutorotate());
}

class LifeCycleTest : public test::ShellTest {};

TEST_F(LifeCycleTest, EventsReachTheDirectorTheApplicationAndTheFrameDriverInTheUsualOrder) {
    ASSERT_TRUE(launch());
    CCDirector* director = CCDirector::sharedDirector();
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    auto* events = hostPlatform().headlessEvents();
    using E = host::LifeCycleEvent;
    // Leaving: resign active, then background.
    events->push([](host::EventSink& s) { s.lifeCycle(E::WillResignActive); });
    turns(1);
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(caller->interval(), 15) << "0.25 s per frame while paused";
    events->push([](host::EventSink& s) { s.lifeCycle(E::DidEnterBackground); });
    turns(1);
    EXPECT_EQ(m_log.back(), "app background");
    // Coming back: foreground, then become active.
    events->push([](host::EventSink& s) { s.lifeCycle(E::WillEnterForeground); });
    // Both returning events are pushed before a single turn and are delivered in push order.
    events->push([](host::EventSink& s) { s.lifeCycle(E::DidBecomeActive); });
    turns(1);
    EXPECT_EQ(m_log.back(), "app foreground");
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(caller->interval(), 1);
    events->push([](host::EventSink& s) { s.lifeCycle(E::WillTerminate); });
    turns(1);
    // The three log lines are the launch, the background and the foreground entries; terminating
    // adds none.
    EXPECT_EQ(m_log.size(), 3u) << "terminating does nothing";
}

TEST_F(LifeCycleTest, AMemoryWarningPurgesTheDirectorsCachedData) {
    ASSERT_TRUE(launch());
    namespace fs = std::filesystem;
    // The process id in the folder name keeps parallel test processes from sharing the folder.
    fs::path root = fs::path(testing::TempDir()) / ("purge-" + std::to_string(::getpid()));
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    std::ofstream(root / "a" / "hero.png") << "x";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    files->addSearchPath((root / "a").string().c_str());
    files->addSearchPath((root / "b").string().c_str());
    std::string first = files->fullPathForFilename("hero.png");
    EXPECT_NE(first.find("/a/hero.png"), std::string::npos) << first;
    // The file moves to the later search path while the cached full path still points at the old
    // place.
    fs::rename(root / "a" / "hero.png", root / "b" / "hero.png");
    EXPECT_EQ(files->fullPathForFilename("hero.png"), first) << "the found path is cached";
    hostPlatform().headlessEvents()->push(
        [](host::EventSink& s) { s.lifeCycle(host::LifeCycleEvent::MemoryWarning); });
    turns(1);
    std::string after = CCFileUtils::sharedFileUtils()->fullPathForFilename("hero.png");
    // The memory warning cleared the cache, so the search runs again and finds the file in b.
    EXPECT_NE(after.find("/b/hero.png"), std::string::npos) << after;
    fs::remove_all(root);
}

class PushTokenTest : public test::ShellTest {};

TEST_F(PushTokenTest, ThirtyTwoBytesBecomeTheExactChunk) {
    ASSERT_TRUE(launch());
    test::RecordingScriptEngine* engine = test::RecordingScriptEngine::install();
    std::vector<uint8_t> token(32);
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(i * 7 + 0xA0);
    m_controller->didRegisterForRemoteNotificationsWithDeviceToken(token);
    auto calls = engine->callsTo("executeString");
    ASSERT_EQ(calls.size(), 1u);
    std::string text = AppController::describeData(token);
    // The 73 characters are the two brackets, 64 hex digits for 32 bytes, and 7 spaces between
    // eight groups of four bytes.
    EXPECT_EQ(text.size(), 73u);
    EXPECT_EQ(text.substr(0, 10), "<a0a7aeb5 ");
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 7);
    // The token reaches the scripts as one executed string that calls SetPushToken with the
    // described text in single quotes.
    EXPECT_EQ(calls[0].text, "do SetPushToken('" + text + "') end");
    // The recording engine is removed so it does not stay installed after this test.
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
}

TEST_F(PushTokenTest, AFailedRegistrationLogsOneLine) {
    ASSERT_TRUE(launch());
    testing::internal::CaptureStdout();
    m_controller->didFailToRegisterForRemoteNotificationsWithError("no network");
    std::string out = testing::internal::GetCapturedStdout();
    // The log line must match exactly, including the double space and the missing separator before
    // the error text.
    EXPECT_EQ(out, "Tessera: Receive notification  Errorno network\n");
}

TEST_F(PushTokenTest, ALocalNotificationClearsTheBadgeAndIsCancelled) {
    ASSERT_TRUE(launch());
    m_controller->didReceiveLocalNotification("daily");
    m_controller->didReceiveLocalNotification("daily");
    auto* app = hostPlatform().recordingApplication();
    // Each local notification sets the badge to 0 and cancels that notification, even when the
    // badge is already 0 and the same name repeats.
    EXPECT_EQ(app->badgeNumber, 0);
    EXPECT_EQ(app->badgeCalls, 2) << "cleared even when already 0";
    EXPECT_EQ(app->cancelled, (std::vector<std::string>{"daily", "daily"}));
}
