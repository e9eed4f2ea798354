// 10,000 32 x 32 sprites in one batch node, every one moving every frame, on a 640 x 960 headless Mesa
// surface. Three figures: the engine's CPU time per frame (moves, sort and quad updates, no GL), the whole
// engine frame (moves, visit, upload, one draw call, finished), and two floors: a minimal raw GLES2 program
// in the same process that moves and draws the same quads with one draw call, plain (texture only) and tinted
// (with the per-vertex colour every sprite carries multiplied in, as the engine's sprite shader does). On
// Mesa's software rasteriser the colour varying alone about doubles the cost of each pixel, so the tinted
// floor is the one the engine frame compares with. Frame figures are wall time (the rasteriser works on
// threads of its own) and end with glFinish. The same figures for the action-driven scene (each sprite moved
// by its own RepeatForever(Sequence(MoveBy, MoveBy)) through the director's scheduler) precede the floors,
// the engine's CPU also with the caches emptied before each frame, as a real frame's rasterising leaves them.
//
// The process keeps its freed heap as the tessera program does (host::keepFreedHeap). Without that, the
// engine frame's main-thread CPU time was several times the floor's, and the extra time was page faults, not
// GL work the engine asks for: the draw call's vertex stage runs on the calling thread in Mesa's generated
// code and writes into heap memory the driver, most likely, allocates per draw; when glibc hands the freed
// top of the heap back to the kernel after a frame (trim, seen as extra brk calls), the next frame's draw
// faults those pages in afresh, which is dear on a virtual machine. Whether that happened depended only on
// where the process's allocations happened to lie: the engine's GL calls replayed by a raw program (the
// engine's sprite program and uniforms, the vertex-array object, the orphaned mapped upload, 24-byte
// vertices, (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), the engine's own quads) cost what the tinted floor costs, and
// uploading the atlas another way (plain glBufferData, glBufferSubData) left the engine frame as slow.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCRepeatForever.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/ccGLStateCache.h"
#include "bench/BenchSurface.h"
#include "bench/FloorQuads.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/linux/ProcessHeap.h"

using namespace tessera;

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kSize = 32;

// Where sprite i is in frame f: a small circle around its home, so every sprite moves every frame.
inline void placeOf(int i, int frame, float* x, float* y) {
    bench::spritePlace(i, frame, kWidth, kHeight, x, y);
}

// One GL context for the whole run (the surface is one per process), with the 2D projection in pixels.
struct Stage {
    Stage() {
        surface = bench::openBenchSurface(kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();

        const std::vector<unsigned char> pixels = bench::gradientPixels(32, 128);
        texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32));

        batch = CCSpriteBatchNode::createWithTexture(texture, kSprites);
        batch->retain();
        for (int i = 0; i < kSprites; ++i) {
            CCSprite* sprite = CCSprite::createWithTexture(texture);
            float x, y;
            placeOf(i, 0, &x, &y);
            sprite->setPosition(CCPoint(x, y));
            batch->addChild(sprite);
            sprites.push_back(sprite);
        }
    }

    void move(int frame) {
        for (int i = 0; i < kSprites; ++i) {
            float x, y;
            placeOf(i, frame, &x, &y);
            sprites[static_cast<size_t>(i)]->setPosition(CCPoint(x, y));
        }
    }

    std::unique_ptr<host::HeadlessGLSurface> surface;
    CCTexture2D* texture = nullptr;
    CCSpriteBatchNode* batch = nullptr;
    std::vector<CCSprite*> sprites;
};

Stage& stage() {
    static Stage s;
    return s;
}

// The action-driven scene: another batch node of 10,000 sprites, each running
// RepeatForever(Sequence(MoveBy, MoveBy)) under the director's action manager. A frame steps the director's
// scheduler (which steps the action manager first) and visits the batch node, as the director's frame does.
struct ActionScene {
    ActionScene() {
        Stage& s = stage();
        batch = CCSpriteBatchNode::createWithTexture(s.texture, kSprites);
        batch->retain();
        batch->onEnter();  // running, so the actions start unpaused
        for (int i = 0; i < kSprites; ++i) {
            CCSprite* sprite = CCSprite::createWithTexture(s.texture);
            float x, y;
            placeOf(i, 0, &x, &y);
            sprite->setPosition(CCPoint(x, y));
            batch->addChild(sprite);
            const float duration = 0.25f + static_cast<float>(i % 8) * 0.05f;
            const CCPoint delta(static_cast<float>(i % 5) * 3 - 6, static_cast<float>(i % 7) * 2 - 6);
            sprite->runAction(CCRepeatForever::create(
                CCSequence::create(CCMoveBy::create(duration, delta),
                                   CCMoveBy::create(duration, CCPoint(-delta.x, -delta.y)), nullptr)));
        }
        scheduler = CCDirector::sharedDirector()->getScheduler();
        scheduler->update(kFrameTime);  // every action's first tick
    }

    static constexpr float kFrameTime = 1.0f / 60;
    CCSpriteBatchNode* batch = nullptr;
    CCScheduler* scheduler = nullptr;
};

ActionScene& actionScene() {
    static ActionScene s;
    return s;
}

// What the batch node's visit does before GL: sort (nothing to do) and rewrite the dirty quads.
void updateQuads(CCSpriteBatchNode* batch) {
    batch->sortAllChildren();
    batch->updateQuads();
}

// The floor: the same textured quads, positions recomputed, uploaded and drawn with one call by plain GLES2;
// tinted, each vertex also carries an RGBA colour that the fragment shader multiplies in.
class RawQuads {
public:
    explicit RawQuads(bool tinted) : m_tinted(tinted) {
        m_program = bench::makeFloorProgram(tinted);
        m_mvp = glGetUniformLocation(m_program, "u_mvp");
        m_vertices.resize(static_cast<size_t>(kSprites) * bench::kFloorFloatsPerQuad);
        ccGLBindVAO(0);  // an engine vertex-array object bound here would take the index buffer as its own
        bench::makeFloorBuffers(m_buffers, kSprites);
    }

