/*
 * Tests two wrapping actions on probe nodes. CCSpeed steps an inner action with time scaled by a
 * factor. CCFollow moves a layer so the followed node stays at the window centre, optionally
 * clamped to a world rectangle. SceneGraphTest supplies a director and frame(), which runs one
 * frame and returns the probes' log. FollowTest sets a 480 x 320 window and puts the hero inside
 * an entered layer before each test.
 */
#include <gtest/gtest.h>

#include "engine/actions/CCFollow.h"
#include "engine/actions/CCSpeed.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class SpeedTest : public SceneGraphTest {};

TEST_F(SpeedTest, StepsTheInnerActionWithScaledTime) {
    ProbeNode* node = ProbeNode::make("node");
    node->onEnter();
    ProbeAction* inner = ProbeAction::make("inner", 1.0f);
    CCSpeed* speed = CCSpeed::create(inner, 2.0f);
    node->runAction(speed);
    EXPECT_EQ(inner->getTarget(), node);
    frame(0.25f);  // first tick
    frame(0.25f);
    // Only the second frame adds time: 0.25 s at speed 2 is 0.5 s of the 1 s inner action, so the
    // step gets 0.5 and the update 0.5.
    EXPECT_FLOAT_EQ(inner->lastStepDt, 0.5f);
    EXPECT_FLOAT_EQ(inner->lastUpdate, 0.5f);
    speed->setSpeed(0.5f);
    frame(0.5f);
    // At speed 0.5, a 0.5 s frame adds 0.25 s, which brings the inner action from 0.5 to 0.75.
    EXPECT_FLOAT_EQ(inner->lastUpdate, 0.75f);
    EXPECT_FALSE(speed->isDone());
    // At speed 4, the next 0.25 s frame adds 1 s, which carries the inner action past its end.
    speed->setSpeed(4);
    // Done with the inner action: the manager stops the speed action, which stops the inner one.
    EXPECT_EQ(frame(0.25f), (Log{"inner:step", "inner:stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Stopping the wrapper also clears the inner action's target.
    EXPECT_EQ(inner->getTarget(), nullptr);
}

TEST_F(SpeedTest, ReverseWrapsTheInnerReverseOrGivesNull) {
    ProbeAction* inner = ProbeAction::make("inner", 2.0f);
    CCSpeed* speed = CCSpeed::create(inner, 3.0f);
    // The probe offers no reverse yet, so the wrapper has nothing to wrap.
    EXPECT_EQ(speed->reverse(), nullptr);
    inner->hasReverse = true;
    CCSpeed* reversed = speed->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getSpeed(), 3.0f);
    EXPECT_EQ(static_cast<ProbeAction*>(reversed->getInnerAction())->name, "inner-reversed");
}

TEST_F(SpeedTest, CopyIsUnstartedWithTheTagAndACopiedInnerAction) {
    CCSpeed* speed = CCSpeed::create(CCActionInterval::create(2.0f), 1.5f);
    speed->setTag(12);
    ProbeNode* node = ProbeNode::make("node");
    // Starting the original first shows that copy() takes no target from it.
    speed->startWithTarget(node);
    CCSpeed* copy = static_cast<CCSpeed*>(speed->copy());
    EXPECT_EQ(copy->getTag(), 12);
    EXPECT_FLOAT_EQ(copy->getSpeed(), 1.5f);
    // The inner action is copied, not shared.
    EXPECT_NE(copy->getInnerAction(), speed->getInnerAction());
    EXPECT_FLOAT_EQ(copy->getInnerAction()->getDuration(), 2.0f);
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getInnerAction()->getTarget(), nullptr);
    copy->release();
}

TEST_F(SpeedTest, ANullInnerActionGivesNullAndALogLine) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CCSpeed::create(nullptr, 1.0f), nullptr);
    EXPECT_NE(
        ::testing::internal::GetCapturedStdout().find("Tessera: CCSpeed::create: no inner action given"),
        std::string::npos);
}

class FollowTest : public SceneGraphTest {
protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        director->setWinSize(CCSize(480, 320));
        layer = ProbeNode::make("layer");
        hero = ProbeNode::make("hero");
        layer->addChild(hero);
        layer->onEnter();
    }
    CCPoint placeHeroAt(float x, float y) {
        hero->setPosition(x, y);
        frame();
        // After one frame the layer stands where the follow action put it for the hero's new
        // position.
        return layer->getPosition();
    }
    ProbeNode* layer = nullptr;
    ProbeNode* hero = nullptr;
};

