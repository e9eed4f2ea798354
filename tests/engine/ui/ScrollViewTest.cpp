#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CCLayerColor.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCTouchHandler.h"
#include "engine/ui/CCScrollView.h"
#include "platform/CCDevice.h"
#include "platform/host/interfaces/HostPlatform.h"
#include "tests/engine/ui/MenuFixture.h"
#include "tests/support/RecordingScriptEngine.h"

namespace tessera::test {

using extension::CCScrollView;
using extension::CCScrollViewDelegate;

namespace {

class RecordingDelegate : public CCScrollViewDelegate {
public:
    void scrollViewDidScroll(CCScrollView*) override { calls.push_back("scroll"); }
    void scrollViewDidZoom(CCScrollView*) override { calls.push_back("zoom"); }
    std::vector<std::string> calls;
};

// A vertical 200 x 200 view at (50, 100) of the 320 x 480 scene, over a 200 x 2000 container, on a phone of
// 326 DPI (scale 2) with a GL view scale of 1: a first step must be at least 0.04375 x 326 = 14.26 points.
class ScrollViewTest : public MenuTest {
protected:
    void SetUp() override {
        host::DeviceProfile phone;
        phone.idiom = host::DeviceProfile::Idiom::Phone;
        phone.scale = 2.0f;
        host::HostPlatform::install(host::HostPlatform::createHeadless(phone));
        CCDevice::resetCachedDPI();
        MenuTest::SetUp();
        engine = RecordingScriptEngine::install();
        view = CCScrollView::create(CCSize(200, 200), nullptr);
        view->setPosition(CCPoint(50, 100));
        view->setDirection(extension::kCCScrollViewDirectionVertical);
        view->setContentSize(CCSize(200, 2000));
        scene->addChild(view);
    }
    void TearDown() override {
        MenuTest::TearDown();
        host::HostPlatform::install(nullptr);
        CCDevice::resetCachedDPI();
    }

    // Registers a swallowing script handler and re-registers with the dispatcher.
    void listen(int priority = -10) {
        view->registerScriptTouchHandler(7, false, priority, true);
        view->setTouchEnabled(false);
        view->setTouchEnabled(true);
    }
    std::vector<int> touchEvents() {
        std::vector<int> codes;
        for (const auto& call : engine->callsTo("executeLayerTouchEvent"))
            if (call.object == view)
                codes.push_back(call.code);
        return codes;
    }
    float offsetY() { return view->getContentOffset().y; }
    // Finger 1 down at (150, y), then moved by each step in turn (points, up positive).
    float fingerY = 0;
    void down(float y) {
        fingerY = y;
        driver().begin({at(1, 150, y)});
    }
    void step(float dy) {
        fingerY += dy;
        driver().move({at(1, 150, fingerY)});
    }
    void lift() { driver().end({at(1, 150, fingerY)}); }

    RecordingScriptEngine* engine = nullptr;
    CCScrollView* view = nullptr;
};

}  // namespace

TEST_F(ScrollViewTest, TakesTouchesOnlyWithAScriptHandlerWithItsPriorityAndSwallowFlag) {
    CCTouchDispatcher* dispatcher = m_director->getTouchDispatcher();
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_EQ(dispatcher->findHandler(view), nullptr);
    down(200);
    step(-30);
    step(-30);
    lift();
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_TRUE(touchEvents().empty());

    view->registerScriptTouchHandler(7, false, -10, true);
    // Re-entering the scene registers as well as switching touches off and on.
    view->retain();
    view->removeFromParentAndCleanup(false);
    scene->addChild(view);
    view->release();
    auto* handler = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(view));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -10);
    EXPECT_TRUE(handler->isSwallowsTouches());
    view->setTouchEnabled(false);
    EXPECT_EQ(dispatcher->findHandler(view), nullptr);
    view->setTouchEnabled(true);
    handler = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(view));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -10);

    down(200);
    step(-30);
    step(-30);
    lift();
    EXPECT_FLOAT_EQ(offsetY(), -30);
    EXPECT_EQ(touchEvents(), (std::vector<int>{CCTOUCHBEGAN, CCTOUCHMOVED, CCTOUCHMOVED, CCTOUCHENDED}));
}

