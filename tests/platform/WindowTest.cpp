#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "platform/AppController.h"
#include "platform/CCDirectorCaller.h"
#include "platform/HostRunLoop.h"
#include "platform/CCEGLView.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/SdlEventSource.h"
#include "platform/host/SdlGLSurface.h"
#include "tests/support/ShellFixture.h"

extern char** environ;

using namespace tessera;

namespace {

class TouchLog : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* t, CCEvent*) override { add("began", t); }
    void touchesMoved(CCSet* t, CCEvent*) override { add("moved", t); }
    void touchesEnded(CCSet* t, CCEvent*) override { add("ended", t); }
    void touchesCancelled(CCSet* t, CCEvent*) override { add("cancelled", t); }
    std::vector<std::string> phases;
    std::vector<CCPoint> points;

private:
    void add(const char* p, CCSet* t) {
        phases.push_back(p);
        CCTouch* touch = static_cast<CCTouch*>(t->anyObject());
        points.push_back(touch ? touch->getLocationInView() : CCPoint(-1, -1));
    }
};

// Starts a private X server (Xvfb, from scripts/install-deps) for the test and stops it afterwards.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        m_profile.screenWidth = 160;
        m_profile.screenHeight = 240;
        m_profile.scale = 2.0f;
    }
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "800x1000x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&m_xvfb, "Xvfb", nullptr, nullptr, argv.data(), environ);
        close(fds[1]);
        ASSERT_EQ(rc, 0) << "Xvfb cannot start (scripts/install-deps installs it)";
        std::string display;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display number";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        std::string error;
        auto platform = host::HostPlatform::createWindowed(m_profile, &error);
        ASSERT_TRUE(platform) << error;
        host::HostPlatform::install(std::move(platform));
    }
    void TearDown() override {
        if (host::HostPlatform::isInstalled()) {
            CCDirector::sharedDirector()->end();
            CCDirector::sharedDirector()->mainLoop();
            CCDirectorCaller::destroy();
        }
        m_controller.reset();
        m_application.reset();
        host::HostPlatform::install(nullptr);
        if (m_xvfb > 0) {
            kill(m_xvfb, SIGTERM);
            waitpid(m_xvfb, nullptr, 0);
        }
    }

    pid_t m_xvfb = 0;
    host::DeviceProfile m_profile;
    std::vector<std::string> m_log;
    std::unique_ptr<test::RecordingGameApplication> m_application;
    std::unique_ptr<AppController> m_controller;
};

}  // namespace

TEST_F(WindowTest, OpensDrawsAndTakesAClick) {
    host::HostPlatform& host = host::HostPlatform::current();
    ASSERT_EQ(host.backend(), host::HostBackend::Sdl);
    m_application = std::make_unique<test::RecordingGameApplication>(&m_log);
    m_controller = std::make_unique<AppController>();
    ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    auto* window = dynamic_cast<host::SdlGLSurface*>(m_controller->glView()->surface());
    ASSERT_NE(window, nullptr) << "the GL view draws into the window";
    EXPECT_EQ(window->pixelWidth(), 320);
    EXPECT_EQ(window->pixelHeight(), 480);
    window->setCaptureFrames(true);
    TouchLog touches;
    CCEGLView::sharedOpenGLView().setTouchDelegate(&touches);
    // The director clears every frame with the current clear colour.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    HostRunLoop loop(*m_controller);
    loop.run(3);
    EXPECT_GE(window->presentedFrames(), 3u);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(window->readPixels(rgba));
    size_t at = (static_cast<size_t>(100) * 320 + 100) * 4;
    EXPECT_NEAR(rgba[at], 51, 1);
    EXPECT_NEAR(rgba[at + 1], 102, 1);
    EXPECT_NEAR(rgba[at + 2], 153, 1);
    // A click at (50, 30) points goes through the window's event queue.
    dynamic_cast<host::SdlEventSource&>(host.events()).pushClick(50, 30);
    loop.run(2);
    ASSERT_EQ(touches.phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_FLOAT_EQ(touches.points[0].x, 100.0f);
    EXPECT_FLOAT_EQ(touches.points[0].y, 60.0f);
    CCEGLView::sharedOpenGLView().setTouchDelegate(nullptr);
}
