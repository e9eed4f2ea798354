#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/interfaces/GLSurface.h"

namespace tessera::host {

// A window with an OpenGL ES 2.0 context (RGBA8, 16-bit depth), through SDL2 (EGL on X11 and Wayland). The
// window is as many screen pixels as the drawable. present() swaps; with capture on, each frame's pixels
// are kept before the swap so readPixels answers the last presented frame. One at a time per process.
class SdlGLSurface : public GLSurface {
public:
    // Null, with the reason in `error`, when there is no display or no GLES2 context.
    static std::unique_ptr<SdlGLSurface> create(int width, int height, const std::string& title,
                                                std::string* error);
    ~SdlGLSurface() override;

    int pixelWidth() const override { return m_width; }
    int pixelHeight() const override { return m_height; }
    bool resize(int width, int height) override;
    void makeCurrent() override;
    void present() override;
    unsigned int presentedFrames() const override { return m_presented; }
    bool readPixels(std::vector<uint8_t>& rgba) override;

    void setCaptureFrames(bool capture) override { m_capture = capture; }
    // SDL's id of the window, for events.
    uint32_t windowID() const;
    // Refreshes per second of the window's display; 60 when the display does not say.
    static double displayRefreshRate();

private:
    SdlGLSurface() = default;
    bool init(int width, int height, const std::string& title, std::string* error);

    void* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned int m_presented = 0;
    bool m_capture = false;
    std::vector<uint8_t> m_lastFrame;  // rows top first
};

}  // namespace tessera::host