    void frame(int frame, GLuint texture) {
        const float white = bench::floorWhite();
        float* v = m_vertices.data();
        for (int i = 0; i < kSprites; ++i, v += bench::kFloorFloatsPerQuad) {
            float x, y;
            placeOf(i, frame, &x, &y);
            bench::putFloorQuad(v, x - kSize / 2, y - kSize / 2, x + kSize / 2, y + kSize / 2, 0, 0, 1, 1,
                                white);
        }
        // The atlas leaves its vertex-array object bound; plain buffers need the default one.
        ccGLBindVAO(0);
        glUseProgram(m_program);
        kmMat4 projection;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, projection.mat);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        bench::drawFloorQuads(m_buffers, m_vertices, kSprites, m_tinted);
    }

private:
    bool m_tinted;
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_buffers[2] = {0, 0};
    std::vector<float> m_vertices;
};

RawQuads& tintedFloor() {
    stage();  // the GL context first
    static RawQuads raw(true);
    return raw;
}

void BM_SpriteBatch_EngineCPU(benchmark::State& state) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        s.move(++frame);
        updateQuads(s.batch);
    }
    benchmark::DoNotOptimize(s.batch->getTextureAtlas()->getQuads());
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_SpriteBatch_EngineCPU)->Unit(benchmark::kMillisecond);

void BM_SpriteBatch_Frame(benchmark::State& state) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        s.move(++frame);
        s.batch->visit();
        glFinish();
    }
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_SpriteBatch_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's CPU per frame of the action-driven scene: the scheduler step (10,000 actions) and the quad
// updates, no GL. With the caches warm from the previous frame, and with them emptied before each frame
// as the rasteriser empties them in a real one.
void runActionEngineCPU(benchmark::State& state, bool cold) {
    ActionScene& a = actionScene();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            bench::evictCaches();
            state.ResumeTiming();
        }
        a.scheduler->update(ActionScene::kFrameTime);
        updateQuads(a.batch);
    }
    benchmark::DoNotOptimize(a.batch->getTextureAtlas()->getQuads());
    state.counters["sprites"] = kSprites;
}

void BM_SpriteBatch_ActionsEngineCPU(benchmark::State& state) { runActionEngineCPU(state, false); }
BENCHMARK(BM_SpriteBatch_ActionsEngineCPU)->Unit(benchmark::kMillisecond);

void BM_SpriteBatch_ActionsEngineCPUColdCache(benchmark::State& state) { runActionEngineCPU(state, true); }
BENCHMARK(BM_SpriteBatch_ActionsEngineCPUColdCache)->Unit(benchmark::kMillisecond);

// The whole action-driven frame: scheduler step, visit (quad updates, upload, one draw call), finished. The
// counters split the frame: "update_ms" the scheduler step and "visit_ms" the visit up to the draw call's
// return, each with the caches as the previous frame's rasterising left them.
void BM_SpriteBatch_ActionsFrame(benchmark::State& state) {
    ActionScene& a = actionScene();
    using Clock = std::chrono::steady_clock;
    Clock::duration update{}, visit{};
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        const Clock::time_point start = Clock::now();
        a.scheduler->update(ActionScene::kFrameTime);
        const Clock::time_point updated = Clock::now();
        a.batch->visit();
        visit += Clock::now() - updated;
        update += updated - start;
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["update_ms"] = std::chrono::duration<double, std::milli>(update).count() / frames;
    state.counters["visit_ms"] = std::chrono::duration<double, std::milli>(visit).count() / frames;
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_SpriteBatch_ActionsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The action-driven frame and the tinted floor's frame in turns, each timed alone, so that both meet the same
// load on the machine; "ratio" is the engine frame's total time over the floor's.
void BM_SpriteBatch_ActionsFrameAgainstFloor(benchmark::State& state) {
    ActionScene& a = actionScene();
    RawQuads& raw = tintedFloor();
    const GLuint texture = stage().texture->getName();
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, floor{};
    int frame = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        a.scheduler->update(ActionScene::kFrameTime);
        a.batch->visit();
        glFinish();
        const Clock::time_point between = Clock::now();
        // The floor sets GL state behind the engine's state cache: the cache is told first what will change.
        ccGLUseProgram(0);
        ccGLBindTexture2D(0);
        ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClear(GL_COLOR_BUFFER_BIT);
        raw.frame(++frame, texture);
        glFinish();
        floor += Clock::now() - between;
        engine += between - start;
    }
    const double frames = static_cast<double>(state.iterations());
    const double engineMs = std::chrono::duration<double, std::milli>(engine).count() / frames;
    const double floorMs = std::chrono::duration<double, std::milli>(floor).count() / frames;
    state.counters["engine_ms"] = engineMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = engineMs / floorMs;
}
BENCHMARK(BM_SpriteBatch_ActionsFrameAgainstFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void runRawFrames(benchmark::State& state, RawQuads& raw) {
    Stage& s = stage();
    int frame = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        raw.frame(++frame, s.texture->getName());
        glFinish();
    }
    state.counters["sprites"] = kSprites;
}

void BM_RawGLES2_Frame(benchmark::State& state) {
    stage();  // the GL context first
    static RawQuads raw(false);
    runRawFrames(state, raw);
}
BENCHMARK(BM_RawGLES2_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGLES2_TintedFrame(benchmark::State& state) {
    stage();
    runRawFrames(state, tintedFloor());
}
BENCHMARK(BM_RawGLES2_TintedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
