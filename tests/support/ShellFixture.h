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

// A headless device with an application object and a launched application delegate. TearDown ends the
// director the way the program does.
class ShellTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Launches (application delegate's launch sequence); false when it failed.
    bool launch(bool startUpAnswer = true);
    // Delivers queued events and runs n refreshes.
    void turns(int n);

    std::vector<std::string> m_log;
    std::unique_ptr<RecordingGameApplication> m_application;
    std::unique_ptr<AppController> m_controller;
};

}  // namespace tessera::test
