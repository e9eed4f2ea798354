#pragma once

#include <memory>
#include <string>

#include "Classes/AppDelegate.h"
#include "engine/CCDirector.h"
#include "platform/AppController.h"
#include "platform/CCDirectorCaller.h"
#include "platform/CCFileUtilsLinux.h"
#include "platform/HostRunLoop.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// A game launched the way the device launches it (application delegate, then the application object) on the
// headless stand-ins, from a bundle folder (the sample game unless a test points elsewhere) and a fresh
// writable folder. TearDown ends the director so the next test starts from nothing.
class LaunchedGameTest : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        CCFileUtilsLinux::setBundleFolder(TESSERA_SAMPLE_GAME);
        CCFileUtilsLinux::setWritableFolder(m_writable.path());
    }
    void TearDown() override {
        if (m_controller) {
            CCDirector::sharedDirector()->end();
            CCDirector::sharedDirector()->mainLoop();
        }
        CCDirectorCaller::destroy();
        m_controller.reset();
        m_application.reset();
        HeadlessHostTest::TearDown();
    }

    void launch() {
        m_application = std::make_unique<AppDelegate>();
        m_controller = std::make_unique<AppController>();
        ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    }
    // Turns of the run loop: one frame each on the stepped refresh.
    void turns(int n) { HostRunLoop(*m_controller).run(static_cast<unsigned long long>(n)); }

    TempFolder m_writable;
    std::unique_ptr<AppDelegate> m_application;
    std::unique_ptr<AppController> m_controller;
};

}  // namespace tessera::test
