/*
 * Checks how CCEGLViewProtocol fits a design resolution into the frame under each policy, converts
 * rectangles and touches between points and pixels, and refuses values no GL integer can hold. The
 * fixture from GLViewTestContext provides m_view and m_director over a live GL context, so results
 * are read back from GL state as well as from getters. RecordingTouchDelegate takes the place of
 * the view's touch delegate and turns each delivered set into one sorted text line, making the
 * order of touches inside a set irrelevant.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEGLViewProtocol.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/base/kmGLMatrix.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;

namespace {

// Records every touch set the view hands over: phase, then "slot@x,y" per touch in slot order.
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* touches, CCEvent*) override { record("began", touches); }
    void touchesMoved(CCSet* touches, CCEvent*) override { record("moved", touches); }
    void touchesEnded(CCSet* touches, CCEvent*) override { record("ended", touches); }
    void touchesCancelled(CCSet* touches, CCEvent*) override { record("cancelled", touches); }

    // Each touch becomes "id@x,y" with %g, so whole numbers print without decimals; the strings
    // are sorted because a set is not walked in finger order, and with single-digit ids text order
    // equals id order.
    void record(const char* phase, CCSet* touches) {
        std::vector<std::string> items;
        for (CCObject* object : touches->set) {
            auto* touch = static_cast<CCTouch*>(object);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%d@%g,%g", touch->getID(),
                          static_cast<double>(touch->getLocationInView().x),
                          static_cast<double>(touch->getLocationInView().y));
            items.push_back(buf);
        }
        std::sort(items.begin(), items.end());
        std::string line = phase;
        for (const std::string& item : items)
            line += " " + item;
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

class GLViewProtocolTest : public test::GLViewTest {
protected:
    // Calls the chosen handler with parallel arrays; the count comes from ids, so xs and ys must
    // be at least as long.
    void touch(void (CCEGLViewProtocol::*handler)(int, int[], float[], float[]), std::vector<int> ids,
               std::vector<float> xs, std::vector<float> ys) {
        (m_view->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    // Current GL viewport as x, y, width, height in frame pixels.
    std::vector<GLint> glViewport4() {
        std::vector<GLint> v(4);
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }
    RecordingTouchDelegate m_touches;
};

// One policy scenario: frame and design sizes in, then the expected scales, viewport in frame
// pixels, visible rectangle in design units and director window size.
struct PolicyCase {
    const char* name;
    float frameW, frameH, designW, designH;
    int policy;
    float scaleX, scaleY;
    CCRect viewport;
    CCSize visibleSize;
    CCPoint visibleOrigin;
    CCSize winSize;
};

}  // namespace

TEST_F(GLViewProtocolTest, EveryPolicySetsScaleViewportVisibleRectAndTheDirector) {
    // Height ratio of the show-all cases, 1024 / 960 ≈ 1.0667. Show-all takes the smaller ratio:
    // for a 640-wide design 768 / 640 = 1.2 loses to it, so the viewport is 640 × s ≈ 682.7 wide
    // and centred at (768 − 682.7) / 2 ≈ 42.7.
    const float s = 1024.0f / 960.0f;
    // No-border takes the larger ratio, 1.2: the design is 1152 pixels high, the viewport starts
    // at (1024 − 1152) / 2 = −64, and only 1024 / 1.2 ≈ 853.3 design units show, starting 53.3 up.
    // The fixed policies scale by the fixed side (1 here) and widen the design to the frame along
    // the other side; exact fit and unknown scale each axis on its own.
    const PolicyCase cases[] = {
        {"show-all, same shape",
         768,
         1024,
         720,
         960,
         kResolutionShowAll,
         s,
         s,
         {0, 0, 768, 1024},
         {720, 960},
         {0, 0},
         {720, 960}},
        {"show-all, bars",
         768,
         1024,
         640,
         960,
         kResolutionShowAll,
         s,
         s,
         {(768 - 640 * s) / 2, 0, 640 * s, 1024},
         {640, 960},
         {0, 0},
         {640, 960}},
        {"no-border",
         768,
         1024,
         640,
         960,
         kResolutionNoBorder,
         1.2f,
         1.2f,
         {0, -64, 768, 1152},
         {640, 1024 / 1.2f},
         {0, (960 - 1024 / 1.2f) / 2},
         {640, 960}},
        {"fixed height",
         1136,
         640,
         960,
         640,
         kResolutionFixedHeight,
         1,
         1,
         {0, 0, 1136, 640},
         {1136, 640},
         {0, 0},
         {1136, 640}},
        {"fixed width",
         640,
         1136,
         640,
         960,
         kResolutionFixedWidth,
         1,
         1,
         {0, 0, 640, 1136},
         {640, 1136},
         {0, 0},
         {640, 1136}},
        {"exact fit",
         768,
         1024,
         640,
         960,
         kResolutionExactFit,
         1.2f,
         s,
         {0, 0, 768, 1024},
         {640, 960},
         {0, 0},
         {640, 960}},
        {"unknown stretches",
         768,
         1024,
         640,
         960,
         kResolutionUnKnown,
         1.2f,
         s,
         {0, 0, 768, 1024},
         {640, 960},
         {0, 0},
         {640, 960}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame must be set first, as the policy is computed from it.
        m_view->setFrameSize(c.frameW, c.frameH);
        // Upset the GL defaults so their re-application shows.
        glDisable(GL_DEPTH_TEST);
        ccGLBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(1, 1, 1, 1);
        m_view->setDesignResolutionSize(c.designW, c.designH, c.policy);
        EXPECT_FLOAT_EQ(m_view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(m_view->getScaleY(), c.scaleY);
        const CCRect& vp = m_view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
        EXPECT_NEAR(m_view->getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(m_view->getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(m_view->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(m_view->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        EXPECT_EQ(m_view->getResolutionPolicy(), c.policy);
        // The director's window takes the design size after a fixed policy adjusts it, e.g. 1136 ×
        // 640 for fixed height.
        EXPECT_EQ(m_director->getWinSize().width, c.winSize.width);
        EXPECT_EQ(m_director->getWinSize().height, c.winSize.height);
        EXPECT_NEAR(m_director->getVisibleSize().height, c.visibleSize.height, 1e-3);
        // The GL viewport is the design area in frame pixels, truncated.
        std::vector<GLint> glvp = glViewport4();
        // One pixel of tolerance because GL holds truncated integers, e.g. 42.7 becomes 42.
        EXPECT_NEAR(glvp[0], c.viewport.origin.x, 1.0);
        EXPECT_NEAR(glvp[1], c.viewport.origin.y, 1.0);
        EXPECT_NEAR(glvp[2], c.viewport.size.width, 1.0);
        EXPECT_NEAR(glvp[3], c.viewport.size.height, 1.0);
        // Setting the design re-applies the defaults upset above: depth test and blending on,
        // clear colour back to black, of which only red is checked.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[0], 0.0f);
        // The 3D projection looks at the middle of the new window.
        kmMat4 mv;
        kmGLGetMatrix(KM_GL_MODELVIEW, &mv);
        // Elements 12 and 13 of the column-major matrix are the translation.
        EXPECT_NEAR(mv.mat[12], -c.winSize.width / 2, 1e-2);
        EXPECT_NEAR(mv.mat[13], -c.winSize.height / 2, 1e-2);
    }
}

// A zero width or height leaves the whole previous setting in place, policy included.
TEST_F(GLViewProtocolTest, ZeroDesignSizeChangesNothingAndFrameSizeResetsTheDesign) {
    m_view->setFrameSize(768, 1024);
    m_view->setDesignResolutionSize(640, 960, kResolutionShowAll);
    m_view->setDesignResolutionSize(0, 480, kResolutionNoBorder);
    m_view->setDesignResolutionSize(320, 0, kResolutionNoBorder);
    EXPECT_EQ(m_view->getResolutionPolicy(), kResolutionShowAll);
    EXPECT_EQ(m_view->getDesignResolutionSize().width, 640.0f);
    // A new frame size resets the design size to match it and resizes the surface.
    m_view->setFrameSize(100, 50);
    EXPECT_EQ(m_view->getFrameSize().width, 100.0f);
    EXPECT_EQ(m_view->getDesignResolutionSize().width, 100.0f);
    EXPECT_EQ(m_view->getDesignResolutionSize().height, 50.0f);
    EXPECT_EQ(m_view->getSurface()->pixelWidth(), 100);
}

TEST_F(GLViewProtocolTest, ViewportAndScissorInPointsConvertToPixelsAndBack) {
    m_view->setFrameSize(768, 1024);
    m_view->setDesignResolutionSize(640, 960, kResolutionNoBorder);  // scale 1.2, viewport y -64
    m_view->setViewPortInPoints(10.5f, 20, 100, 50);
    // Pixel = point × 1.2 + viewport origin, truncated: x 10.5 × 1.2 = 12.6 → 12, y 20 × 1.2 − 64
    // = −40, size 120 × 60.
    EXPECT_EQ(glViewport4(), (std::vector<GLint>{12, -40, 120, 60}));
    EXPECT_FALSE(m_view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    // The result follows the GL flag set directly, with no call on the view.
    EXPECT_TRUE(m_view->isScissorEnabled());
    m_view->setScissorInPoints(10, 100, 50, 25);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // 10 × 1.2 = 12, 100 × 1.2 − 64 = 56, size 60 × 30.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{12, 56, 60, 30}));
    // Converted back from the GL box: 12 / 1.2 = 10 and (56 + 64) / 1.2 = 100.
    CCRect back = m_view->getScissorRect();
    EXPECT_NEAR(back.origin.x, 10, 1e-4);
    EXPECT_NEAR(back.origin.y, 100, 1e-4);
    EXPECT_NEAR(back.size.width, 50, 1e-4);
    EXPECT_NEAR(back.size.height, 25, 1e-4);
    // Leaves the scissor test off, as a fresh GL context has it.
    glDisable(GL_SCISSOR_TEST);
}

// Rectangles and design sizes whose pixels no GL integer holds are turned away whole: GL keeps its boxes, the
// view keeps its scale. Rectangles near the edge of the range still go through.
TEST_F(GLViewProtocolTest, RectanglesAndDesignSizesPastGLsIntegersAreRefusedAndTheOldOnesKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    m_view->setFrameSize(768, 1024);
    m_view->setDesignResolutionSize(640, 960, kResolutionNoBorder);  // scale 1.2, viewport y -64
    m_view->setViewPortInPoints(10.5f, 20, 100, 50);
    m_view->setScissorInPoints(10, 100, 50, 25);
    // The boxes set just above, which every refused call must leave untouched.
    const std::vector<GLint> viewport{12, -40, 120, 60};
    const std::vector<GLint> scissor{12, 56, 60, 30};
    struct Rect {
        float x, y, w, h;
    };
    // Each case fails in pixels: NaN, −infinity, 1e30 × 1.2, −2e9 × 1.2 = −2.4e9 and 1.8e9 × 1.2 =
    // 2.16e9 all lie outside the 32-bit GL integer range.
    for (const Rect& r : {Rect{nan, 0, 1, 1}, Rect{0, -inf, 1, 1}, Rect{0, 0, 1e30f, 1}, Rect{0, 0, 1, -2e9f},
                          Rect{1.8e9f, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << r.x << ", " << r.y << ", " << r.w << " x " << r.h);
        // The view reports a refusal on stdout; capturing it lets the test check both messages.
        testing::internal::CaptureStdout();
        m_view->setViewPortInPoints(r.x, r.y, r.w, r.h);
        m_view->setScissorInPoints(r.x, r.y, r.w, r.h);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("CCEGLView::setViewPortInPoints: refused"), std::string::npos) << log;
        EXPECT_NE(log.find("CCEGLView::setScissorInPoints: refused"), std::string::npos) << log;
        EXPECT_EQ(glViewport4(), viewport);
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), scissor);
    }
    // −1.7e9 × 1.2 = −2.04e9 and the same width still fit, so this scissor is accepted; a float
    // near 2e9 moves in steps of 128, hence the tolerance of 256.
    m_view->setScissorInPoints(-1.7e9f, 0, 1.7e9f, 1);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_NEAR(box[0], -2.04e9, 256);
    EXPECT_NEAR(box[2], 2.04e9, 256);

    // A tiny height at a fixed height makes the viewport vast; a vast width stretched to fit, the window.
    struct Design {
        float width, height;
        int policy;
    };
    for (const Design& d :
         {Design{nan, 960, kResolutionShowAll}, Design{640, inf, kResolutionShowAll},
          Design{640, 1e-30f, kResolutionFixedHeight}, Design{1e30f, 960, kResolutionExactFit}}) {
        SCOPED_TRACE(testing::Message() << d.width << " x " << d.height);
        testing::internal::CaptureStdout();
        m_view->setDesignResolutionSize(d.width, d.height, d.policy);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("CCEGLView::setDesignResolutionSize: refused"), std::string::npos) << log;
        // The no-border setup from above survives every refused design: scale 1.2, its policy, a
        // 960-high window and the same viewport.
        EXPECT_FLOAT_EQ(m_view->getScaleX(), 1.2f);
        EXPECT_EQ(m_view->getResolutionPolicy(), kResolutionNoBorder);
        EXPECT_EQ(m_director->getWinSize().height, 960);
        EXPECT_EQ(glViewport4(), viewport);
    }
}

TEST_F(GLViewProtocolTest, ViewNameKeepsAtMost49Characters) {
    // Null and empty names are ignored, so "first" stays.
    m_view->setViewName("first");
    m_view->setViewName(nullptr);
    m_view->setViewName("");
    EXPECT_STREQ(m_view->getViewName(), "first");
    std::string longName(60, 'x');
    m_view->setViewName(longName.c_str());
    // A 60-character name is cut to its first 49.
    EXPECT_EQ(std::string(m_view->getViewName()), std::string(49, 'x'));
}

TEST_F(GLViewProtocolTest, TouchesMapToDesignUnitsInFiveSlots) {
    m_view->setFrameSize(768, 1024);
    m_view->setDesignResolutionSize(640, 960, kResolutionNoBorder);  // scale 1.2, viewport (0, -64)
    m_view->setTouchDelegate(&m_touches);
    // Touch point = (pixel − viewport origin) / 1.2: x 12 → 10, y 56 + 64 = 120 → 100, and y −64 →
    // 0. Ids 100 to 104 fill slots 0 to 4; 105 finds no free slot.
    touch(&CCEGLViewProtocol::handleTouchesBegin, {100, 101, 102, 103, 104, 105}, {0, 12, 24, 36, 48, 60},
          {-64, 56, 56, 56, 56, 56});
    ASSERT_EQ(m_touches.calls, std::vector<std::string>{"began 0@0,0 1@10,100 2@20,100 3@30,100 4@40,100"})
        << "the sixth finger gets no touch";
    m_touches.calls.clear();
    touch(&CCEGLViewProtocol::handleTouchesBegin, {101}, {0}, {0});
    EXPECT_EQ(m_touches.calls, std::vector<std::string>{}) << "a began for an id already down is ignored";
    // Id 105 never got a slot and is skipped; 102 moves to 120 / 1.2 = 100, (176 + 64) / 1.2 =
    // 200.
    touch(&CCEGLViewProtocol::handleTouchesMove, {105, 102}, {600, 120}, {600, 176});
    // Ending only an unknown id still calls the delegate, with an empty set.
    touch(&CCEGLViewProtocol::handleTouchesEnd, {105}, {0}, {0});
    // 999 is skipped; ending 102 and 103 frees slots 2 and 3.
    touch(&CCEGLViewProtocol::handleTouchesEnd, {102, 999, 103}, {120, 0, 36}, {176, 0, 56});
    EXPECT_EQ(m_touches.calls,
              (std::vector<std::string>{"moved 2@100,200", "ended", "ended 2@100,200 3@30,100"}))
        << "unknown ids are skipped; an end always reaches the delegate";
    m_touches.calls.clear();
    // The new ids take the freed slots 2 and 3: x 120 / 1.2 = 100, 240 / 1.2 = 200, and y −64 maps
    // to 0.
    touch(&CCEGLViewProtocol::handleTouchesBegin, {200, 201}, {120, 240}, {-64, -64});
    EXPECT_EQ(m_touches.calls, std::vector<std::string>{"began 2@100,0 3@200,0"})
        << "freed slots are reused, lowest first";
    // All five held ids are cancelled at frame point (0, −64), which is design (0, 0); back() is
    // this call, since the list was cleared before the previous began.
    touch(&CCEGLViewProtocol::handleTouchesCancel, {100, 101, 104, 200, 201}, {0, 0, 0, 0, 0},
          {-64, -64, -64, -64, -64});
    EXPECT_EQ(m_touches.calls.back(), "cancelled 0@0,0 1@0,0 2@0,0 3@0,0 4@0,0");
}
