#pragma once

#include <memory>
#include <string>

#include "platform/host/interfaces/GLSurface.h"

namespace tessera::host {

// A GL surface with no display: EGL's surfaceless platform on Mesa, drawing into a framebuffer object that
// stays bound as the default target. present() hands the frame to the driver and waits for the frame before
// it, as a swap chain of two does: the driver rasterises one frame while the next is computed. Reading the
// pixels waits for every frame. One at a time per process.
class HeadlessGLSurface : public GLSurface {
public:
    // Null, with the reason in `error`, when no context can be made (no EGL, no Mesa driver, no GLES2).
    static std::unique_ptr<HeadlessGLSurface> create(int width, int height, std::string* error);
    ~HeadlessGLSurface() override;

    int pixelWidth() const override { return m_width; }
    int pixelHeight() const override { return m_height; }
    bool resize(int width, int height) override;
    void makeCurrent() override;
    void present() override;
    unsigned int presentedFrames() const override { return m_presented; }
    bool readPixels(std::vector<uint8_t>& rgba) override;

    // The framebuffer object the engine draws into when it binds "the screen".
    unsigned int framebuffer() const { return m_framebuffer; }

private:
    HeadlessGLSurface() = default;
    bool init(int width, int height, std::string* error);
    bool allocateBuffers(int width, int height, std::string* error);
    void waitForFrameInFlight();

    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned int m_framebuffer = 0;
    unsigned int m_colorBuffer = 0;
    unsigned int m_depthBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    unsigned int m_presented = 0;
    void* m_frameInFlight = nullptr;  // the fence of the frame last presented, null without fence syncs
};

}  // namespace tessera::host