TEST_F(ScrollViewTest, ShortFirstStepsAreDroppedOneByOneThenTheDragMovesByFullSteps) {
    listen();
    down(250);
    for (int i = 0; i < 5; ++i)
        step(-14);  // 70 points in all, each step alone too short
    EXPECT_FLOAT_EQ(offsetY(), 0);
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(touchEvents(), std::vector<int>{CCTOUCHBEGAN});

    step(-15);  // accepted, moves nothing
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_FLOAT_EQ(offsetY(), 0);
    step(-20);
    step(-7);  // short steps count once the drag has moved
    EXPECT_FLOAT_EQ(offsetY(), -27);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);  // a vertical view keeps only y
    EXPECT_EQ(touchEvents(), (std::vector<int>{CCTOUCHBEGAN, CCTOUCHMOVED, CCTOUCHMOVED, CCTOUCHMOVED}));

    // A step that leaves the view moves nothing; the content follows again once the finger is back inside.
    step(-78);
    EXPECT_FLOAT_EQ(offsetY(), -27);
    step(100);
    EXPECT_FLOAT_EQ(offsetY(), 73);
}

TEST_F(ScrollViewTest, RefusesTouchesOutsideTheViewAndWhileADragHasMoved) {
    listen();
    driver().begin({at(1, 20, 200)});  // left of the view
    EXPECT_TRUE(touchEvents().empty());
    EXPECT_FALSE(view->isDragging());
    driver().end({at(1, 20, 200)});

    down(250);
    step(-20);
    ASSERT_TRUE(view->isTouchMoved());
    driver().begin({at(2, 100, 150)});
    EXPECT_EQ(touchEvents(), (std::vector<int>{CCTOUCHBEGAN, CCTOUCHMOVED}));
    EXPECT_TRUE(view->isDragging());
    driver().end({at(2, 100, 150)});
    lift();
}

TEST_F(ScrollViewTest, WithoutCoastingTheLiftLeavesTheContentAndSendsEndedAtOnce) {
    listen();
    down(150);
    step(20);
    step(100);  // past the top edge: bounceable, so not clamped
    lift();
    EXPECT_FLOAT_EQ(offsetY(), 100);
    EXPECT_EQ(touchEvents().back(), CCTOUCHENDED);
    EXPECT_FALSE(view->isDragging());
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FLOAT_EQ(offsetY(), 100);

    // Not bounceable: clamped to the offsets' range.
    view->setBounceable(false);
    down(150);
    step(20);
    step(100);
    lift();
    EXPECT_FLOAT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, CoastingFollowsTheSeriesStopsAtTenPointsAndOnlyThenSendsEnded) {
    listen();
    view->setDeaccelerateable(true);
    down(300);
    step(-20);
    step(-40);
    step(-40);
    lift();
    EXPECT_FLOAT_EQ(offsetY(), -80);
    EXPECT_EQ(touchEvents().back(), CCTOUCHMOVED);  // "ended" held back
    frame();                                        // the scheduler starts the coasting's timer
    EXPECT_FLOAT_EQ(offsetY(), -80);

    const std::vector<float> steps = {40, 32, 25.6f, 20.48f, 16.384f, 13.1072f, 10.48576f};
    float expected = -80;
    for (size_t i = 0; i < steps.size(); ++i) {
        frame();
        expected -= steps[i];
        EXPECT_NEAR(offsetY(), expected, 0.01) << "frame " << i + 1;
        if (i + 1 < steps.size()) {
            EXPECT_EQ(touchEvents().back(), CCTOUCHMOVED) << "frame " << i + 1;
        }
    }
    EXPECT_EQ(touchEvents().back(), CCTOUCHENDED);
    auto ended = engine->callsTo("executeLayerTouchEvent").back();
    EXPECT_NE(ended.other, nullptr);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_NEAR(offsetY(), expected, 0.01);
    const std::vector<int> events = touchEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), CCTOUCHENDED), 1);
}

TEST_F(ScrollViewTest, ANewTouchStopsCoastingWithoutTheHeldBackEnded) {
    listen();
    view->setDeaccelerateable(true);
    down(300);
    step(-20);
    step(-40);
    lift();
    EXPECT_NEAR(offsetY(), -40, 0.01);
    frame();
    frame();
    EXPECT_NEAR(offsetY(), -80, 0.01);
    down(300);
    frame();
    const float stopped = offsetY();
    EXPECT_NEAR(stopped, -80, 0.01);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FLOAT_EQ(offsetY(), stopped);
    const std::vector<int> events = touchEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), CCTOUCHENDED), 0);
}

