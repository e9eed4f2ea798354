/*
 * Runs CCProgressTo and CCProgressFromTo on progress timers through the director's action manager,
 * advancing the clock with the GLViewTest fixture's frame() and checking the timer percentage
 * after each frame. SetUp starts a scene so that timers added later belong to a running scene.
 * newTimer wraps an 8x8 white texture in a sprite and a timer, then adds it to that scene. Table
 * cases give a start percentage, an action factory, the value after the time-zero frame, and then
 * frame lengths with their expected percentages. Separate tests check which actions reverse and
 * how a node that is not a timer is handled.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCActionProgressTimer.h"
#include "engine/actions/CCRepeat.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Progress actions run by the director on timers in a running scene, one stepped-clock frame at a time.
class ProgressActionTest : public GLViewTest {
protected:
    void SetUp() override {
        GLViewTest::SetUp();
        m_scene = CCScene::create();
        m_director->runWithScene(m_scene);
        // One frame before any test runs lets runWithScene take effect, so timers are added to a
        // scene that is already running.
        frame();
    }

    CCProgressTimer* newTimer(float percentage) {
        // 8*8 pixels at 4 bytes each, the size RGBA8888 needs; every byte at 255 gives opaque
        // white.
        std::vector<unsigned char> white(8 * 8 * 4, 255);
        auto* texture = new CCTexture2D();
        // EXPECT rather than ASSERT records a failed upload and still lets the case go on. The
        // texture is autoreleased only after init, so the pool owns it from then on.
        EXPECT_TRUE(
            texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8)));
        texture->autorelease();
        CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(texture));
        timer->setPercentage(percentage);
        m_scene->addChild(timer);
        return timer;
    }

    // The number of actions the manager still holds for the node. 0 means the action has finished
    // and been removed.
    unsigned int runningOn(CCNode* node) {
        return m_director->getActionManager()->numberOfRunningActionsInTarget(node);
    }

    CCScene* m_scene = nullptr;
};

struct ProgressCase {
    const char* name;
    float start;
    std::function<CCFiniteTimeAction*()> make;
    // The percentage after the first step (time 0), then after each further frame of the given length.
    float first;
    // Each pair is a frame length in seconds and the percentage expected after that frame.
    std::vector<std::pair<double, float>> frames;
};

TEST_F(ProgressActionTest, DrivesTheTimerPercentageFrameByFrame) {
    // Worked values: going to 100 from 30 over 1 s gives 30 + 0.5*70 = 65 at 0.5 s. Going to 0
    // from 40 over 2 s gives 40 - 0.25*40 = 30 at 0.5 s. From 0 to 200 passes 50 at 0.25 s and is
    // then held at 100. In the repeat, 1.25 s is 0.25 s into the second run, and that run restarts
    // from 0, giving 25.
    const ProgressCase cases[] = {
        {"to 100 on a full timer runs from empty",
         100,
         [] { return CCProgressTo::create(1, 100); },
         0,
         {{0.5, 50}, {0.5, 100}}},
        {"to 100 from 30", 30, [] { return CCProgressTo::create(1, 100); }, 30, {{0.5, 65}, {0.5, 100}}},
        {"to 0 from 40", 40, [] { return CCProgressTo::create(2, 0); }, 40, {{0.5, 30}, {1.5, 0}}},
        {"from 0 to 200 is held at 100 by the timer",
         70,
         [] { return CCProgressFromTo::create(1, 0, 200); },
         0,
         {{0.25, 50}, {0.25, 100}, {0.25, 100}, {0.25, 100}}},
        {"from-to reversed runs back",
         0,
         [] { return CCProgressFromTo::create(2, 10, 90)->reverse(); },
         90,
         {{1, 50}, {1, 10}}},
        {"a from-to copy keeps both ends",
         50,
         [] {
             // copy() returns a wider type, hence the cast. autorelease hands the copy to the
             // pool, as create() does.
             return static_cast<CCFiniteTimeAction*>(
                 CCProgressFromTo::create(1, 20, 40)->copy()->autorelease());
         },
         20,
         {{0.5, 30}, {0.5, 40}}},
        {"a progress-to copy keeps its end and reads its start",
         20,
         [] { return static_cast<CCFiniteTimeAction*>(CCProgressTo::create(4, 80)->copy()->autorelease()); },
         20,
         {{2, 50}, {2, 80}}},
        {"a progress-to to 100 repeated runs from empty every time",
         100,
         [] { return CCRepeat::create(CCProgressTo::create(1, 100), 2); },
         0,
         {{0.5, 50}, {0.75, 25}, {0.25, 50}, {0.5, 100}}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCProgressTimer* timer = newTimer(c.start);
        CCFiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        timer->runAction(action);
        // EXPECT_FLOAT_EQ allows a difference of a few units in the last place, not an arbitrary
        // tolerance.
        frame(0);  // the first step applies time 0
        EXPECT_FLOAT_EQ(timer->getPercentage(), c.first);
        double elapsed = 0;
        for (const auto& [dt, percent] : c.frames) {
            frame(dt);
            elapsed += dt;
            EXPECT_FLOAT_EQ(timer->getPercentage(), percent) << "after " << elapsed << " s";
        }
        // By the last listed frame every action has run its full duration, so the manager must
        // have removed it.
        EXPECT_EQ(runningOn(timer), 0u) << "still running after its duration";
    }
}

TEST_F(ProgressActionTest, OnlyFromToHasAReverse) {
    EXPECT_EQ(CCProgressTo::create(1, 50)->reverse(), nullptr);
    auto* back = dynamic_cast<CCProgressFromTo*>(CCProgressFromTo::create(3, 1, 2)->reverse());
    ASSERT_NE(back, nullptr);
    // The reverse keeps the original 3 s duration.
    EXPECT_FLOAT_EQ(back->getDuration(), 3);
}

// A node that is not a progress timer is refused with a log line at start; the action runs its duration
// without touching the node, so a sequence around it keeps its timing.
TEST_F(ProgressActionTest, ANodeThatIsNotATimerIsRefusedWithALogLine) {
    struct Refusal {
        const char* name;
        std::function<CCFiniteTimeAction*()> make;
    };
    const Refusal refusals[] = {
        {"CCProgressTo", [] { return CCProgressTo::create(1, 100); }},
        {"CCProgressFromTo", [] { return CCProgressFromTo::create(1, 0, 100); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        CCNodeRGBA* node = CCNodeRGBA::create();
        node->setPosition(CCPoint(1, 2));
        // Position and opacity are set to known values so that any write by the refused action
        // would show.
        node->setOpacity(77);
        m_scene->addChild(node);
        ::testing::internal::CaptureStdout();
        node->runAction(r.make());
        frame(0);
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string(r.name) + "::startWithTarget: the target is not a CCProgressTimer"),
                  std::string::npos)
            << log;
        frame(0.5);
        // 0.5 s into a 1 s action it is still running, even though it does nothing.
        EXPECT_EQ(runningOn(node), 1u);
        frame(0.6);
        // At 1.1 s the full duration has passed and the action is gone.
        EXPECT_EQ(runningOn(node), 0u);
        EXPECT_FLOAT_EQ(node->getPositionX(), 1);
        EXPECT_FLOAT_EQ(node->getPositionY(), 2);
        EXPECT_EQ(node->getOpacity(), 77);
    }
}

}  // namespace
