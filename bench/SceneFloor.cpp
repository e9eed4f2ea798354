// The raw floor of the scene benchmark (bench/SceneBench.cpp): the least a program can do to show the sprites
// scene of bench/games/sprites, with nothing of ours linked in (EGL and GLES2 only). It makes the same headless
// surface the tessera program makes (surfaceless Mesa EGL, a 640 x 960 RGBA8 framebuffer object with a 16-bit
// depth buffer), one tinted textured shader like the engine's sprite shader, and per frame recomputes the
// 10,000 quads' positions, uploads them and draws them with one call, then finishes as the headless present does.
//
//   scene_floor [--frames N] [--warmup W] [--keep-heap] [--startup]
//
// --keep-heap keeps the freed heap as the tessera program does (platform/host/ProcessHeap.cpp: the same trim
// threshold). --startup only sets up (surface, shader, texture, index buffer), clears and presents one frame:
// the floor of the program's start-up. Otherwise it logs, after W warm-up frames and N timed frames,
//   scene: floor frames=N update_ms=U frame_ms=F
// in the form of the benchmark game's line: U is the CPU time spent computing the quads, F the wall time from
// one frame's start to the next.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kSize = 32;
constexpr int kFloatsPerVertex = 5;  // x, y, u, v and four colour bytes

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "scene_floor: %s failed (EGL error 0x%04X, GL error 0x%04X)\n", what,
                 static_cast<unsigned>(eglGetError()), static_cast<unsigned>(glGetError()));
    std::exit(1);
}

void openSurface() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        fail("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API))
        fail("the surfaceless EGL display");
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 16, EGL_NONE};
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

GLuint makeProgram() {
    const char* vs =
        "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color; uniform mat4 u_mvp;\n"
        "varying vec2 v_uv; varying lowp vec4 v_color;\n"
        "void main() { v_uv = a_texCoord; v_color = a_color; gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }\n";
    const char* fs =
        "precision mediump float; varying vec2 v_uv; varying lowp vec4 v_color; uniform sampler2D u_tex;\n"
        "void main() { gl_FragColor = v_color * texture2D(u_tex, v_uv); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        fail("linking the shader");
    glUseProgram(program);
    // Pixels to clip space, bottom-left origin.
    const float mvp[16] = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "u_mvp"), 1, GL_FALSE, mvp);
    glUniform1i(glGetUniformLocation(program, "u_tex"), 0);
    return program;
}

GLuint makeTexture() {
    std::vector<unsigned char> pixels(32 * 32 * 4);
    for (int i = 0; i < 32 * 32; ++i) {
        pixels[i * 4] = static_cast<unsigned char>(i % 32 * 8);
        pixels[i * 4 + 1] = static_cast<unsigned char>(i / 32 * 8);
        pixels[i * 4 + 2] = 128;
        pixels[i * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

void makeIndices(GLuint* buffers) {
    std::vector<GLushort> indices(static_cast<size_t>(kSprites) * 6);
    for (int q = 0; q < kSprites; ++q) {
        const GLushort b = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 3), static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 1)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
}

// The motion of bench/games/sprites/gamemain.lua (sprite i of 1..10,000 in frame f).
void computeQuads(int frame, std::vector<float>& vertices) {
    float white;
    const uint8_t rgba[4] = {255, 255, 255, 255};
    std::memcpy(&white, rgba, sizeof white);
    float* v = vertices.data();
    const float phase = static_cast<float>(frame) * 0.05f;
    for (int i = 1; i <= kSprites; ++i, v += 4 * kFloatsPerVertex) {
        const float angle = phase + static_cast<float>(i) * 0.01f;
        const float x = static_cast<float>((i * 37) % (kWidth - 32) + 16) + 8 * std::cos(angle);
        const float y = static_cast<float>((i * 53) % (kHeight - 32) + 16) + 8 * std::sin(angle);
        const float l = x - kSize / 2, r = x + kSize / 2, b = y - kSize / 2, t = y + kSize / 2;
        const float quad[4 * kFloatsPerVertex] = {l, t, 0, 0, white, l, b, 0, 1, white,
                                                  r, t, 1, 0, white, r, b, 1, 1, white};
        std::copy(quad, quad + 4 * kFloatsPerVertex, v);
    }
}

void drawQuads(GLuint vertexBuffer, const std::vector<float>& vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_DYNAMIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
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
    bool keepHeap = false, startup = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--frames" || a == "--warmup") && i + 1 < argc)
            (a == "--frames" ? timed : warmup) = count(argv[i], argv[i + 1]), ++i;
        else if (a == "--keep-heap")
            keepHeap = true;
        else if (a == "--startup")
            startup = true;
        else {
            std::fprintf(stderr, "usage: scene_floor [--frames N] [--warmup W] [--keep-heap] [--startup]\n");
            return 2;
        }
    }
    if (keepHeap && mallopt(M_TRIM_THRESHOLD, 256 << 20) != 1)
        std::fprintf(stderr, "scene_floor: the heap's trim threshold could not be set\n");

    openSurface();
    makeProgram();
    makeTexture();
    GLuint buffers[2] = {0, 0};
    makeIndices(buffers);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    if (startup) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        return glGetError() == GL_NO_ERROR ? 0 : 1;
    }

    std::vector<float> vertices(static_cast<size_t>(kSprites) * 4 * kFloatsPerVertex);
    double updateSeconds = 0;
    Clock::time_point first;
    for (int frame = 1; frame <= warmup + timed + 1; ++frame) {
        const Clock::time_point start = Clock::now();
        if (frame == warmup + 1)
            first = start;
        if (frame == warmup + timed + 1) {
            std::printf("scene: floor frames=%d update_ms=%.3f frame_ms=%.3f\n", timed, updateSeconds * 1000 / timed,
                        std::chrono::duration<double>(start - first).count() * 1000 / timed);
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        computeQuads(frame, vertices);
        if (frame > warmup)
            updateSeconds += secondsSince(start);
        drawQuads(buffers[0], vertices);
        glFinish();
    }
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}
