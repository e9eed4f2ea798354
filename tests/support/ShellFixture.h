#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/AppController.h"
#include "platform/CCApplication.h"
#include "tests/support/HeadlessHost.h"

namespace tessera::test {

// An application object that records its steps in a shared log and answers the start-up step as told.
// The start-up step gives the director the engine GL view and a 1/60 s interval, as the game's does.
class RecordingGameApplication : public CCApplication {
public:
    explicit RecordingGameApplication(std::vector<std::string>* log, bool launchAnswer = true)
        : m_log(log), m_launchAnswer(launchAnswer) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override { m_log->push_back("app background"); }
    void applicationWillEnterForeground() override { m_log->push_back("app foreground"); }
    // The frame driver's display link as the start-up step left it.
    const void* linkAtEndOfStartUp = nullptr;

private:
    std::vector<std::string>* m_log;
    bool m_launchAnswer;
};

// Ends the director the way the program does, then the frame driver.
void endDirector();
// Delivers queued events and runs n refreshes.
void runTurns(AppController& controller, int n);

// A headless device on which the application delegate launches an application object of type App.
// TearDown ends the director the way the program does when something was launched.
template <class App>
class LaunchTest : public HeadlessHostTest {
protected:
    void TearDown() override {
        if (m_controller)
            endDirector();
        m_controller.reset();
        m_application.reset();
        HeadlessHostTest::TearDown();
    }
    void turns(int n) { runTurns(*m_controller, n); }

    std::unique_ptr<App> m_application;
    std::unique_ptr<AppController> m_controller;
};

// A launch of the recording application object.
class ShellTest : public LaunchTest<RecordingGameApplication> {
protected:
    // Launches (application delegate's launch sequence); false when it failed.
    bool launch(bool startUpAnswer = true);

    std::vector<std::string> m_log;
};

}  // namespace tessera::test