TEST_F(ScrollViewTest, AHorizontalViewIgnoresItsVerticalEdgeWhileCoasting) {
    // The container is as tall as the view, so y stays 0 = max.y = min.y all along.
    view->setDirection(extension::kCCScrollViewDirectionHorizontal);
    view->setContentSize(CCSize(2000, 200));
    view->setBounceable(false);
    view->setContentOffset(CCPoint(-500, 0));
    view->setDeaccelerateable(true);
    listen();
    driver().begin({at(1, 200, 200)});
    driver().move({at(1, 180, 200)});
    driver().move({at(1, 140, 200)});
    driver().end({at(1, 140, 200)});
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -540);
    frame();
    frame();
    frame();
    EXPECT_NEAR(view->getContentOffset().x, -612, 0.01);
    EXPECT_FLOAT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, RelocationPutsASmallContainerAtTheLeftAndTopWithAQuickAnimation) {
    view->setDirection(extension::kCCScrollViewDirectionBoth);
    view->setContentSize(CCSize(100, 50));
    view->setDeaccelerateable(true);
    listen();
    down(200);
    step(-20);
    step(-30);
    lift();
    frame();
    frame();  // the coasting step leaves the bounce limits: stops and relocates animated
    EXPECT_EQ(touchEvents().back(), CCTOUCHENDED);
    EXPECT_NE(view->getContentOffset().y, 150);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_NEAR(view->getContentOffset().x, 0, 0.01);
    EXPECT_NEAR(view->getContentOffset().y, 150, 0.01);
}

TEST_F(ScrollViewTest, ZoomStaysAtOneAndAScaledContainerReturnsAroundTheCentre) {
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    view->setDirection(extension::kCCScrollViewDirectionBoth);
    view->setContainer(CCLayer::create());
    view->setContentSize(CCSize(400, 400));
    view->setZoomScale(2.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);
    delegate.calls.clear();

    view->getContainer()->setScale(2.0f);
    view->setZoomScale(3.0f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    // The view's centre (150, 200) in the world was (50, 50) in the container at scale 2.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 50);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 50);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"zoom", "scroll"}));

    view->setZoomScale(2.0f, true);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, APinchOnAContainerAtScaleOneLeavesTheOffset) {
    view->setDirection(extension::kCCScrollViewDirectionBoth);
    view->setContentOffset(CCPoint(-10, -20));
    listen();
    driver().begin({at(1, 120, 200)});
    driver().begin({at(2, 180, 200)});
    EXPECT_FALSE(view->isDragging());
    driver().move({at(1, 100, 200), at(2, 220, 220)});
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -10);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -20);
    driver().end({at(1, 100, 200), at(2, 220, 220)});
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, TellsTheDelegateOfEveryScrollAndEachFrameOfAnAnimatedOne) {
    RecordingDelegate delegate;
    view->setDelegate(&delegate);
    view->setContentOffset(CCPoint(0, -100));
    EXPECT_EQ(delegate.calls.size(), 1u);
    view->setContentOffset(CCPoint(0, -300), true);
    EXPECT_FLOAT_EQ(offsetY(), -100);
    for (int i = 0; i < 4; ++i)
        frame();  // the first starts the timer
    EXPECT_EQ(delegate.calls.size(), 4u);
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_FLOAT_EQ(offsetY(), -300);
    const size_t afterAnimation = delegate.calls.size();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(delegate.calls.size(), afterAnimation);
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainerAndTheContainerCanBeReplaced) {
    CCNode* container = view->getContainer();
    CCNode* a = CCNode::create();
    a->setAnchorPoint(CCPoint(0.5f, 0.5f));
    CCNode* b = CCNode::create();
    b->setTag(9);
    view->addChild(a);
    view->addChild(b, 3);
    EXPECT_EQ(a->getParent(), container);
    EXPECT_EQ(b->getParent(), container);
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_EQ(b->getTag(), 9);
    EXPECT_FLOAT_EQ(a->getAnchorPoint().x, 0);
    EXPECT_FALSE(a->isIgnoreAnchorPointForPosition());

    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), container);

    CCNode* other = CCNode::create();
    other->setContentSize(CCSize(300, 300));
    view->setContainer(other);
    EXPECT_EQ(view->getContainer(), other);
    EXPECT_EQ(other->getParent(), view);
    EXPECT_EQ(container->getParent(), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(view->getContentSize().width, 300);
    EXPECT_FLOAT_EQ(view->getViewSize().width, 200);
    view->setContainer(other);  // the same container again
    EXPECT_EQ(other->getParent(), view);
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, -100);
}