TEST_F(FollowTest, WithoutABoundaryKeepsTheFollowedNodeCentred) {
    CCFollow* follow = CCFollow::create(hero);
    EXPECT_FALSE(follow->isBoundarySet());
    layer->runAction(follow);
    CCPoint p = placeHeroAt(1000, -50);
    // With no boundary the layer is the window centre minus the hero: 240 - 1000 = -760 and 160 +
    // 50 = 210.
    EXPECT_FLOAT_EQ(p.x, 240 - 1000);
    EXPECT_FLOAT_EQ(p.y, 160 + 50);
}

struct FollowCase {
    const char* name;
    CCRect world;
    CCPoint hero;
    CCPoint expected;
};

// Prints only the case name, so gtest messages stay short.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class FollowBoundary : public FollowTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowBoundary, ClampsTheLayerInsideTheWorld) {
    const FollowCase& c = GetParam();
    layer->runAction(CCFollow::create(hero, c.world));
    CCPoint p = placeHeroAt(c.hero.x, c.hero.y);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
}

// In Inside, 240 - 500 = -260 and 160 - 400 = -240 are already within range. In LeftBottomEdge,
// 230 and 150 clamp to 0. In RightTopEdge, -750 clamps to -520 and -630 to -480. NarrowWorld's x
// is (480 - 200) / 2 = 140.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowBoundary,
    ::testing::Values(
        // World 1000 x 800: the layer moves between -(1000-480) and 0, -(800-320) and 0.
        FollowCase{"Inside", CCRect(0, 0, 1000, 800), CCPoint(500, 400), CCPoint(-260, -240)},
        FollowCase{"LeftBottomEdge", CCRect(0, 0, 1000, 800), CCPoint(10, 10), CCPoint(0, 0)},
        FollowCase{"RightTopEdge", CCRect(0, 0, 1000, 800), CCPoint(990, 790), CCPoint(-520, -480)},
        // Narrower than the screen in x: fixed at the midpoint there, free in y.
        FollowCase{"NarrowWorld", CCRect(0, 0, 200, 800), CCPoint(100, 400), CCPoint(140, -240)}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

TEST_F(FollowTest, AWorldSmallerThanTheScreenNeverMovesTheLayer) {
    // Smaller than the window on both axes, unlike NarrowWorld, so the layer keeps this start
    // position instead of moving to the midpoints.
    layer->setPosition(7, 9);
    layer->runAction(CCFollow::create(hero, CCRect(0, 0, 100, 100)));
    CCPoint p = placeHeroAt(50, 50);
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, 9);
}

TEST_F(FollowTest, ARectWithinEpsilonOfZeroIsNoRect) {
    CCFollow* follow = CCFollow::create(hero, CCRect(1e-8f, 0, 0, 1e-8f));
    EXPECT_FALSE(follow->isBoundarySet());
    // Switched on without a rect, every boundary is 0.
    follow->setBoudarySet(true);
    layer->runAction(follow);
    // With all four bounds at 0 the hero's position has no effect, and the layer is pinned at the
    // origin.
    CCPoint p = placeHeroAt(100, 100);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
}

TEST_F(FollowTest, DoneAsSoonAsTheFollowedNodeIsNotRunning) {
    ProbeNode* outsider = ProbeNode::make("outsider");
    CCFollow* follow = CCFollow::create(outsider);
    // The outsider never entered a scene, so the follow counts as done before it runs.
    EXPECT_TRUE(follow->isDone());
    layer->runAction(follow);
    frame();
    // The done action is dropped after one frame.
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);

    CCFollow* second = CCFollow::create(hero);
    layer->runAction(second);
    frame();
    EXPECT_EQ(layer->numberOfRunningActions(), 1u);
    // Once the hero leaves, the next frame drops the follow.
    hero->onExit();
    frame();
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
}

TEST_F(FollowTest, CopyFollowsTheSameNodeWithTheSameBoundaries) {
    CCFollow* follow = CCFollow::create(hero, CCRect(0, 0, 1000, 800));
    follow->setTag(5);
    CCFollow* copy = static_cast<CCFollow*>(follow->copy());
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_TRUE(copy->isBoundarySet());
    layer->runAction(copy);
    // The copied world clamps the layer to 0 here, as in LeftBottomEdge.
    CCPoint p = placeHeroAt(10, 10);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    copy->release();
}

TEST_F(FollowTest, ANullNodeGivesNullAndALogLine) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CCFollow::create(nullptr), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Tessera: CCFollow::create: no node to follow"),
              std::string::npos);
}

}  // namespace
