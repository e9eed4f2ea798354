/*
 * Gives the recording application its start-up step and provides the helpers that launch tests
 * share. launch() builds the application object first and then the application delegate, and
 * returns the delegate's launch result. endDirector() shuts the frame loop down, and runTurns()
 * drives it.
 */
#include "tests/support/ShellFixture.h"

#include "engine/CCDirector.h"
#include "platform/CCDirectorCaller.h"
#include "platform/HostRunLoop.h"
#include "platform/CCEGLView.h"

namespace tessera::test {

bool RecordingGameApplication::applicationDidFinishLaunching() {
    m_log->push_back("app did finish launching");
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(&CCEGLView::sharedOpenGLView());
    director->setAnimationInterval(1.0 / 60);
    // The link is captured at the end of start-up so tests can compare it with the frame driver's
    // state after later steps.
    linkAtEndOfStartUp = CCDirectorCaller::sharedDirectorCaller()->displayLink().get();
    return m_launchAnswer;
}

void endDirector() {
    CCDirector::sharedDirector()->end();
    CCDirector::sharedDirector()->mainLoop();
    CCDirectorCaller::destroy();
}

void runTurns(AppController& controller, int n) {
    HostRunLoop(controller).run(static_cast<unsigned long long>(n));
}

bool ShellTest::launch(bool startUpAnswer) {
    m_application = std::make_unique<RecordingGameApplication>(&m_log, startUpAnswer);
    m_controller = std::make_unique<AppController>();
    return m_controller->didFinishLaunchingWithOptions();
}

}  // namespace tessera::test
