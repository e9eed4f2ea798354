/*
 * Creates and runs an off-screen GLES2 context on Mesa's surfaceless EGL platform, with a
 * framebuffer object made of a colour and a depth renderbuffer standing in for the window. create
 * runs init, which walks display, API, config, context and make-current in that order, then sizes
 * the renderbuffers through allocateBuffers; resize reuses allocateBuffers on the same objects.
 * present paces frames with EGL fence syncs when the driver offers them, waiting on the previous
 * frame's fence, and falls back to glFinish otherwise. readPixels returns the picture top row
 * first. The destructor removes the GL objects and the context while leaving any other current
 * context in place.
 */
#include "platform/host/headless/HeadlessGLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/render/ccGLFunctions.h"

namespace tessera::host {

namespace {

// eglGetError reports the last EGL error of the calling thread, so this must run straight after
// the failing call; longer text is cut to fit the 96-byte buffer.
std::string eglFailure(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what,
                  static_cast<unsigned>(eglGetError()));
    return buf;
}

// The OES vertex-array and mapped-buffer entry points exist only through the loader; hand them to the
// engine's GL table.
void installVertexArrayFunctions() {
    // glGetString needs a current context, so this runs only after eglMakeCurrent. Entries are set
    // to null when an extension is absent, so the table never keeps pointers from an earlier
    // context.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ccGLFunctionTable& gl = ccGLFunctions();
    if (ext && std::strstr(ext, "GL_OES_mapbuffer")) {
        gl.mapBufferOES = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
        gl.unmapBufferOES = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    } else {
        gl.mapBufferOES = nullptr;
        gl.unmapBufferOES = nullptr;
    }
    if (!ext || !std::strstr(ext, "GL_OES_vertex_array_object")) {
        gl.bindVertexArrayOES = nullptr;
        gl.genVertexArraysOES = nullptr;
        gl.deleteVertexArraysOES = nullptr;
        return;
    }
    gl.bindVertexArrayOES =
        reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
    gl.genVertexArraysOES =
        reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    gl.deleteVertexArraysOES =
        reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
}

}  // namespace

std::unique_ptr<HeadlessGLSurface> HeadlessGLSurface::create(int width, int height, std::string* error) {
    // The constructor is private, so surfaces come only from here. On failure the unique_ptr
    // destroys the half-made surface, and the destructor removes whatever context init had already
    // made.
    std::unique_ptr<HeadlessGLSurface> surface(new HeadlessGLSurface());
    std::string reason;
    if (!surface->init(width, height, &reason)) {
        if (error)
            *error = "headless GL surface: " + reason;
        return nullptr;
    }
    return surface;
}

bool HeadlessGLSurface::init(int width, int height, std::string* error) {
    // error is written without a null check; create always passes its own string.
    if (width <= 0 || height <= 0) {
        *error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive";
        return false;
    }
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExt || !std::strstr(clientExt, "EGL_MESA_platform_surfaceless")) {
        *error = "EGL offers no EGL_MESA_platform_surfaceless (is libegl-mesa0 installed?)";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        *error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        *error = eglFailure("eglGetPlatformDisplayEXT(surfaceless)");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        *error = eglFailure("eglInitialize (is libgl1-mesa-dri installed?)");
        return false;
    }
    // Stored as soon as it is initialised, as is the context below, so a later failure still lets
    // the destructor find them.
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *error = eglFailure("eglBindAPI(GLES)");
        return false;
    }
    // Surfaceless Mesa lists its configs as pbuffer-capable only; the pixels live in our framebuffer object.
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
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        *error = eglFailure("eglChooseConfig(GLES2, RGBA8, depth 16)");
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        *error = eglFailure("eglCreateContext(GLES2)");
        return false;
    }
    m_context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        *error = eglFailure("eglMakeCurrent(surfaceless)");
        return false;
    }
    installVertexArrayFunctions();
    // The objects are generated once here; resize stores new sizes into the same renderbuffers
    // instead of making new ones.
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colorBuffer);
    glGenRenderbuffers(1, &m_depthBuffer);
    return allocateBuffers(width, height, error);
}

bool HeadlessGLSurface::allocateBuffers(int width, int height, std::string* error) {
    // Works on whatever context is current: init has just made its own current, and resize calls
    // makeCurrent first.
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "framebuffer %d x %d incomplete (status 0x%04X)", width, height,
                      status);
        *error = buf;
        return false;
    }
    // The size is recorded only once the framebuffer is complete, so a failed call keeps reporting
    // the previous size.
    m_width = width;
    m_height = height;
    glViewport(0, 0, width, height);
    return true;
}

