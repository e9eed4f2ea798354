/*
 * Opens an SDL window with a GLES 2.0 context and serves it as the engine's drawing surface.
 * create runs init and destroys the partly built surface on failure, so the destructor releases
 * whatever init reached: window, context and subsystems. init also fills the engine's optional OES
 * entry points from the context's extensions, and the destructor clears them again. present can
 * copy the finished frame top-down before swapping, and readPixels hands that copy back.
 */
#include "platform/host/window/SdlGLSurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/render/ccGLFunctions.h"
#include "platform/host/window/SdlLibrary.h"

namespace tessera::host {

// The reason from init gets a prefix; error may be null, and the surface built so far is destroyed
// when the pointer leaves scope.
std::unique_ptr<SdlGLSurface> SdlGLSurface::create(int width, int height, const std::string& title,
                                                   std::string* error) {
    std::unique_ptr<SdlGLSurface> surface(new SdlGLSurface());
    std::string reason;
    if (!surface->init(width, height, title, &reason)) {
        if (error)
            *error = "window GL surface: " + reason;
        return nullptr;
    }
    return surface;
}

bool SdlGLSurface::init(int width, int height, const std::string& title, std::string* error) {
    if (width <= 0 || height <= 0) {
        *error = "size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive";
        return false;
    }
    const SdlFunctions* f = sdl();
    if (!f) {
        *error = "no video: " + SdlLibrary::process().error();
        return false;
    }
    // EGL on X11 as well, so the engine's GLES2 library serves the same kind of context as headless.
    f->SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    f->SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // Hints must be set before the video subsystem starts, or they do not apply to it.
    if (f->InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no video: ") + f->GetError();
        return false;
    }
    // Attributes apply to the window and context made next, so they come before CreateWindow.
    f->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    f->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    f->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    f->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    f->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    f->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    f->GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    f->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    f->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = f->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        *error = std::string("SDL_CreateWindow: ") + f->GetError();
        // m_window is still unset here, so the destructor would not stop the subsystems; this step
        // does it. Failures after m_window is set leave cleanup to the destructor.
        f->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    m_window = window;
    SDL_GLContext context = f->GL_CreateContext(window);
    if (!context) {
        *error = std::string("SDL_GL_CreateContext(GLES 2.0): ") + f->GetError();
        return false;
    }
    m_context = context;
    if (f->GL_MakeCurrent(window, context) != 0) {
        *error = std::string("SDL_GL_MakeCurrent: ") + f->GetError();
        return false;
    }
    // The refresh source paces the frames; a blocking swap would halve the rate under a slow compositor.
    f->GL_SetSwapInterval(0);
    // The drawable size, not the requested window size, becomes the surface size and the viewport.
    f->GL_GetDrawableSize(window, &m_width, &m_height);
    ccGLFunctionTable& gl = ccGLFunctions();
    // Extension names are matched as substrings of the list; a missing extension leaves its entry
    // points null, so callers can tell.
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::strstr(ext, "GL_OES_vertex_array_object")) {
        gl.bindVertexArrayOES =
            reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(f->GL_GetProcAddress("glBindVertexArrayOES"));
        gl.genVertexArraysOES =
            reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(f->GL_GetProcAddress("glGenVertexArraysOES"));
        gl.deleteVertexArraysOES =
            reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(f->GL_GetProcAddress("glDeleteVertexArraysOES"));
    } else {
        gl.bindVertexArrayOES = nullptr;
        gl.genVertexArraysOES = nullptr;
        gl.deleteVertexArraysOES = nullptr;
    }
    if (ext && std::strstr(ext, "GL_OES_mapbuffer")) {
        gl.mapBufferOES = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(f->GL_GetProcAddress("glMapBufferOES"));
        gl.unmapBufferOES =
            reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(f->GL_GetProcAddress("glUnmapBufferOES"));
    } else {
        gl.mapBufferOES = nullptr;
        gl.unmapBufferOES = nullptr;
    }
    glViewport(0, 0, m_width, m_height);
    return true;
}

SdlGLSurface::~SdlGLSurface() {
    // A context is made only in a window, and a window only where the library loaded.
    if (!m_window)
        return;
    const SdlFunctions* f = sdl();
    // The engine's entry points belong to this context, so they are cleared before it is released
    // and deleted.
    if (m_context) {
        ccGLFunctionTable& gl = ccGLFunctions();
        gl.bindVertexArrayOES = nullptr;
        gl.genVertexArraysOES = nullptr;
        gl.deleteVertexArraysOES = nullptr;
        gl.mapBufferOES = nullptr;
        gl.unmapBufferOES = nullptr;
        f->GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr);
        f->GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    f->DestroyWindow(static_cast<SDL_Window*>(m_window));
    f->QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// True only when the drawable comes out at exactly the requested size; m_width and m_height hold
// the size actually got, so a window manager that keeps 800 x 600 when 1024 x 768 is asked gives
// false and 800 x 600.
bool SdlGLSurface::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        CCLog("window GL surface: size %d x %d refused, keeping %d x %d", width, height, m_width, m_height);
        return false;
    }
    const SdlFunctions* f = sdl();
    f->SetWindowSize(static_cast<SDL_Window*>(m_window), width, height);
    f->GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &m_width, &m_height);
    return m_width == width && m_height == height;
}

void SdlGLSurface::makeCurrent() {
    const SdlFunctions* f = sdl();
    f->GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
    // Framebuffer 0 is the window's own, so drawing after this reaches the window even if an
    // offscreen target was left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SdlGLSurface::present() {
    // Capture runs before the swap, while the frame is still in the back buffer. GL returns rows
    // bottom first; copying row height-1-y into row y turns them top first, so with height 3
    // output row 0 is read row 2. Pack alignment 1 keeps each row exactly width*4 bytes.
    if (m_capture) {
        const size_t row = static_cast<size_t>(m_width) * 4;
        std::vector<uint8_t> bottomUp(row * static_cast<size_t>(m_height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        m_lastFrame.resize(bottomUp.size());
        for (int y = 0; y < m_height; ++y)
            std::memcpy(&m_lastFrame[static_cast<size_t>(y) * row],
                        &bottomUp[static_cast<size_t>(m_height - 1 - y) * row], row);
    }
    sdl()->GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    ++m_presented;
}

// False until present has captured a frame; afterwards returns a copy of the last one.
bool SdlGLSurface::readPixels(std::vector<uint8_t>& rgba) {
    if (m_lastFrame.empty())
        return false;
    rgba = m_lastFrame;
    return true;
}

// Returns 60 when the library is missing, the mode cannot be read or its refresh rate is reported
// as 0 or less.
double SdlGLSurface::displayRefreshRate() {
    const SdlFunctions* f = sdl();
    SDL_DisplayMode mode{};
    if (!f || f->GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0)
        return 60.0;
    return mode.refresh_rate;
}

uint32_t SdlGLSurface::windowID() const { return sdl()->GetWindowID(static_cast<SDL_Window*>(m_window)); }

}  // namespace tessera::host
