// Grid effects on a full-screen scene at 640 x 960, on the headless Mesa surface: a 16 x 12 page turn and a
// 32 x 24 ripple. Two figures each: the CPU time of one mesh update (the effect's update(t), no GL), and the
// whole frame (update, the scene drawn into the grid's texture, the mesh drawn back, finished) against the
// same scene drawn without a grid in the same run. Frame figures are wall time and end with glFinish.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/grids/CCActionGrid3D.h"
#include "engine/grids/CCGridBase.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "bench/BenchSurface.h"
#include "bench/FloorQuads.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/linux/ProcessHeap.h"

using namespace tessera;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;

// One GL context and one scene for the whole run: a colour layer and 48 textured sprites over the window.
struct Stage {
    Stage() {
        surface = bench::openBenchSurface(kWidth, kHeight);
        CCDirector* director = CCDirector::sharedDirector();
        director->setWinSize(CCSize(kWidth, kHeight));
        director->setProjection(kCCDirectorProjection2D);
        glViewport(0, 0, kWidth, kHeight);

        const std::vector<unsigned char> pixels = bench::gradientPixels(64, 160);
        texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSize(64, 64));
        scene = CCScene::create();
        scene->retain();
        scene->addChild(CCLayerColor::create(ccc4(30, 60, 90, 255)));
        for (int i = 0; i < 48; ++i) {
            CCSprite* sprite = CCSprite::createWithTexture(texture);
            sprite->setPosition(
                CCPoint(static_cast<float>(40 + (i % 6) * 110), static_cast<float>(60 + (i / 6) * 115)));
            scene->addChild(sprite);
        }
        // The first draws compile the driver's shader variants; they are not what a frame costs.
        for (int i = 0; i < 3; ++i)
            drawFrame();
    }

    void drawFrame() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene->visit();
        glFinish();
    }

    std::unique_ptr<host::HeadlessGLSurface> surface;
    CCTexture2D* texture = nullptr;
    CCScene* scene = nullptr;
};

Stage& stage() {
    static Stage s;
    return s;
}

// The effect started on the scene (which gets its grid), kept for the benchmark and stopped after it.
CCGrid3DAction* startEffect(bool pageTurn) {
    CCGrid3DAction* effect = pageTurn ? static_cast<CCGrid3DAction*>(CCPageTurn3D::create(1, CCSize(16, 12)))
                                      : CCRipple3D::create(1, CCSize(32, 24), CCPoint(320, 480), 400, 4, 40);
    effect->retain();
    effect->startWithTarget(stage().scene);
    return effect;
}

void stopEffect(CCGrid3DAction* effect) {
    effect->stop();
    if (CCGridBase* grid = stage().scene->getGrid())
        grid->setActive(false);
    effect->release();
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
}

void meshUpdate(benchmark::State& state, bool pageTurn) {
    CCGrid3DAction* effect = startEffect(pageTurn);
    int frame = 0;
    for (auto _ : state) {
        // Times inside (0, 1): the page turn's last frame is all NaN, not a typical update.
        effect->update(static_cast<float>(frame++ % 97 + 1) / 100.0f);
        benchmark::ClobberMemory();
    }
    stopEffect(effect);
}

void gridFrame(benchmark::State& state, bool pageTurn) {
    CCGrid3DAction* effect = startEffect(pageTurn);
    int frame = 0;
    for (auto _ : state) {
        effect->update(static_cast<float>(frame++ % 97 + 1) / 100.0f);
        stage().drawFrame();
    }
    stopEffect(effect);
}

void BM_PageTurnMeshUpdate16x12(benchmark::State& state) { meshUpdate(state, true); }
void BM_RippleMeshUpdate32x24(benchmark::State& state) { meshUpdate(state, false); }

void BM_FrameWithoutGrid(benchmark::State& state) {
    stage();
    for (auto _ : state)
        stage().drawFrame();
}

void BM_FramePageTurn16x12(benchmark::State& state) { gridFrame(state, true); }
void BM_FrameRipple32x24(benchmark::State& state) { gridFrame(state, false); }

}  // namespace

BENCHMARK(BM_PageTurnMeshUpdate16x12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RippleMeshUpdate32x24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramePageTurn16x12)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameRipple32x24)->Unit(benchmark::kMillisecond)->UseRealTime();
