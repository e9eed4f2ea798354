/*
 * Checks the position, rotation, skew, scale, opacity, colour and visibility actions on nodes
 * built in a known state. Each action is either given a chosen normalised time by calling update
 * directly, or run through ActionFrames, which steps the shared action manager frame by frame.
 * State records every property these actions write, so whole-node comparisons also catch writes to
 * the wrong property. propertyCases is one table of action factories, node preparations and (time,
 * property, expected) samples, shared by the sampling test and the copy test. Further tests cover
 * reverses, moves stacked on one node, restarts in a repeat, blink visibility, nodes without
 * colour, and byte wrap-around.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/CCNodeRGBA.h"
#include "engine/actions/CCActionBezier.h"
#include "engine/actions/CCActionFade.h"
#include "engine/actions/CCActionJump.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCActionRotate.h"
#include "engine/actions/CCActionScale.h"
#include "engine/actions/CCActionSkew.h"
#include "engine/actions/CCActionTint.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCRepeat.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionFrames;

namespace {

// Every property a property action may write, in one comparable record.
struct State {
    float x, y, rotX, rotY, skewX, skewY, scaleX, scaleY;
    int opacity, r, g, b;
    bool visible;
};

// visible reads the node's own flag, so hiding through an ancestor does not change it.
State read(CCNodeRGBA* n) {
    const ccColor3B& c = n->getColor();
    return {n->getPosition().x,
            n->getPosition().y,
            n->getRotationX(),
            n->getRotationY(),
            n->getSkewX(),
            n->getSkewY(),
            n->getScaleX(),
            n->getScaleY(),
            n->getOpacity(),
            c.r,
            c.g,
            c.b,
            n->isSelfVisible()};
}

// Positions, angles and skews are compared within 1e-3 and scales within 1e-5; the byte and flag
// fields must match exactly.
void expectState(const State& a, const State& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.rotX, b.rotX, 1e-3);
    EXPECT_NEAR(a.rotY, b.rotY, 1e-3);
    EXPECT_NEAR(a.skewX, b.skewX, 1e-3);
    EXPECT_NEAR(a.skewY, b.skewY, 1e-3);
    EXPECT_NEAR(a.scaleX, b.scaleX, 1e-5);
    EXPECT_NEAR(a.scaleY, b.scaleY, 1e-5);
    EXPECT_EQ(a.opacity, b.opacity);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.visible, b.visible);
}

// A node in a known state: at (10, 20), rotation 30, skew (5, 7), scale 1.5, opacity 200, colour (200, 100,
// 0).
CCNodeRGBA* makeNode() {
    // setRotation sets X and Y alike, so both rotations start at 30 (the rotate-by case reaches
    // 30+90 = 120 in Y). setScale sets both axes to 1.5.
    CCNodeRGBA* n = CCNodeRGBA::create();
    n->setPosition(CCPoint(10, 20));
    n->setRotation(30);
    n->setSkewX(5);
    n->setSkewY(7);
    n->setScale(1.5f);
    n->setOpacity(200);
    n->setColor(ccColor3B{200, 100, 0});
    return n;
}

struct Sample {
    float t;
    // property picks the field to check, and t is the normalised time given to a single update
    // call.
    std::function<float(const State&)> property;
    float expected;
};

struct PropertyCase {
    const char* name;
    std::function<CCFiniteTimeAction*()> make;
    // Runs after makeNode and before the action starts, to give the action a different starting
    // state.
    std::function<void(CCNodeRGBA*)> prepare;
    std::vector<Sample> samples;
};

float X(const State& s) { return s.x; }
float Y(const State& s) { return s.y; }
float RotX(const State& s) { return s.rotX; }
float RotY(const State& s) { return s.rotY; }
float SkewX(const State& s) { return s.skewX; }
float SkewY(const State& s) { return s.skewY; }
float ScaleX(const State& s) { return s.scaleX; }
float ScaleY(const State& s) { return s.scaleY; }
// Opacity and colour bytes are converted to float so that every sample can use one comparator.
float Opacity(const State& s) { return s.opacity; }
float Red(const State& s) { return s.r; }
float Green(const State& s) { return s.g; }
float Blue(const State& s) { return s.b; }

ccBezierConfig bezier(CCPoint end, CCPoint c1, CCPoint c2) {
    ccBezierConfig c;
    c.endPosition = end;
    c.controlPoint_1 = c1;
    c.controlPoint_2 = c2;
    return c;
}

// Used by cases that keep makeNode's state unchanged.
const auto kNothing = [](CCNodeRGBA*) {};

std::vector<PropertyCase> propertyCases() {
    // Worked values: rotating to 10 from 350 takes the short way, -340, so half way is 180. A skew
    // x of 200 is read as 20, and 290-20 = 270 is taken as -90, ending at -70. A two-jump arc at
    // 0.25 gives y = 20 + 40*0.25 + 50 = 80. The bezier midpoint weights the points 1/8, 3/8, 3/8,
    // 1/8: x = 10 + 37.5 + 12.5 = 60 and y = 20 + 75 = 95. A fade in at 0.5 gives 127.5, truncated
    // to 127. Tinting red by +100 ends at 300, which wraps to 44; blue at -10 wraps to 246.
    return {
        {"rotate to from 350 turns by -340",
         [] { return CCRotateTo::create(1, 10); },
         [](CCNodeRGBA* n) { n->setRotation(350); },
         {{0, RotX, 350}, {0.5f, RotX, 180}, {1, RotX, 10}, {1, RotY, 10}}},
        {"rotate to from -350 turns by +360",
         [] { return CCRotateTo::create(1, 10); },
         [](CCNodeRGBA* n) { n->setRotation(-350); },
         {{0, RotX, -350}, {0.5f, RotX, -170}, {1, RotX, 10}}},
        {"rotate to from 725 starts at 5",
         [] { return CCRotateTo::create(1, 90); },
         [](CCNodeRGBA* n) { n->setRotation(725); },
         {{0, RotX, 5}, {1, RotX, 90}}},
        {"rotate by", [] { return CCRotateBy::create(2, 90); }, kNothing, {{0.5f, RotX, 75}, {1, RotY, 120}}},
        {"rotate by x and y",
         [] { return CCRotateBy::create(2, 90, -30); },
         kNothing,
         {{1, RotX, 120}, {1, RotY, 0}}},
        {"move by",
         [] { return CCMoveBy::create(1, CCPoint(100, 50)); },
         kNothing,
         {{0.5f, X, 60}, {0.5f, Y, 45}, {1, X, 110}}},
        {"move to",
         [] { return CCMoveTo::create(1, CCPoint(110, -20)); },
         kNothing,
         {{0.25f, X, 35}, {0.25f, Y, 10}, {1, Y, -20}}},
        {"skew to reduces x by 180 and y by 360, delta 270 becomes -90",
         [] { return CCSkewTo::create(1, 290, 100); },
         [](CCNodeRGBA* n) {
             n->setSkewX(200);
             n->setSkewY(200);
         },
         {{0, SkewX, 20}, {0, SkewY, 200}, {1, SkewX, -70}, {1, SkewY, 100}}},
        {"skew by",
         [] { return CCSkewBy::create(1, 30, -30); },
         kNothing,
         {{0.5f, SkewX, 20}, {1, SkewX, 35}, {1, SkewY, -23}}},
        {"jump by, 2 jumps: peaks at 0.25 and 0.75, base at 0.5",
         [] { return CCJumpBy::create(1, CCPoint(100, 40), 50, 2); },
         kNothing,
         {{0.25f, Y, 20 + 50 + 10},
          {0.25f, X, 35},
          {0.5f, Y, 40},
          {0.75f, Y, 20 + 50 + 30},
          {1, Y, 60},
          {1, X, 110}}},
        {"jump to",
         [] { return CCJumpTo::create(1, CCPoint(110, 20), 10, 1); },
         kNothing,
         {{0.5f, Y, 30}, {0.5f, X, 60}, {1, X, 110}, {1, Y, 20}}},
        {"bezier by",
         [] { return CCBezierBy::create(1, bezier(CCPoint(100, 0), CCPoint(0, 100), CCPoint(100, 100))); },
         kNothing,
         {{0.5f, X, 60}, {0.5f, Y, 95}, {1, X, 110}, {1, Y, 20}}},
        {"bezier to",
         [] { return CCBezierTo::create(1, bezier(CCPoint(110, 20), CCPoint(10, 120), CCPoint(110, 120))); },
         kNothing,
         {{0.5f, X, 60}, {0.5f, Y, 95}, {1, X, 110}}},
        {"scale to",
         [] { return CCScaleTo::create(1, 2.5f); },
         kNothing,
         {{0.5f, ScaleX, 2}, {1, ScaleY, 2.5f}}},
        {"scale to x and y",
         [] { return CCScaleTo::create(1, 0.5f, 3); },
         kNothing,
         {{1, ScaleX, 0.5f}, {1, ScaleY, 3}}},
        {"scale by 2 from 1.5 ends at 3",
         [] { return CCScaleBy::create(1, 2); },
         kNothing,
         {{0.5f, ScaleX, 2.25f}, {1, ScaleX, 3}, {1, ScaleY, 3}}},
        {"fade in",
         [] { return CCFadeIn::create(1); },
         kNothing,
         {{0, Opacity, 0}, {0.5f, Opacity, 127}, {0.999f, Opacity, 254}, {1, Opacity, 255}}},
        {"fade out",
         [] { return CCFadeOut::create(1); },
         kNothing,
         {{0, Opacity, 255}, {0.25f, Opacity, 191}, {1, Opacity, 0}}},
        {"fade to",
         [] { return CCFadeTo::create(1, 100); },
         kNothing,
         {{0.5f, Opacity, 150}, {1, Opacity, 100}}},
        {"tint to",
         [] { return CCTintTo::create(1, 0, 200, 255); },
         kNothing,
         {{0.5f, Red, 100}, {0.5f, Green, 150}, {0.5f, Blue, 127}, {1, Blue, 255}}},
        {"tint by wraps past 255",
         [] { return CCTintBy::create(1, 100, 0, -10); },
         kNothing,
         {{0.5f, Red, 250}, {1, Red, 44}, {1, Green, 100}, {1, Blue, 246}}},
    };
}

class PropertyActionTest : public ::testing::Test {
protected:
    // Held for the lifetime of each test; the tests call its static run, frame and manager.
    ActionFrames frames;
};

TEST_F(PropertyActionTest, EveryPropertyActionGivesItsValuesAtChosenTimes) {
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.name);
        for (const Sample& s : c.samples) {
            // Each sample gets a fresh node and a fresh action, so one sample's update never
            // affects another.
            CCNodeRGBA* node = makeNode();
            c.prepare(node);
            CCFiniteTimeAction* action = c.make();
            action->startWithTarget(node);
            // A single update at t with no earlier steps; the value must depend on t alone.
            action->update(s.t);
            EXPECT_NEAR(s.property(read(node)), s.expected, 1e-3) << "t = " << s.t;
        }
    }
}

TEST_F(PropertyActionTest, CopiesKeepTheirCreationParametersEvenAfterTheOriginalRan) {
    for (const PropertyCase& c : propertyCases()) {
        SCOPED_TRACE(c.name);
        CCFiniteTimeAction* original = c.make();
        // A tag is set before copying so the test can check that copies carry it.
        original->setTag(21);
        CCNodeRGBA* first = makeNode();
        c.prepare(first);
        // This copy is made before the original starts. The copy made after the run must not pick
        // up any start values the original worked out on the first node.
        CCFiniteTimeAction* before = static_cast<CCFiniteTimeAction*>(original->copy()->autorelease());
        ActionFrames::run(original, first);
        // A zero frame, then seven frames of 0.3 s, for 2.1 s in all, which is longer than the
        // longest duration in the table (2 s).
        for (float dt : {0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f})
            ActionFrames::frame(dt);
        EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(first), 0u);
        CCFiniteTimeAction* after = static_cast<CCFiniteTimeAction*>(original->copy()->autorelease());
        for (CCFiniteTimeAction* copy : {before, after}) {
            EXPECT_EQ(copy->getTag(), 21);
            EXPECT_EQ(typeid(*copy), typeid(*original));
            EXPECT_FLOAT_EQ(copy->getDuration(), original->getDuration());
            CCNodeRGBA* second = makeNode();
            c.prepare(second);
            ActionFrames::run(copy, second);
            for (float dt : {0.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f})
                ActionFrames::frame(dt);
            // Each copy runs on a second node prepared the same way and must leave it in the same
            // state as the original left the first.
            expectState(read(second), read(first),
                        copy == before ? "copy made before the run" : "copy made after the run");
        }
    }
}

TEST_F(PropertyActionTest, ReversesOfTheByActionsComeBackToTheStart) {
    struct Case {
        const char* name;
        std::function<CCFiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"rotate by", [] { return CCRotateBy::create(1, 45, -20); }},
        {"move by", [] { return CCMoveBy::create(1, CCPoint(-30, 12)); }},
        {"move to (after its start)", [] { return CCMoveTo::create(1, CCPoint(70, 70)); }},
        {"skew by", [] { return CCSkewBy::create(1, 40, 10); }},
        {"jump by", [] { return CCJumpBy::create(1, CCPoint(50, 5), 30, 3); }},
        {"jump to (after its start)", [] { return CCJumpTo::create(1, CCPoint(-50, 5), 30, 3); }},
        {"bezier by",
         [] { return CCBezierBy::create(1, bezier(CCPoint(80, 20), CCPoint(10, 90), CCPoint(70, -40))); }},
        {"bezier to (after its start)",
         [] { return CCBezierTo::create(1, bezier(CCPoint(80, 20), CCPoint(10, 90), CCPoint(70, -40))); }},
        {"scale by", [] { return CCScaleBy::create(1, 4, 0.5f); }},
        {"tint by", [] { return CCTintBy::create(1, 30, -50, 70); }},
    };
    // Each action runs to t = 1, then its reverse starts from where the action ended and also runs
    // to 1. The node must end in makeNode's state. The "to" actions reverse only after starting,
    // because their reverse uses the delta found at start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNodeRGBA* node = makeNode();
        State start = read(node);
        CCFiniteTimeAction* action = c.make();
        action->startWithTarget(node);
        action->update(1);
        CCFiniteTimeAction* back = action->reverse();
        ASSERT_NE(back, nullptr);
        back->startWithTarget(node);
        back->update(1);
        expectState(read(node), start, c.name);
    }
}

TEST_F(PropertyActionTest, ReverseClassesAndTheActionsWithoutOne) {
    // MoveTo, JumpTo and BezierTo reverse into their "by" classes, the fades into each other, and
    // a blink into another blink. The remaining "to" actions have no reverse.
    EXPECT_EQ(typeid(*CCMoveTo::create(1, CCPoint(5, 5))->reverse()), typeid(CCMoveBy));
    EXPECT_EQ(typeid(*CCJumpTo::create(1, CCPoint(5, 5), 1, 1)->reverse()), typeid(CCJumpBy));
    EXPECT_EQ(typeid(*CCBezierTo::create(1, ccBezierConfig())->reverse()), typeid(CCBezierBy));
    EXPECT_EQ(typeid(*CCFadeIn::create(1)->reverse()), typeid(CCFadeOut));
    EXPECT_EQ(typeid(*CCFadeOut::create(1)->reverse()), typeid(CCFadeIn));
    EXPECT_EQ(typeid(*CCBlink::create(1, 3)->reverse()), typeid(CCBlink));
    EXPECT_EQ(CCRotateTo::create(1, 5)->reverse(), nullptr);
    EXPECT_EQ(CCSkewTo::create(1, 5, 5)->reverse(), nullptr);
    EXPECT_EQ(CCScaleTo::create(1, 5)->reverse(), nullptr);
    EXPECT_EQ(CCFadeTo::create(1, 5)->reverse(), nullptr);
    EXPECT_EQ(CCTintTo::create(1, 5, 5, 5)->reverse(), nullptr);

    // A move-to never started reverses into a zero move.
    CCNodeRGBA* node = makeNode();
    CCFiniteTimeAction* back = CCMoveTo::create(1, CCPoint(500, 500))->reverse();
    back->startWithTarget(node);
    back->update(1);
    EXPECT_EQ(node->getPosition().x, 10.0f);
    EXPECT_EQ(node->getPosition().y, 20.0f);
}

TEST_F(PropertyActionTest, MovesOnOneNodeAddUp) {
    CCNodeRGBA* node = makeNode();
    // Three position actions run at once on one node and their displacements add up. The jump
    // lands back at base height, so it contributes only its (0, 100) offset: x = 10+100-10 and y =
    // 20+100-10.
    ActionFrames::run(CCMoveBy::create(1, CCPoint(100, 0)), node);
    ActionFrames::run(CCJumpBy::create(1, CCPoint(0, 100), 25, 1), node);
    ActionFrames::run(CCBezierBy::create(1, bezier(CCPoint(-10, -10), CCPoint(0, 0), CCPoint(0, 0))), node);
    for (float dt : {0.0f, 0.25f, 0.25f, 0.25f, 0.25f})
        ActionFrames::frame(dt);
    EXPECT_NEAR(node->getPosition().x, 10 + 100 - 10, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 20 + 100 - 10, 1e-3);
}

TEST_F(PropertyActionTest, JumpToRestartedInARepeatLandsOnItsDestinationEachTime) {
    CCNodeRGBA* node = makeNode();
    // The second run starts from (0, 0), set by hand, yet still lands on (50, 50). So JumpTo works
    // out its delta again on each start rather than reusing the first one.
    ActionFrames::run(CCRepeat::create(CCJumpTo::create(1, CCPoint(50, 50), 10, 1), 2), node);
    ActionFrames::frame(0);
    ActionFrames::frame(1.0f);
    EXPECT_NEAR(node->getPosition().x, 50, 1e-3);
    node->setPosition(CCPoint(0, 0));  // something else moves the node between the two runs
    ActionFrames::frame(1.0f);
    EXPECT_NEAR(node->getPosition().x, 50, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 50, 1e-3);
}

TEST_F(PropertyActionTest, BlinkShowsTheSecondHalfOfEachSliceAndRestoresTheStartVisibility) {
    CCNodeRGBA* node = makeNode();
    CCBlink* blink = CCBlink::create(1, 5);
    blink->startWithTarget(node);
    // One second with 5 blinks gives 0.2 s slices, and the node is hidden in the first half of
    // each slice. For example, 0.15 is 0.75 into the first slice, so the node is shown, and 0.81
    // is 0.05 into the fifth slice, so it is hidden.
    const std::pair<float, bool> samples[] = {{0.0f, false}, {0.05f, false}, {0.15f, true}, {0.25f, false},
                                              {0.39f, true}, {0.81f, false}, {0.95f, true}};
    for (const auto& [t, visible] : samples) {
        blink->update(t);
        EXPECT_EQ(node->isSelfVisible(), visible) << "t = " << t;
    }
    blink->update(0.05f);
    // stop restores the visibility held at start (true) even though the last update hid the node.
    blink->stop();
    EXPECT_TRUE(node->isSelfVisible());

    // Hidden through an ancestor at the start: the own flag ends false.
    CCNodeRGBA* parent = makeNode();
    CCNodeRGBA* child = makeNode();
    parent->addChild(child);
    parent->setVisible(false);
    ActionFrames::run(CCBlink::create(1, 5), child);
    // The parent is shown again right after run and before any frame, so only the state recorded
    // at start explains the child's false flag. The frames total 1.1 s, longer than the 1 s
    // duration.
    parent->setVisible(true);
    for (float dt : {0.0f, 0.55f, 0.55f})
        ActionFrames::frame(dt);
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(child), 0u);
    EXPECT_FALSE(child->isSelfVisible());
}

TEST_F(PropertyActionTest, FadesAndTintsLeaveANodeWithoutColourAlone) {
    // A plain CCNode has no opacity or colour. Each action must start and update on it without
    // writing anything, and the unchanged position is checked as a sign of that.
    CCNode* plain = CCNode::create();
    plain->setPosition(CCPoint(3, 4));
    for (CCFiniteTimeAction* action :
         std::vector<CCFiniteTimeAction*>{CCFadeIn::create(1), CCFadeOut::create(1), CCFadeTo::create(1, 9),
                                          CCTintTo::create(1, 1, 2, 3), CCTintBy::create(1, 1, 2, 3)}) {
        action->startWithTarget(plain);
        action->update(0.5f);
        action->update(1);
    }
    EXPECT_EQ(plain->getPosition().x, 3.0f);
}

TEST_F(PropertyActionTest, ByteValuesTruncateAndWrapLikeTheScriptsExpect) {
    // Values outside 0..255 from overshooting curves wrap; they never saturate or become undefined.
    CCNodeRGBA* node = makeNode();
    CCFadeIn* fade = CCFadeIn::create(1);
    fade->startWithTarget(node);
    // Worked values: -0.1*255 = -25.5 truncates to -25 and wraps to 231, and 1.1*255 = 280.5
    // truncates to 280 and wraps to 24. Huge times and NaN do not follow that wrap: the test
    // requires 255, 0 and 0 for them.
    const std::pair<float, int> samples[] = {{-0.1f, 231}, {1.1f, 24},  {0.5f, 127},
                                             {1e12f, 255}, {-1e12f, 0}, {NAN, 0}};
    for (const auto& [t, opacity] : samples) {
        fade->update(t);
        EXPECT_EQ(node->getOpacity(), opacity) << "t = " << t;
    }
}

}  // namespace
