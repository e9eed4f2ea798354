/*
 * Drives the director one frame at a time on a headless GL view with a stepped clock, writing
 * every lifecycle call, update step and destruction into m_log. RecordingScene logs each hook
 * before passing it to CCScene, so the log order is the order the director calls them. Stepper
 * logs each scheduler step and autoreleases a Marker, so pool draining shows up as "frame object
 * destroyed". Scene-stack calls take effect at the next frame, except popToRootScene, which exits
 * the running scene at once. events() removes the per-frame "visit" and "swap" lines so stack
 * sequences can be compared.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/base/CCInteger.h"
#include "engine/input/CCKeypadDispatcher.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/base/CCString.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/CCShaderCache.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;
using Log = std::vector<std::string>;

namespace {

// A scene that writes every event the director sends it into the test's log.
class RecordingScene : public CCScene {
public:
    // init runs in the constructor so a scene made with plain new is as ready as one from create.
    // create adds the autorelease, while plain new leaves the reference with the caller.
    RecordingScene(std::string name, Log* log) : name(std::move(name)), log(log) { init(); }
    static RecordingScene* create(const std::string& name, Log* log) {
        auto* scene = new RecordingScene(name, log);
        scene->autorelease();
        return scene;
    }
    // Each hook logs and then calls the base, so a log entry appears before anything the base does
    // in turn.
    void onEnter() override {
        note("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        CCScene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        CCScene::cleanup();
    }
    void visit() override {
        note("visit");
        CCScene::visit();
    }
    // Logged from the destructor, which shows the moment the last reference is dropped.
    ~RecordingScene() override { note("destroyed"); }

    void note(const char* what) { log->push_back(name + " " + what); }
    std::string name;
    Log* log;
};

// Logs its destruction: shows when the autorelease pool lets go of it.
class Marker : public CCObject {
public:
    Marker(std::string name, Log* log) : name(std::move(name)), log(log) {}
    ~Marker() override { log->push_back(name + " destroyed"); }
    std::string name;
    Log* log;
};

// An update target that logs each step and autoreleases a marker during it.
class Stepper : public CCObject {
public:
    explicit Stepper(Log* log) : log(log) {}
    // dt is printed with six decimals, so an advance of 0.25 logs "update 0.250000". The Marker
    // autoreleased here is destroyed when the pool drains.
    void update(float dt) override {
        char buf[48];
        std::snprintf(buf, sizeof buf, "update %.6f", static_cast<double>(dt));
        log->push_back(buf);
        (new Marker("frame object", log))->autorelease();
    }
    Log* log;
};

class DirectorTest : public test::GLViewTest {
protected:
    // The log without the "visit" and "swap" lines, for scene-stack sequences.
    Log events() const {
        Log out;
        for (const std::string& line : m_log)
            if (line.find(" visit") == std::string::npos && line != "swap")
                out.push_back(line);
        return out;
    }
};

}  // namespace

// One frame runs in this order: scheduler update, the pending scene's enter hooks, a visit of the
// running scene and then of the notification node, swap, and finally the pool drain. The red paint
// before the frame shows that the director's own clear produced the black pixel.
TEST_F(DirectorTest, OneFrameRunsItsStepsInOrderAndDrainsThePoolAfterTheSwap) {
    Stepper stepper(&m_log);
    m_director->getScheduler()->scheduleUpdateForTarget(&stepper, 0, false);
    CCNode* notification = new RecordingScene("notification", &m_log);
    m_director->setNotificationNode(notification);
    // The notification node is still visited after the test's reference is released, so the
    // director holds its own reference.
    notification->release();
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    // Paint the frame so the clear is visible: the director clears to opaque black.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    m_log.clear();
    frame(0.25);
    EXPECT_EQ(m_log, (Log{"update 0.250000", "A enter", "A enterDone", "A visit", "notification visit",
                          "swap", "frame object destroyed"}));
    EXPECT_FLOAT_EQ(m_director->getDeltaTime(), 0.25f);
    EXPECT_EQ(m_director->getTotalFrames(), 1u);
    EXPECT_EQ(pixelAt(10, 10), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(m_view->getSurface()->presentedFrames(), 1u);
    // stepper lives on the stack and goes out of scope at the end of the test, so it must leave
    // the scheduler first.
    m_director->getScheduler()->unscheduleUpdateForTarget(&stepper);
}

// The delta equals the clock advance. A negative advance gives 0, and 30 s passes through
// unclamped.
TEST_F(DirectorTest, DeltaIsExactNeverNegativeAndHasNoUpperClamp) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    struct Step {
        double advance;
        float delta;
    };
    const Step steps[] = {{1.0 / 60, 1.0f / 60}, {0.5, 0.5f}, {-2.0, 0.0f}, {30.0, 30.0f}, {0.0, 0.0f}};
    for (const Step& s : steps) {
        frame(s.advance);
        EXPECT_NEAR(m_director->getDeltaTime(), s.delta, 1e-6) << "after advancing " << s.advance;
    }
}

// The intervals show pause setting 0.25 and the explicit 0.5 that follows. The second pause
// records nothing. resume restores the 1/60 saved by the first pause, not 0.5, and sets the delta
// to 0.
TEST_F(DirectorTest, PauseStopsTheSchedulerSlowsFramesAndResumeCountsFromResume) {
    Stepper stepper(&m_log);
    m_director->getScheduler()->scheduleUpdateForTarget(&stepper, 0, false);
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    m_application->intervals.clear();
    m_director->pause();
    m_director->setAnimationInterval(0.5);
    m_director->pause();  // a second pause keeps the first saved interval
    EXPECT_TRUE(m_director->isPaused());
    EXPECT_EQ(m_application->intervals, (std::vector<double>{0.25, 0.5}));
    m_log.clear();
    frame(0.25);
    // While paused, only the visit and the swap happen; no update line is logged.
    EXPECT_EQ(m_log, (Log{"A visit", "swap"})) << "frames are drawn, the scheduler is not stepped";
    m_clock->advanceSeconds(3.0);
    m_director->resume();
    EXPECT_FLOAT_EQ(m_director->getDeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(m_director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(m_application->intervals.back(), 1.0 / 60);
    m_log.clear();
    frame(0.125);
    // The 3 s advanced before resume do not count; only the 0.125 since resume is reported.
    EXPECT_EQ(m_log.front(), "update 0.125000")
        << "the delta counts from the resume, not from the last frame";
    m_director->getScheduler()->unscheduleUpdateForTarget(&stepper);
}

// Push exits A without cleanup, so A stays alive under B. Pop exits B, cleans it up, frees it and
// re-enters A.
TEST_F(DirectorTest, PushAndPopEnterAndLeaveWithCleanupOnlyOnPop) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    m_log.clear();
    m_director->pushScene(RecordingScene::create("B", &m_log));
    frame();
    EXPECT_EQ(events(), (Log{"A exitStart", "A exit", "B enter", "B enterDone"}));
    EXPECT_EQ(m_director->getSceneStackSize(), 2u);
    m_log.clear();
    m_director->popScene();
    frame();
    EXPECT_EQ(events(), (Log{"B exitStart", "B exit", "B cleanup", "B destroyed", "A enter", "A enterDone"}));
    EXPECT_EQ(m_director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, ReplaceCleansUpTheOutgoingScene) {
    // On an empty stack, replaceScene behaves like runWithScene.
    m_director->replaceScene(RecordingScene::create("A", &m_log));  // on an empty stack: runs it
    frame();
    EXPECT_EQ(m_director->getSceneStackSize(), 1u);
    m_log.clear();
    m_director->replaceScene(RecordingScene::create("B", &m_log));
    frame();
    // Replacing exits the outgoing scene, cleans it up and frees it before the new scene enters.
    EXPECT_EQ(events(), (Log{"A exitStart", "A exit", "A cleanup", "A destroyed", "B enter", "B enterDone"}));
    EXPECT_EQ(m_director->getSceneStackSize(), 1u);
    EXPECT_EQ(static_cast<RecordingScene*>(m_director->getRunningScene())->name, "B");
}

TEST_F(DirectorTest, PopToRootRunsEachExitOnce) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    m_director->pushScene(RecordingScene::create("B", &m_log));
    frame();
    m_director->pushScene(RecordingScene::create("C", &m_log));
    frame();
    m_log.clear();
    // Unlike the other calls, popToRootScene acts at once: C, which is running, exits, and B,
    // never re-entered, only gets cleanup. A enters at the next frame.
    m_director->popToRootScene();
    EXPECT_EQ(events(),
              (Log{"C exitStart", "C exit", "C cleanup", "C destroyed", "B cleanup", "B destroyed"}))
        << "C runs: it leaves at once; B does not run: cleanup only";
    frame();
    EXPECT_EQ(events(), (Log{"C exitStart", "C exit", "C cleanup", "C destroyed", "B cleanup", "B destroyed",
                             "A enter", "A enterDone"}))
        << "no second exit for C at the next frame";
    EXPECT_EQ(m_director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PopToLevelKeepsTheLevelAndIgnoresLevelsAtOrAboveTheStack) {
    for (const char* name : {"A", "B", "C", "D"}) {
        m_director->pushScene(RecordingScene::create(name, &m_log));
        frame();
    }
    m_log.clear();
    // The stack holds A to D (size 4). Levels 4 and 9 are not below the top, so both calls do
    // nothing.
    m_director->popToSceneStackLevel(4);
    m_director->popToSceneStackLevel(9);
    frame();
    EXPECT_EQ(events(), Log{});
    // Level 2 keeps A and B. D, which is running, exits and is cleaned up, C is only cleaned up,
    // and B re-enters.
    m_director->popToSceneStackLevel(2);
    frame();
    EXPECT_EQ(events(), (Log{"D exitStart", "D exit", "D cleanup", "D destroyed", "C cleanup", "C destroyed",
                             "B enter", "B enterDone"}));
    EXPECT_EQ(m_director->getSceneStackSize(), 2u);
}

// popScene on the last scene only marks the shutdown. At the next main loop the director exits the
// scene, ends the view and presents nothing. The next sharedDirector call then returns a new
// director with no view and no scene, which the test releases.
TEST_F(DirectorTest, PoppingTheLastSceneShutsDownAtTheNextMainLoop) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    CCShaderCache* shaders = CCShaderCache::sharedShaderCache();
    ASSERT_NE(shaders, nullptr);
    m_log.clear();
    m_director->popScene();
    EXPECT_EQ(events(), Log{}) << "nothing happens before the next main loop";
    CCDirector* old = m_director;
    unsigned int presented = m_view->getSurface()->presentedFrames();
    frame();
    m_director = nullptr;  // purged: the next sharedDirector is a new one
    EXPECT_EQ(events(), (Log{"A exitStart", "A exit", "A cleanup", "A destroyed", "view end"}));
    EXPECT_EQ(m_view->getSurface()->presentedFrames(), presented) << "the shutdown frame draws nothing";
    EXPECT_FALSE(m_view->isOpenGLReady());
    CCDirector* fresh = CCDirector::sharedDirector();
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    (void)old;
    fresh->release();
}

TEST_F(DirectorTest, EndWithPushedScenesExitsOnlyTheRunningOne) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    m_director->pushScene(RecordingScene::create("B", &m_log));
    frame();
    m_log.clear();
    // A lies under B and was never re-entered.
    m_director->end();
    frame();
    m_director = nullptr;
    Log got = events();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(Log(got.begin(), got.begin() + 3), (Log{"B exitStart", "B exit", "B cleanup"}));
    // Only entries 3 and 4 are sorted, because A and B may be destroyed in either order. "view
    // end" must stay last.
    std::sort(got.begin() + 3, got.end() - 1);
    EXPECT_EQ(Log(got.begin() + 3, got.end()), (Log{"A destroyed", "B destroyed", "view end"}))
        << "A was never entered, so it gets no exit calls";
}

// After stopAnimation a frame logs nothing at all. startAnimation sets 1/60 again, and the next
// delta is the full 0.5 advance.
TEST_F(DirectorTest, StopAnimationDrawsNothingUntilStarted) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    m_director->stopAnimation();
    m_log.clear();
    frame();
    EXPECT_EQ(m_log, Log{});
    m_application->intervals.clear();
    m_director->startAnimation();
    EXPECT_EQ(m_application->intervals, std::vector<double>{1.0 / 60});
    frame(0.5);
    EXPECT_EQ(m_log, (Log{"A visit", "swap"}));
    EXPECT_FLOAT_EQ(m_director->getDeltaTime(), 0.5f);
}

TEST_F(DirectorTest, GLDefaultsAfterTheViewIsSet) {
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint v = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &v);
    EXPECT_EQ(v, GL_ONE);
    glGetIntegerv(GL_BLEND_DST_RGB, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    // The array is seeded with non-black values so the expected zeros must come from the GL read.
    GLfloat clear[4] = {1, 1, 1, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    EXPECT_EQ(m_director->getProjection(), kCCDirectorProjection3D);
    // 64x96 is the size of the fixture's view.
    EXPECT_EQ(m_director->getWinSize().width, 64.0f);
    EXPECT_EQ(m_director->getWinSize().height, 96.0f);
    EXPECT_TRUE(CCConfiguration::sharedConfiguration()->supportsNPOT()) << "GPU facts gathered with the view";
    EXPECT_NE(m_director->getTouchDispatcher(), nullptr);
    EXPECT_TRUE(m_director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_NE(m_director->getKeypadDispatcher(), nullptr);
    m_director->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(DirectorTest, ContentScaleScalesThePixelSize) {
    // 64 × 2 = 128 and 96 × 2 = 192 pixels.
    m_director->setContentScaleFactor(2.0f);
    EXPECT_EQ(m_director->getWinSizeInPixels().width, 128.0f);
    EXPECT_EQ(m_director->getWinSizeInPixels().height, 192.0f);
}

// With statistics on, each frame zeroes the global draw counter. With statistics off, the 7 set by
// the test survives the frame.
TEST_F(DirectorTest, StatisticsResetTheDrawCounterEveryFrame) {
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    m_director->setDisplayStats(true);
    g_uNumberOfDraws = 7;
    frame();
    EXPECT_EQ(g_uNumberOfDraws, 0u);
    EXPECT_EQ(m_director->getSecondsPerFrame(), 0.0f) << "the stepped clock stood still during the frame";
    m_director->setDisplayStats(false);
    g_uNumberOfDraws = 7;
    frame();
    EXPECT_EQ(g_uNumberOfDraws, 7u) << "only the statistics step resets it";
}

// ---- settings read at start ----

TEST(DirectorSettings, FpsKeyGivesTheIntervalAndProjectionKeyIsOverruled) {
    // No fps key gives 1/60, the integer 30 gives 1/30 and the text "50" gives 1/50. The
    // projection key is ignored in every case and the director starts in 3D. Each iteration
    // releases its director so that the next sharedDirector call reads the settings afresh.
    struct Case {
        int fps;  // 0: key absent
        bool fpsAsText;
        const char* projection;
        double interval;
    };
    const Case cases[] = {
        {0, false, nullptr, 1.0 / 60},
        {30, false, "2d", 1.0 / 30},
        {50, true, "custom", 1.0 / 50},
    };
    for (const Case& c : cases) {
        CCConfiguration* conf = CCConfiguration::sharedConfiguration();
        CCObject* fps = nullptr;
        if (c.fps)
            fps = c.fpsAsText ? static_cast<CCObject*>(CCString::createWithFormat("%d", c.fps))
                              : CCInteger::create(c.fps);
        conf->setObject("tessera.fps", fps);
        conf->setObject("tessera.gl.projection", c.projection ? CCString::create(c.projection) : nullptr);
        CCDirector* director = CCDirector::sharedDirector();
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), c.interval);
        EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D)
            << (c.projection ? c.projection : "absent");
        director->release();
    }
    // This test has no fixture, so it purges the shared configuration and the pool itself.
    CCConfiguration::purgeConfiguration();
    CCPoolManager::purgePoolManager();
}

TEST_F(DirectorTest, AnotherViewReplacesAndDestroysThePreviousOne) {
    std::string error;
    auto surface = host::HeadlessGLSurface::create(32, 48, &error);
    ASSERT_TRUE(surface) << error;
    auto* second = new test::RecordingGLView(std::move(surface), &m_log);
    m_log.clear();
    // Setting the same view again is a no-op: nothing is destroyed or logged.
    m_director->setOpenGLView(m_view);  // the same view again: nothing happens
    EXPECT_EQ(m_log, Log{});
    // A different view destroys the previous one, and the window size follows the new 32-point
    // width.
    m_director->setOpenGLView(second);
    // The fixture now tracks the live view in place of the destroyed one.
    m_view = second;
    EXPECT_EQ(m_log, Log{"view destroyed"});
    EXPECT_EQ(m_director->getWinSize().width, 32.0f);
    EXPECT_EQ(m_director->getOpenGLView(), second);
    testing::internal::CaptureStdout();
    // A null view is logged and ignored, so the previous view stays.
    m_director->setOpenGLView(nullptr);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("Tessera: CCDirector::setOpenGLView: null view ignored"),
        std::string::npos);
    EXPECT_EQ(m_director->getOpenGLView(), second);
}

// Null scenes and popScene on an empty stack are each refused with a log line, and the stack stays
// empty. A frame still clears and presents.
TEST_F(DirectorTest, NullScenesAndAnEmptyStackAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    m_director->runWithScene(nullptr);
    m_director->pushScene(nullptr);
    m_director->replaceScene(nullptr);
    m_director->popScene();
    std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"runWithScene: null scene ignored", "pushScene: null scene ignored",
                             "replaceScene: null scene ignored", "popScene: the scene stack is empty"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(m_director->getSceneStackSize(), 0u);
    frame();
    EXPECT_EQ(m_view->getSurface()->presentedFrames(), 1u)
        << "without a scene a frame still clears and presents";
}

// Without a view, convertToGL logs a line and returns the point unchanged. The visible size and
// origin read as zero, and setViewport does nothing.
TEST(DirectorWithoutView, ConversionsAndVisibleRectNeedAView) {
    CCDirector* director = CCDirector::sharedDirector();
    testing::internal::CaptureStdout();
    CCPoint p = director->convertToGL(CCPoint(3, 4));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_NE(out.find("convertToGL: no GL view"), std::string::npos);
    EXPECT_EQ(director->getVisibleSize().width, 0.0f);
    EXPECT_EQ(director->getVisibleOrigin().x, 0.0f);
    director->setViewport();  // nothing to do without a view
    director->release();
    CCConfiguration::purgeConfiguration();
    CCPoolManager::purgePoolManager();
}

// A view with no surface gives a 0x0 window. The 3D projection set up for it must still produce
// finite matrix entries, and frames keep counting even though nothing can be presented.
TEST_F(DirectorTest, AViewWithoutAreaLeavesFiniteMatrices) {
    auto* empty = new test::RecordingGLView(nullptr, &m_log);
    m_director->setOpenGLView(empty);
    m_view = empty;
    EXPECT_EQ(m_director->getWinSize().width, 0.0f);
    EXPECT_EQ(m_director->getProjection(), kCCDirectorProjection3D);
    for (unsigned int mode : {KM_GL_PROJECTION, KM_GL_MODELVIEW}) {
        kmMat4 m;
        kmGLGetMatrix(mode, &m);
        for (float v : m.mat)
            EXPECT_TRUE(std::isfinite(v)) << "mode 0x" << std::hex << mode;
    }
    m_director->runWithScene(RecordingScene::create("A", &m_log));
    frame();
    EXPECT_EQ(m_director->getTotalFrames(), 1u) << "frames still run; there is nothing to present into";
}
