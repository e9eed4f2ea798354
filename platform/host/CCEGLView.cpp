/*
 * Implements the platform GL view on a host GL surface. The shared instance is built lazily with a
 * headless surface of the default size, and keeps the reason when that surface fails. Frame sizes
 * go through the surface first and then into CCEGLViewProtocol. end() and isOpenGLReady() together
 * decide whether swapBuffers presents.
 */
#include "platform/host/CCEGLView.h"

#include "engine/CCLog.h"
#include "platform/host/HeadlessGLSurface.h"

namespace tessera {

CCEGLView& CCEGLView::sharedOpenGLView() {
    // Being a function-local static, the lambda runs on the first call only, and later calls
    // return the same view.
    static CCEGLView* view = [] {
        std::string error;
        std::unique_ptr<host::GLSurface> surface =
            host::HeadlessGLSurface::create(kDefaultFrameWidth, kDefaultFrameHeight, &error);
        if (!surface)
            CCLog("CCEGLView: no GL surface: %s", error.c_str());
        // Kept for the whole program, as the platform view is: never destroyed.
        return new CCEGLView(std::move(surface), error);
    }();
    return *view;
}

CCEGLView::CCEGLView(std::unique_ptr<host::GLSurface> surface, std::string failureReason)
    : m_surface(std::move(surface)), m_failureReason(std::move(failureReason)) {
    // Without a surface the base frame size is left at its default.
    if (m_surface)
        CCEGLViewProtocol::setFrameSize(static_cast<float>(m_surface->pixelWidth()),
                                        static_cast<float>(m_surface->pixelHeight()));
}

CCEGLView::~CCEGLView() = default;

void CCEGLView::end() { m_bEnded = true; }

bool CCEGLView::isOpenGLReady() { return m_surface != nullptr && !m_bEnded; }

void CCEGLView::swapBuffers() {
    if (isOpenGLReady())
        m_surface->present();
}

void CCEGLView::setIMEKeyboardState(bool open) { m_bIMEKeyboardOpen = open; }

void CCEGLView::setFrameSize(float width, float height) {
    // A failed resize returns early and leaves frame and design size unchanged; a view with no
    // surface sets only the base sizes.
    if (m_surface && !m_surface->resize(static_cast<int>(width), static_cast<int>(height)))
        return;
    CCEGLViewProtocol::setFrameSize(width, height);
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor) {
    // The negated test also refuses NaN, which fails every comparison.
    if (!(contentScaleFactor > 0.0f)) {
        CCLog("CCEGLView: content scale %g refused", static_cast<double>(contentScaleFactor));
        return false;
    }
    m_fContentScaleFactor = contentScaleFactor;
    return true;
}

}  // namespace tessera
