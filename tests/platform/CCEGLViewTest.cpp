/*
 * Tests of the GL view over a headless surface, covering the shared view, a view built on its own
 * surface, and a view built with no surface. They check that frame sizes are passed to the surface
 * and that a refused size leaves the state alone. They also check that swapBuffers counts
 * presented frames only until end(), and that the content scale and keyboard state are kept even
 * without GL.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "platform/CCEGLView.h"
#include "platform/host/headless/HeadlessGLSurface.h"

using namespace tessera;

TEST(CCEGLViewHeadless, SharedViewIsOneHeadlessViewOfTheDefaultSize) {
    CCEGLView& view = CCEGLView::sharedOpenGLView();
    // ASSERT rather than EXPECT, so nothing further runs without a context; the message carries
    // the reason the view gives.
    ASSERT_TRUE(view.isOpenGLReady()) << "no GL context: " << view.getFailureReason();
    // A second call must return the same object.
    EXPECT_EQ(&view, &CCEGLView::sharedOpenGLView());
    EXPECT_EQ(view.getFrameSize().width, CCEGLView::kDefaultFrameWidth);
    EXPECT_EQ(view.getFrameSize().height, CCEGLView::kDefaultFrameHeight);
    EXPECT_EQ(view.getDesignResolutionSize().height, CCEGLView::kDefaultFrameHeight);
    EXPECT_EQ(view.getSurface()->pixelWidth(), CCEGLView::kDefaultFrameWidth);
}

TEST(CCEGLViewHeadless, FrameSizeResizesTheSurfaceAndSwapPresentsUntilEnd) {
    std::string error;
    auto surface = host::HeadlessGLSurface::create(32, 16, &error);
    ASSERT_TRUE(surface) << error;
    CCEGLView view(std::move(surface));
    EXPECT_EQ(view.getFrameSize().width, 32.0f);
    // The resize reaches the surface, and the design resolution follows the frame, here to 48.
    view.setFrameSize(48, 24);
    EXPECT_EQ(view.getSurface()->pixelWidth(), 48);
    EXPECT_EQ(view.getSurface()->pixelHeight(), 24);
    EXPECT_EQ(view.getDesignResolutionSize().width, 48.0f);
    view.setFrameSize(0, 24);  // refused by the surface: nothing changes
    EXPECT_EQ(view.getFrameSize().width, 48.0f);
    // Each swap of a live view counts one presented frame.
    view.swapBuffers();
    view.swapBuffers();
    EXPECT_EQ(view.getSurface()->presentedFrames(), 2u);
    view.end();
    // After end() the view reports itself not ready, and later swaps must not reach the surface.
    EXPECT_FALSE(view.isOpenGLReady());
    view.swapBuffers();
    EXPECT_EQ(view.getSurface()->presentedFrames(), 2u) << "an ended view presents nothing";
}

TEST(CCEGLViewHeadless, ContentScaleAndKeyboardStateAreKept) {
    // A null surface together with a reason gives a view that is not ready but still keeps its
    // other state.
    CCEGLView view(nullptr, "test view without GL");
    EXPECT_FALSE(view.isOpenGLReady());
    EXPECT_EQ(view.getFailureReason(), "test view without GL");
    EXPECT_EQ(view.getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(view.setContentScaleFactor(2.0f));
    // Zero and negative factors are refused, and the earlier value of 2 stays.
    EXPECT_FALSE(view.setContentScaleFactor(0.0f));
    EXPECT_FALSE(view.setContentScaleFactor(-1.0f));
    EXPECT_EQ(view.getContentScaleFactor(), 2.0f);
    view.setIMEKeyboardState(true);
    EXPECT_TRUE(view.isIMEKeyboardOpen());
    view.setFrameSize(10, 20);
    EXPECT_EQ(view.getFrameSize().height, 20.0f) << "without a surface only the sizes change";
    // Swapping with no surface has nothing to count; it only has to return.
    view.swapBuffers();
}
