#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCApplicationProtocol.h"
#include "engine/CCDirector.h"
#include "platform/CCEGLView.h"
#include "platform/host/headless/SteppedClock.h"

namespace tessera::test {

// An application that records the animation intervals the director asks for.
class RecordingApplication : public CCApplicationProtocol {
public:
    RecordingApplication() { registerApplication(this); }
    ~RecordingApplication() override { registerApplication(nullptr); }
    void setAnimationInterval(double interval) override { intervals.push_back(interval); }
    std::vector<double> intervals;
};

// A headless GL view that also records its presents and its end in a shared log, when given one.
class RecordingGLView : public CCEGLView {
public:
    RecordingGLView(std::unique_ptr<host::GLSurface> surface, std::vector<std::string>* log)
        : CCEGLView(std::move(surface)), m_log(log) {}
    void swapBuffers() override {
        if (m_log)
            m_log->push_back("swap");
        CCEGLView::swapBuffers();
    }
    ~RecordingGLView() override {
        if (m_log)
            m_log->push_back("view destroyed");
    }
    void end() override {
        if (m_log)
            m_log->push_back("view end");
        CCEGLView::end();
    }

private:
    std::vector<std::string>* m_log;
};

// A test with a headless GL view (frame m_frameWidth x m_frameHeight pixels) given to the director, a
// stepped clock behind the director's time of day and a recording application. Fails, never skips, when
// no GL context can be made. TearDown ends the director the way the program does (end, then one frame).
class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame-driver tick; advances the clock by `seconds` first.
    void frame(double seconds = 1.0 / 60);
    // RGBA of one pixel of the frame, x from the left and y from the top of the picture.
    std::vector<uint8_t> pixelAt(int x, int y);
    // Writes the frame to a PNG under the test output folder and returns its path.
    std::string saveFrame(const std::string& name);
    // Ends the director now (its next main loop purges it); TearDown then has nothing left to do.
    void shutDownDirector();

    int m_frameWidth = 64;
    int m_frameHeight = 96;
    std::vector<std::string> m_log;
    std::unique_ptr<host::SteppedClock> m_clock;
    std::unique_ptr<RecordingApplication> m_application;
    // Owned by the test. A test that gives the director another view points this at the new one (the
    // director destroys the view it replaces).
    RecordingGLView* m_view = nullptr;
    CCDirector* m_director = nullptr;
};

}  // namespace tessera::test
