#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/CCLayer.h"
#include "engine/CCLayerColor.h"
#include "platform/RunSession.h"
#include "tests/support/PngFile.h"
#include "tests/support/ShellFixture.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

// What the game saw: the time step of every update, and the frames drawn before each touch began.
struct Seen {
    std::vector<float> steps;
    std::vector<unsigned int> touchFrames;
};

// A full-screen half-transparent layer that records its frames' time steps and its touches.
class RecordingLayer : public CCLayerColor {
public:
    static RecordingLayer* create(Seen* seen) {
        auto* layer = new RecordingLayer(seen);
        layer->initWithColor(ccc4(200, 100, 50, 128));
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->scheduleUpdate();
        return layer;
    }
    void update(float dt) override { m_seen->steps.push_back(dt); }
    void ccTouchesBegan(CCSet*, CCEvent*) override {
        m_seen->touchFrames.push_back(CCDirector::sharedDirector()->getTotalFrames());
    }

private:
    explicit RecordingLayer(Seen* seen) : m_seen(seen) {}
    Seen* m_seen;
};

// The recording application of the shell tests, starting a scene of one recording layer.
class LayerApplication : public test::RecordingGameApplication {
public:
    LayerApplication(std::vector<std::string>* log, Seen* seen)
        : RecordingGameApplication(log), m_seen(seen) {}
    bool applicationDidFinishLaunching() override {
        if (!RecordingGameApplication::applicationDidFinishLaunching())
            return false;
        CCScene* scene = CCScene::create();
        scene->addChild(RecordingLayer::create(m_seen));
        CCDirector::sharedDirector()->runWithScene(scene);
        return true;
    }

private:
    Seen* m_seen;
};

}  // namespace

// A headless run is stepped: every frame moves the clock on by one refresh however long it took, a tap
// arrives before the frame it names, and the last frame is written opaque whatever alpha the blending left.
TEST(RunSessionTest, HeadlessFramesAreSteppedTapsArriveOnTheirFrameAndTheScreenshotIsOpaque) {
    test::TempFolder folders;
    RunOptions options;
    options.game = folders.makeFolder("game");
    options.writable = folders.makeFolder("data");
    options.headless = true;
    options.frames = 5;
    options.screenshot = folders.at("last.png");
    options.taps.push_back({10, 20, 2});
    std::vector<std::string> log;
    Seen seen;
    const int status = runSession(options, [&] { return std::make_unique<LayerApplication>(&log, &seen); });
    ASSERT_EQ(status, 0);

    ASSERT_GE(seen.steps.size(), 4u);
    for (size_t i = 1; i < seen.steps.size(); ++i)
        EXPECT_NEAR(seen.steps[i], 1.0 / 60, 1e-6) << "frame " << i;
    ASSERT_EQ(seen.touchFrames.size(), 1u);
    EXPECT_EQ(seen.touchFrames[0], 2u) << "the tap comes before the third frame";

    const test::PngInfo shot = test::readPngFile(options.screenshot);
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 960u);
    const std::vector<unsigned char> pixel = shot.at(320, 480);
    EXPECT_NEAR(pixel[0], 100, 2);
    EXPECT_NEAR(pixel[1], 50, 2);
    EXPECT_NEAR(pixel[2], 25, 2);
    EXPECT_EQ(pixel[3], 255);
}
