#pragma once

#include <cstdint>
#include <vector>

namespace tessera::host {

// The drawable a GL view draws into and presents: one OpenGL ES 2.0 context, RGBA8 colour and a 16-bit
// depth buffer, current on the calling (main) thread. The headless surface renders off screen; a window
// surface would present to the screen. Sizes are in pixels.
class GLSurface {
public:
    virtual ~GLSurface() = default;

    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Gives the drawable a new size; the contents are undefined afterwards. False when it cannot.
    virtual bool resize(int width, int height) = 0;
    virtual void makeCurrent() = 0;
    // Ends the frame just drawn.
    virtual void present() = 0;
    // Frames presented since creation.
    virtual unsigned int presentedFrames() const = 0;
    // The drawable's pixels as RGBA bytes, rows from the top of the picture down. False when unreadable.
    virtual bool readPixels(std::vector<uint8_t>& rgba) = 0;
    // Keeps each frame's pixels so readPixels answers the last presented one. A window costs a read-back per
    // frame for it; an off-screen drawable keeps its pixels anyway.
    virtual void setCaptureFrames(bool capture) {}
};

}  // namespace tessera::host
