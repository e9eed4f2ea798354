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
    linkAtEndOfStartUp = CCDirectorCaller::sharedDirectorCaller()->displayLink().get();
    return m_launchAnswer;
}

void ShellTest::SetUp() { HeadlessHostTest::SetUp(); }

bool ShellTest::launch(bool startUpAnswer) {
    m_application = std::make_unique<RecordingGameApplication>(&m_log, startUpAnswer);
    m_controller = std::make_unique<AppController>();
    return m_controller->didFinishLaunchingWithOptions();
}

void ShellTest::turns(int n) {
    HostRunLoop loop(*m_controller);
    loop.run(static_cast<unsigned long long>(n));
}

void ShellTest::TearDown() {
    CCDirector::sharedDirector()->end();
    CCDirector::sharedDirector()->mainLoop();
    CCDirectorCaller::destroy();
    m_controller.reset();
    m_application.reset();
    HeadlessHostTest::TearDown();
}

}  // namespace tessera::test
