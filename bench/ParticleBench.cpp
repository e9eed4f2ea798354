// Ten fireworks presets of 1,500 particles each, full, updated and drawn every frame on a 640 x 960 headless
// Mesa surface. Three figures: the engine's CPU time per frame for the ten updates (simulation, quad writes
// and the upload of each system's vertex buffer), the whole engine frame (updates, ten indexed draws,
// finished), and a floor: a minimal raw GLES2 program in the same process that moves the same 15,000 quads
// (the engine's own, taken after warm-up) by a velocity each, uploads them and draws them with the same
// texture, tint and blending in ten draw calls. Frame figures are wall time (the rasteriser works on threads
// of its own) and end with glFinish.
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
#include "engine/base/kmGLMatrix.h"
#include "engine/base/kmMat4.h"
#include "engine/particles/CCParticleExamples.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "bench/BenchSurface.h"
#include "bench/FloorQuads.h"
#include "platform/host/headless/HeadlessGLSurface.h"
#include "platform/host/linux/ProcessHeap.h"

using namespace tessera;

namespace {

constexpr int kSystems = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kStep = 1.0f / 60;

struct Stage {
    Stage() {
        surface = bench::openBenchSurface(kWidth, kHeight);
        CCDirector::sharedDirector()->setWinSize(CCSize(kWidth, kHeight));
        glViewport(0, 0, kWidth, kHeight);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        kmMat4OrthographicProjection(&ortho, 0, kWidth, 0, kHeight, -1, 1);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        std::srand(1);
        for (int i = 0; i < kSystems; ++i) {
            CCParticleFireworks* s = CCParticleFireworks::create();
            s->retain();
            s->setPosition(
                CCPoint(static_cast<float>(64 + (i % 5) * 128), static_cast<float>(240 + (i / 5) * 480)));
            systems.push_back(s);
        }
        // Until every system holds its 1,500 particles.
        for (int frame = 0; frame < 60 * 8; ++frame)
            update();
    }
    void update() {
        for (CCParticleSystemQuad* s : systems)
            s->update(kStep);
    }
    unsigned int live() const {
        unsigned int n = 0;
        for (CCParticleSystemQuad* s : systems)
            n += s->getParticleCount();
        return n;
    }
    std::unique_ptr<host::HeadlessGLSurface> surface;
    std::vector<CCParticleSystemQuad*> systems;
};

Stage& stage() {
    static Stage s;
    return s;
}

// The floor: the engine's quads as they were after warm-up, moved by a fixed velocity per quad, uploaded and
// drawn with a tinted texture shader, one draw call per system.
class RawParticles {
public:
    RawParticles() {
        m_program = bench::makeFloorProgram(true);
        m_mvp = glGetUniformLocation(m_program, "u_mvp");

        Stage& s = stage();
        for (CCParticleSystemQuad* system : s.systems) {
            Block block;
            block.count = system->getParticleCount();
            block.quads.assign(system->getQuads(), system->getQuads() + block.count);
            for (unsigned int q = 0; q < block.count; ++q)
                block.velocity.push_back({static_cast<float>(q % 7) - 3, static_cast<float>(q % 5) - 2});
            block.origin = system->getPosition();
            m_blocks.push_back(block);
        }
        ccGLBindVAO(0);  // an engine vertex-array object bound here would take the index buffer as its own
        bench::makeFloorBuffers(m_buffers, static_cast<int>(CCParticleFireworks::kParticles));
    }

    void frame() {
        Stage& s = stage();
        ccGLBindVAO(0);
        glUseProgram(m_program);
        kmMat4 projection;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        glEnable(GL_BLEND);
        const ccBlendFunc blend = s.systems[0]->getBlendFunc();
        glBlendFunc(blend.src, blend.dst);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.systems[0]->getTexture()->getName());
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        const GLsizei stride = sizeof(ccV3F_C4B_T2F);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        for (Block& block : m_blocks) {
            for (unsigned int q = 0; q < block.count; ++q) {
                const float dx = block.velocity[q].x * kStep, dy = block.velocity[q].y * kStep;
                for (ccV3F_C4B_T2F* v :
                     {&block.quads[q].tl, &block.quads[q].bl, &block.quads[q].tr, &block.quads[q].br}) {
                    v->vertices.x += dx;
                    v->vertices.y += dy;
                }
            }
            kmMat4 translated;
            kmMat4 move;
            kmMat4Translation(&move, block.origin.x, block.origin.y, 0);
            kmMat4Multiply(&translated, &projection, &move);
            glUniformMatrix4fv(m_mvp, 1, GL_FALSE, translated.mat);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(block.count * sizeof(ccV3F_C4B_T2F_Quad)),
                         block.quads.data(), GL_DYNAMIC_DRAW);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(12));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(block.count * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

private:
    struct Block {
        unsigned int count = 0;
        std::vector<ccV3F_C4B_T2F_Quad> quads;
        std::vector<CCPoint> velocity;
        CCPoint origin;
    };
    GLuint m_program = 0;
    GLint m_mvp = -1;
    GLuint m_buffers[2] = {0, 0};  // vertices, indices
    std::vector<Block> m_blocks;
};

void BM_Particles_UpdateAndUploadCPU(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state)
        s.update();
    state.counters["particles"] = s.live();
}
BENCHMARK(BM_Particles_UpdateAndUploadCPU)->Unit(benchmark::kMillisecond);

void BM_Particles_Frame(benchmark::State& state) {
    Stage& s = stage();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        s.update();
        for (CCParticleSystemQuad* system : s.systems)
            system->visit();
        glFinish();
    }
    state.counters["particles"] = s.live();
}
BENCHMARK(BM_Particles_Frame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGLES2_ParticleFrame(benchmark::State& state) {
    stage();
    static RawParticles raw;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        raw.frame();
        glFinish();
    }
    state.counters["particles"] = stage().live();
}
BENCHMARK(BM_RawGLES2_ParticleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
