#pragma once

#include <memory>
#include <string>

#include "engine/CCEGLViewProtocol.h"
#include "platform/host/interfaces/GLSurface.h"

namespace tessera {

// The engine's GL view. On the device it works through the shared platform view (EAGLView): presenting,
// the keyboard, re-layout and the end of the frame driver go there. Without a platform view (engine tests)
// it draws into a host GL surface of its own. Frame sizes are in pixels. Main thread only.
class CCEGLView : public CCEGLViewProtocol {
public:
    // Frame size of the shared view when nothing else is asked for (a portrait phone screen in pixels).
    static constexpr int kDefaultFrameWidth = 640;
    static constexpr int kDefaultFrameHeight = 960;

    // The one view of the program, built on first use and kept until the program ends: on the shared
    // platform view when one exists, else with a headless surface of the default size. When no GL context can
    // be made the view exists without a surface, isOpenGLReady() is false and the reason is logged and kept
    // in getFailureReason().
    static CCEGLView& sharedOpenGLView();

    // On the shared platform view, which must exist: frame and design size become its size in pixels.
    CCEGLView();

    // Takes the surface (null for a view without GL); frame and design size become the surface's size.
    explicit CCEGLView(std::unique_ptr<host::GLSurface> surface, std::string failureReason = {});
    ~CCEGLView() override;

    // On the platform view: stops the frame driver and takes the view off the screen (it stays the shared
    // view). On an own surface: later swaps are ignored and isOpenGLReady() is false; the surface is kept.
    void end() override;
    // On the platform view: true while a shared platform view exists.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Open makes the platform view take keyboard text (the keyboard shows), closed gives it up.
    void setIMEKeyboardState(bool open) override;
    // On an own surface: resizes it to (width, height) pixels first. Then sets frame and design size.
    void setFrameSize(float width, float height) override;

    // Pixels per point of the screen: both scale factors become it and the platform view is laid out again
    // before the next frame. Values that are not positive are refused (false).
    bool setContentScaleFactor(float contentScaleFactor);
    float getContentScaleFactor() const { return m_fContentScaleFactor; }

    bool isIMEKeyboardOpen() const { return m_bIMEKeyboardOpen; }
    // The drawable: the platform view's, or the view's own.
    host::GLSurface* getSurface() const;
    bool isOnPlatformView() const { return m_bOnPlatformView; }
    const std::string& getFailureReason() const { return m_failureReason; }

private:
    std::unique_ptr<host::GLSurface> m_surface;
    std::string m_failureReason;
    bool m_bEnded = false;
    bool m_bOnPlatformView = false;
    bool m_bIMEKeyboardOpen = false;
    float m_fContentScaleFactor = 1.0f;
};

}  // namespace tessera
