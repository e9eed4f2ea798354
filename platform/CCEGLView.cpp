/*
 * Chooses where the engine draws. The shared view wraps the platform EAGLView when one exists at
 * first use; otherwise it owns a headless GL surface. Each operation branches on
 * m_bOnPlatformView: it either forwards presents, keyboard focus and layout to the platform view,
 * or acts on the view's own surface and its ended flag. Frame-size and content-scale changes are
 * checked against the shared configuration before anything is changed.
 */
#include "platform/CCEGLView.h"

#include "engine/CCConfiguration.h"
#include "engine/base/CCLog.h"
#include "platform/CCDirectorCaller.h"
#include "platform/EAGLView.h"
#include "platform/host/headless/HeadlessGLSurface.h"

namespace tessera {

CCEGLView& CCEGLView::sharedOpenGLView() {
    // The lambda runs once, on the first call. Later calls return the same view even if a platform
    // view appears afterwards.
    static CCEGLView* view = []() -> CCEGLView* {
        if (EAGLView::sharedEGLView())
            return new CCEGLView();
        std::string error;
        std::unique_ptr<host::GLSurface> surface =
            host::HeadlessGLSurface::create(kDefaultFrameWidth, kDefaultFrameHeight, &error);
        // A failed surface still yields a view without GL, so callers get an object and can read
        // the reason from it.
        if (!surface)
            CCLog("CCEGLView: no GL surface: %s", error.c_str());
        // Kept for the whole program, as the platform view is: never destroyed.
        return new CCEGLView(std::move(surface), error);
    }();
    return *view;
}

CCEGLView::CCEGLView(std::unique_ptr<host::GLSurface> surface, std::string failureReason)
    : m_surface(std::move(surface)), m_failureReason(std::move(failureReason)) {
    // Without a surface, no frame size is set here.
    if (m_surface)
        CCEGLViewProtocol::setFrameSize(static_cast<float>(m_surface->pixelWidth()),
                                        static_cast<float>(m_surface->pixelHeight()));
}

// The view is marked as on the platform view even when none exists yet. The methods then look up
// the shared platform view at each call rather than keeping one.
CCEGLView::CCEGLView() : m_bOnPlatformView(true) {
    EAGLView* platformView = EAGLView::sharedEGLView();
    if (!platformView) {
        m_failureReason = "no platform view";
        CCLog("CCEGLView: made before the platform view; it has nothing to draw into");
        return;
    }
    CCEGLViewProtocol::setFrameSize(static_cast<float>(platformView->getWidth()),
                                    static_cast<float>(platformView->getHeight()));
}

CCEGLView::~CCEGLView() = default;

host::GLSurface* CCEGLView::getSurface() const {
    if (!m_bOnPlatformView)
        return m_surface.get();
    EAGLView* platformView = EAGLView::sharedEGLView();
    return platformView ? platformView->surface() : nullptr;
}

void CCEGLView::end() {
    if (!m_bOnPlatformView) {
        m_bEnded = true;
        return;
    }
    // The driver is destroyed first so that no frame runs against a view that has left the window.
    // Removing the view is what AppController::gameEnded detects.
    CCDirectorCaller::destroy();
    if (EAGLView* platformView = EAGLView::sharedEGLView())
        platformView->removeFromSuperview();
}

bool CCEGLView::isOpenGLReady() {
    if (m_bOnPlatformView)
        return EAGLView::sharedEGLView() != nullptr;
    return m_surface != nullptr && !m_bEnded;
}

void CCEGLView::swapBuffers() {
    if (m_bOnPlatformView) {
        if (EAGLView* platformView = EAGLView::sharedEGLView())
            platformView->swapBuffers();
        return;
    }
    if (isOpenGLReady())
        m_surface->present();
}

void CCEGLView::setIMEKeyboardState(bool open) {
    // The state is recorded even when there is no platform view to focus.
    m_bIMEKeyboardOpen = open;
    EAGLView* platformView = m_bOnPlatformView ? EAGLView::sharedEGLView() : nullptr;
    if (!platformView)
        return;
    if (open)
        platformView->becomeFirstResponder();
    else
        platformView->resignFirstResponder();
}

void CCEGLView::setFrameSize(float width, float height) {
    // Checked before the surface is resized to it.
    if (CCConfiguration::sharedConfiguration()->refusesWindowInPixels("CCEGLView::setFrameSize", width,
                                                                      height))
        return;
    // A refused resize leaves the frame and design size as they were.
    if (!m_bOnPlatformView && m_surface &&
        !m_surface->resize(static_cast<int>(width), static_cast<int>(height)))
        return;
    CCEGLViewProtocol::setFrameSize(width, height);
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor) {
    // The negated test also refuses NaN.
    if (!(contentScaleFactor > 0.0f)) {
        CCLog("CCEGLView: content scale %g refused", static_cast<double>(contentScaleFactor));
        return false;
    }
    const CCSize& design = getDesignResolutionSize();
    // Example: a 480×320 design at scale 2 is checked as a 960×640 window.
    if (CCConfiguration::sharedConfiguration()->refusesWindowInPixels(
            "CCEGLView::setContentScaleFactor", static_cast<double>(design.width) * contentScaleFactor,
            static_cast<double>(design.height) * contentScaleFactor))
        return false;
    m_fContentScaleFactor = contentScaleFactor;
    m_fScaleX = m_fScaleY = contentScaleFactor;
    if (m_bOnPlatformView)
        if (EAGLView* platformView = EAGLView::sharedEGLView())
            platformView->setNeedsLayout();
    return true;
}

}  // namespace tessera