HeadlessGLSurface::~HeadlessGLSurface() {
    if (m_context) {
        // Another surface's context may be the current one; it must stay current after this one goes.
        EGLContext previous = eglGetCurrentContext();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
        waitForFrameInFlight();
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(1, &m_colorBuffer);
        glDeleteRenderbuffers(1, &m_depthBuffer);
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        // When another context was current, it is restored and the engine's function table is left
        // alone, since those pointers may serve that context.
        if (previous != EGL_NO_CONTEXT && previous != m_context) {
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
            return;
        }
        ccGLFunctionTable& gl = ccGLFunctions();
        gl.bindVertexArrayOES = nullptr;
        gl.genVertexArraysOES = nullptr;
        gl.deleteVertexArraysOES = nullptr;
        gl.mapBufferOES = nullptr;
        gl.unmapBufferOES = nullptr;
    }
    // The display stays initialised for the life of the process: EGL hands every caller the same one,
    // and terminating it unloads Mesa's driver under allocations it still holds.
    eglReleaseThread();
}

bool HeadlessGLSurface::resize(int width, int height) {
    // Example: resize(0, 480) is refused and logged, and the surface keeps its current size.
    if (width <= 0 || height <= 0) {
        CCLog("headless GL surface: size %d x %d refused, keeping %d x %d", width, height, m_width, m_height);
        return false;
    }
    makeCurrent();
    std::string error;
    if (!allocateBuffers(width, height, &error)) {
        CCLog("headless GL surface: %s", error.c_str());
        return false;
    }
    return true;
}

void HeadlessGLSurface::makeCurrent() {
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

namespace {

struct FenceFunctions {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

// Resolved once per process with the display of the first caller; later displays get the same
// functions.
const FenceFunctions& fenceFunctions(EGLDisplay display) {
    static const FenceFunctions functions = [display] {
        FenceFunctions f;
        const char* ext = eglQueryString(display, EGL_EXTENSIONS);
        if (ext && std::strstr(ext, "EGL_KHR_fence_sync")) {
            f.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            f.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            f.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        }
        return f;
    }();
    return functions;
}

}  // namespace

void HeadlessGLSurface::waitForFrameInFlight() {
    // m_frameInFlight is set only by present, after it found all three functions, so wait and
    // destroy are non-null here.
    if (!m_frameInFlight)
        return;
    const FenceFunctions& fence = fenceFunctions(m_display);
    // EGL_FOREVER_KHR blocks until the fence signals, and the flush bit makes sure its commands
    // reach the driver first.
    fence.wait(m_display, m_frameInFlight, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    fence.destroy(m_display, m_frameInFlight);
    m_frameInFlight = nullptr;
}

void HeadlessGLSurface::present() {
    // Counted before either path returns, so presentedFrames includes frames finished with
    // glFinish.
    ++m_presented;
    const FenceFunctions& fence = fenceFunctions(m_display);
    if (!fence.create || !fence.wait || !fence.destroy) {
        glFinish();
        return;
    }
    // The fence goes in after the frame's commands, and glFlush then sends them. Waiting on the
    // previous fence lets frame N rasterise while N+1 is computed, with at most one frame
    // outstanding. Example: on the third present, the second frame's fence is awaited and the
    // third's is kept.
    EGLSyncKHR drawn = fence.create(m_display, EGL_SYNC_FENCE_KHR, nullptr);
    if (drawn == EGL_NO_SYNC_KHR) {
        glFinish();
        return;
    }
    glFlush();
    waitForFrameInFlight();
    m_frameInFlight = drawn;
}

bool HeadlessGLSurface::readPixels(std::vector<uint8_t>& rgba) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Example: a 3 x 2 surface gives rows of 12 bytes and a 24-byte buffer.
    const size_t row = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(m_height));
    while (glGetError() != GL_NO_ERROR) {
        // Errors left by earlier calls must not be taken for a failed read.
    }
    // Alignment 1 makes GL pack rows with no padding, matching the row size computed above; the
    // setting stays in place after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // The previous binding is restored before the error check, so a failed read still leaves the
    // engine's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR)
        return false;
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first; copying output row y from GL row height-1-y puts the top
    // row first. With height 2, output row 0 comes from GL row 1.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(m_height - 1 - y) * row], row);
    return true;
}

}  // namespace tessera::host
