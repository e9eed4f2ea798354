// The raw floor of the scene benchmark (bench/SceneBench.cpp): the least a program can do to show the sprites
// scene of bench/games/sprites, with nothing of ours linked in (EGL and GLES2 only). It makes the same
// headless surface the tessera program makes (surfaceless Mesa EGL, a 640 x 960 RGBA8 framebuffer object with
// a 16-bit depth buffer), one tinted textured shader like the engine's sprite shader, and per frame
// recomputes the 10,000 quads' positions, uploads them and draws them with one call, then finishes the frame.
//
//   scene_floor [--frames N] [--warmup W] [--keep-heap] [--depth-test] [--highp] [--pipelined] [--startup]
//
// --keep-heap keeps the freed heap as the tessera program does (platform/host/linux/ProcessHeap.cpp: the same
// trim threshold). --depth-test draws with the depth state the director's GL defaults leave on for every
// frame of the program (test on, function GL_LEQUAL, cleared to 1 with the colour): the same raster work per
// fragment.
// --pipelined presents as the headless surface does (platform/host/headless/HeadlessGLSurface.cpp): the frame
// is flushed behind a fence and the frame before it waited for, so one frame rasterises while the next is
// computed.
// --highp computes the fragments at high precision instead of the medium precision the engine's shaders ask.
// --startup only sets up (surface, shader, texture, index buffer), clears and presents one frame: the floor
// of the program's start-up. Otherwise it logs, after W warm-up frames and N timed frames,
//   scene: floor frames=N update_ms=U frame_ms=F
// in the form of the benchmark game's line: U is the CPU time spent computing the quads, F the wall time from
// one frame's start to the next.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/FloorQuads.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kSize = 32;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "scene_floor: %s failed (EGL error 0x%04X, GL error 0x%04X)\n", what,
                 static_cast<unsigned>(eglGetError()), static_cast<unsigned>(glGetError()));
    std::exit(1);
}

// The headless surface's present: fence the frame, flush it, wait for the frame before.
void presentPipelined() {
    static auto create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    static auto wait =
        reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    static auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    static EGLSyncKHR inFlight = EGL_NO_SYNC_KHR;
    if (!create || !wait || !destroy)
        fail("eglGetProcAddress(EGL_KHR_fence_sync)");
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSyncKHR drawn = create(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (drawn == EGL_NO_SYNC_KHR)
        fail("eglCreateSyncKHR");
    glFlush();
    if (inFlight != EGL_NO_SYNC_KHR) {
        wait(display, inFlight, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        destroy(display, inFlight);
    }
    inFlight = drawn;
}

void openSurface() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) ||
        !eglBindAPI(EGL_OPENGL_ES_API))
        fail("the surfaceless EGL display");
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_DEPTH_SIZE,
                                    16,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
        fail("eglChooseConfig");
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        fail("the GLES2 context");
    GLuint framebuffer = 0, buffers[2] = {0, 0};
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        fail("the framebuffer object");
    glViewport(0, 0, kWidth, kHeight);
}

void useProgram(bool highp) {
    const GLuint program = tessera::bench::makeFloorProgram(true, highp);
    if (!program)
        fail("linking the shader");
    glUseProgram(program);
    // Pixels to clip space, bottom-left origin.
    const float mvp[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_mvp"), 1, GL_FALSE, mvp);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
}

void makeTexture() {
    const std::vector<unsigned char> pixels = tessera::bench::gradientPixels(32, 128);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// The motion of bench/games/sprites/gamemain.lua (sprite i of 1..10,000 in frame f).
void computeQuads(int frame, std::vector<float>& vertices) {
    const float white = tessera::bench::floorWhite();
    float* v = vertices.data();
    for (int i = 1; i <= kSprites; ++i, v += tessera::bench::kFloorFloatsPerQuad) {
        float x, y;
        tessera::bench::spritePlace(i, frame, kWidth, kHeight, &x, &y);
        tessera::bench::putFloorQuad(v, x - kSize / 2, y - kSize / 2, x + kSize / 2, y + kSize / 2, 0, 0, 1,
                                     1, white);
    }
}

int count(const char* option, const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end || n < 0 || n > 1000000) {
        std::fprintf(stderr, "scene_floor: %s \"%s\" is not a count\n", option, text);
        std::exit(2);
    }
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char** argv) {
    int timed = 300, warmup = 30;
    bool keepHeap = false, depthTest = false, highp = false, pipelined = false, startup = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--frames" || a == "--warmup") && i + 1 < argc)
            (a == "--frames" ? timed : warmup) = count(argv[i], argv[i + 1]), ++i;
        else if (a == "--keep-heap")
            keepHeap = true;
        else if (a == "--depth-test")
            depthTest = true;
        else if (a == "--highp")
            highp = true;
        else if (a == "--pipelined")
            pipelined = true;
        else if (a == "--startup")
            startup = true;
        else {
            std::fprintf(stderr, "usage: scene_floor [--frames N] [--warmup W] [--keep-heap] [--depth-test] "
                                 "[--highp] [--pipelined] [--startup]\n");
            return 2;
        }
    }
    if (keepHeap && mallopt(M_TRIM_THRESHOLD, 256 << 20) != 1)
        std::fprintf(stderr, "scene_floor: the heap's trim threshold could not be set\n");

    openSurface();
    useProgram(highp);
    makeTexture();
    GLuint buffers[2] = {0, 0};
    tessera::bench::makeFloorBuffers(buffers, kSprites);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    if (depthTest) {
        glClearDepthf(1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    const GLbitfield clearBits = depthTest ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
    if (startup) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        return glGetError() == GL_NO_ERROR ? 0 : 1;
    }

    std::vector<float> vertices(static_cast<size_t>(kSprites) * tessera::bench::kFloorFloatsPerQuad);
    double updateSeconds = 0;
    Clock::time_point first;
    for (int frame = 1; frame <= warmup + timed + 1; ++frame) {
        const Clock::time_point start = Clock::now();
        if (frame == warmup + 1)
            first = start;
        if (frame == warmup + timed + 1) {
            std::printf("scene: floor frames=%d update_ms=%.3f frame_ms=%.3f\n", timed,
                        updateSeconds * 1000 / timed,
                        std::chrono::duration<double>(start - first).count() * 1000 / timed);
            break;
        }
        glClear(clearBits);
        computeQuads(frame, vertices);
        if (frame > warmup)
            updateSeconds += secondsSince(start);
        tessera::bench::drawFloorQuads(buffers, vertices, kSprites, true);
        if (pipelined)
            presentPipelined();
        else
            glFinish();
    }
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}