TEST_F(ScrollViewTest, AContainerRemovedWhileScrollingLeavesTheViewWorking) {
    listen();
    view->setDeaccelerateable(true);
    down(300);
    step(-20);
    step(-40);
    view->getContainer()->removeFromParentAndCleanup(true);
    frame();  // the container would be freed here if the view did not hold it
    step(-40);
    lift();
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(touchEvents().back(), CCTOUCHENDED);
    EXPECT_NEAR(view->getContentOffset().y, -80 - 40 - 32 - 25.6 - 20.48 - 16.384 - 13.1072 - 10.48576, 0.01);
}

TEST_F(ScrollViewTest, TouchesOffOrBecomingVisibleResetTheDrag) {
    listen();
    down(300);
    step(-20);
    ASSERT_TRUE(view->isDragging());
    view->setVisible(false);
    view->setVisible(true);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    lift();
    down(300);
    step(-20);
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, ViewRectFollowsTheAncestorsScaleMirroredOrNot) {
    CCNode* holder = CCNode::create();
    view->retain();
    view->removeFromParentAndCleanup(false);
    holder->addChild(view);
    view->release();
    scene->addChild(holder);
    holder->setScaleX(-0.5f);
    holder->setScaleY(2.0f);
    holder->setPosition(CCPoint(300, 0));
    const CCRect rect = view->getViewRect();
    EXPECT_FLOAT_EQ(rect.origin.x, 300 - 25 - 100);
    EXPECT_FLOAT_EQ(rect.origin.y, 200);
    EXPECT_FLOAT_EQ(rect.size.width, 100);
    EXPECT_FLOAT_EQ(rect.size.height, 400);
}

// Drawing: a view clips its content to its rectangle, inside a parent scissor to the intersection, and
// leaves the scissor as it found it for what draws after it.
TEST_F(ScrollViewTest, ClipsItsContentAndRestoresTheScissorForWhatFollows) {
    const ccColor4B red = {255, 0, 0, 255};
    const ccColor4B green = {0, 255, 0, 255};
    const ccColor4B blue = {0, 0, 255, 255};
    view->addChild(CCLayerColor::create(red, 320, 480));
    view->setContentOffset(CCPoint(-100, -100));

    // A second view, half outside the first, inside its container; green fills all of it.
    CCScrollView* inner = CCScrollView::create(CCSize(100, 100), nullptr);
    inner->addChild(CCLayerColor::create(green, 320, 480));
    inner->setPosition(CCPoint(250, 150));  // in the first view's container: world (200, 150) to (300, 250)
    view->addChild(inner, 1);
    // Drawn after the inner view inside the first: still clipped to the first view.
    CCLayerColor* after = CCLayerColor::create(blue, 30, 400);
    after->setPosition(CCPoint(180, 0));
    view->addChild(after, 2);
    // Drawn after the first view, outside any view: not clipped.
    CCLayerColor* outside = CCLayerColor::create(blue, 20, 20);
    outside->setPosition(CCPoint(0, 0));
    scene->addChild(outside, 5);
    frame();
    saveFrame("scroll_view_clipping");

    auto colourAt = [&](int x, int y) {  // design points, origin bottom left
        std::vector<uint8_t> p = pixelAt(x, 479 - y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> r = {255, 0, 0}, g = {0, 255, 0}, b = {0, 0, 255}, none = {0, 0, 0};
    EXPECT_EQ(colourAt(60, 110), r);
    EXPECT_EQ(colourAt(240, 290), r);
    EXPECT_EQ(colourAt(45, 200), none);   // left of the view
    EXPECT_EQ(colourAt(150, 95), none);   // below
    EXPECT_EQ(colourAt(150, 305), none);  // above
    EXPECT_EQ(colourAt(255, 200), none);  // right
    EXPECT_EQ(colourAt(210, 200), g);     // inner view inside the outer
    EXPECT_EQ(colourAt(240, 160), g);
    EXPECT_EQ(colourAt(260, 200), none);  // inner view's part outside the outer
    EXPECT_EQ(colourAt(210, 260), r);     // above the inner view, inside the outer
    EXPECT_EQ(colourAt(30, 200), none);
    EXPECT_EQ(colourAt(140, 110), b);  // the later sibling, clipped to the outer view
    EXPECT_EQ(colourAt(140, 95), none);
    EXPECT_EQ(colourAt(10, 10), b);  // after the view: no scissor
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
}

}  // namespace tessera::test
