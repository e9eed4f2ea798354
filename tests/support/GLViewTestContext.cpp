/*
 * Builds a director scene for each test: a headless GL view that logs swaps, its end and its
 * destruction, handed to the shared director, plus a stepped clock and a recording application.
 * `frame()` advances the clock and then runs one main loop. TearDown first ends the director,
 * which still refers to the view, and only then deletes the view. After that it purges the shared
 * shader cache, configuration and pool manager, then drops the application and the clock.
 */
#include "tests/support/GLViewTestContext.h"

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "tests/support/GLTestContext.h"

namespace tessera::test {

void GLViewTest::SetUp() {
    std::string error;
    std::unique_ptr<host::HeadlessGLSurface> surface =
        host::HeadlessGLSurface::create(m_frameWidth, m_frameHeight, &error);
    ASSERT_TRUE(surface) << "no GL context for this test: " << error;
    m_clock = std::make_unique<host::SteppedClock>();
    m_application = std::make_unique<RecordingApplication>();
    ccGLInvalidateStateCache();
    // The view writes into `m_log`, so tests can check the order of swaps, "view end" and "view
    // destroyed". The test keeps ownership of the view.
    m_view = new RecordingGLView(std::move(surface), &m_log);
    m_director = CCDirector::sharedDirector();
    m_director->setOpenGLView(m_view);
}

void GLViewTest::TearDown() {
    // Must come before the view is deleted, since the director refers to the view until it has
    // ended.
    shutDownDirector();
    delete m_view;
    m_view = nullptr;
    CCShaderCache::purgeSharedShaderCache();
    CCConfiguration::purgeConfiguration();
    CCPoolManager::purgePoolManager();
    m_application.reset();
    m_clock.reset();
}

void GLViewTest::shutDownDirector() {
    if (!m_director)
        return;
    // The director forgets its view at the end without destroying it: the view stays the test's.
    m_director->end();
    // The extra main loop is what lets the director act on `end()`. Clearing `m_director` makes a
    // second call return at once, so TearDown after an explicit shutdown does nothing here.
    m_director->mainLoop();
    m_director = nullptr;
}

void GLViewTest::frame(double seconds) {
    // The clock moves first so the tick sees the elapsed time; the default step is 1/60 s.
    m_clock->advanceSeconds(seconds);
    m_director->mainLoop();
}

std::vector<uint8_t> GLViewTest::pixelAt(int x, int y) {
    std::vector<uint8_t> all;
    // Reads through `m_view`, so a test that points it at a replacement view reads that view's
    // surface.
    host::GLSurface* surface = m_view ? m_view->getSurface() : nullptr;
    if (!surface || !surface->readPixels(all) || x < 0 || y < 0 || x >= surface->pixelWidth() ||
        y >= surface->pixelHeight()) {
        ADD_FAILURE() << "cannot read pixel (" << x << ", " << y << ")";
        return {0, 0, 0, 0};
    }
    // The index is row-major at 4 bytes per pixel: on a 64-wide frame pixel (3, 2) starts at 524.
    size_t at = (static_cast<size_t>(y) * surface->pixelWidth() + x) * 4;
    return {all[at], all[at + 1], all[at + 2], all[at + 3]};
}

std::string GLViewTest::saveFrame(const std::string& name) {
    std::vector<uint8_t> rgba;
    host::GLSurface* surface = m_view ? m_view->getSurface() : nullptr;
    if (!surface || !surface->readPixels(rgba)) {
        ADD_FAILURE() << "cannot read the frame for " << name;
        return {};
    }
    std::string path = testOutputDir() + "/" + name + ".png";
    EXPECT_TRUE(writeRGBAPng(path, surface->pixelWidth(), surface->pixelHeight(), rgba)) << path;
    return path;
}

}  // namespace tessera::test
