#pragma once

#include <memory>
#include <string>

#include "engine/CCEGLViewProtocol.h"
#include "platform/host/GLSurface.h"

namespace tessera {

// The platform GL view over a host GL surface. The shared view is headless (EGL on Mesa, no display);
// a windowed surface can be handed to the same class. Frame sizes are in pixels. Main thread only.
class CCEGLView : public CCEGLViewProtocol {
public:
    // Frame size of the shared view when nothing else is asked for (a portrait phone screen in pixels).
    static constexpr int kDefaultFrameWidth = 640;
    static constexpr int kDefaultFrameHeight = 960;

    // The one view of the program, built on first use with a headless surface of the default size and
    // kept until the program ends. When no GL context can be made the view exists without a surface,
    // isOpenGLReady() is false and the reason is logged and kept in getFailureReason().
    static CCEGLView& sharedOpenGLView();

    // Takes the surface (null for a view without GL); frame and design size become the surface's size.
    explicit CCEGLView(std::unique_ptr<host::GLSurface> surface, std::string failureReason = {});
    ~CCEGLView() override;

    // Stops presenting: later swaps are ignored and isOpenGLReady() is false. The surface is kept.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Records whether the on-screen keyboard is wanted (no keyboard in a headless view).
    void setIMEKeyboardState(bool open) override;
    // Resizes the surface to (width, height) pixels, then sets frame and design size.
    void setFrameSize(float width, float height) override;

    // Pixels per point of the screen; values that are not positive are refused (false).
    bool setContentScaleFactor(float contentScaleFactor);
    float getContentScaleFactor() const { return m_fContentScaleFactor; }

    bool isIMEKeyboardOpen() const { return m_bIMEKeyboardOpen; }
    host::GLSurface* getSurface() const { return m_surface.get(); }
    const std::string& getFailureReason() const { return m_failureReason; }

private:
    std::unique_ptr<host::GLSurface> m_surface;
    std::string m_failureReason;
    bool m_bEnded = false;
    bool m_bIMEKeyboardOpen = false;
    float m_fContentScaleFactor = 1.0f;
};

}  // namespace tessera
