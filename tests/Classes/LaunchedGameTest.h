#pragma once

#include "Classes/AppDelegate.h"
#include "platform/CCFileUtilsLinux.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TempFolder.h"

namespace tessera::test {

// The game's own application delegate launched the way the device launches it, from a bundle folder (the
// sample game unless a test points elsewhere) and a fresh writable folder.
class LaunchedGameTest : public LaunchTest<AppDelegate> {
protected:
    void SetUp() override {
        LaunchTest::SetUp();
        CCFileUtilsLinux::setBundleFolder(TESSERA_SAMPLE_GAME);
        CCFileUtilsLinux::setWritableFolder(m_writable.path());
    }
    void launch() {
        m_application = std::make_unique<AppDelegate>();
        m_controller = std::make_unique<AppController>();
        ASSERT_TRUE(m_controller->didFinishLaunchingWithOptions());
    }

    TempFolder m_writable;
};

}  // namespace tessera::test
