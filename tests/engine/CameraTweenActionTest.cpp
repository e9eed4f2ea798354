#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCCamera.h"
#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCActionTween.h"
#include "engine/actions/CCReverseTime.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionFrames;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Eye {
    float x, y, z;
};

Eye eyeOf(CCNode* node) {
    Eye e{};
    node->getCamera()->getEyeXYZ(&e.x, &e.y, &e.z);
    return e;
}

void expectEye(CCNode* node, double x, double y, double z) {
    Eye e = eyeOf(node);
    // The eye distances are multiples of FLT_EPSILON; compare in those units.
    const double unit = FLT_EPSILON;
    EXPECT_NEAR(e.x / unit, x / unit, 1e-4);
    EXPECT_NEAR(e.y / unit, y / unit, 1e-4);
    EXPECT_NEAR(e.z / unit, z / unit, 1e-4);
}

TEST(OrbitCameraTest, UnsetStartValuesAreMeasuredFromAnUntouchedCamera) {
    ActionFrames frames;
    CCNode* node = CCNode::create();
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, kNaN, 0, kNaN, 0, kNaN, 90);
    ASSERT_NE(orbit, nullptr);
    orbit->startWithTarget(node);
    float r = -1, zenith = -1, azimuth = -1;
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(r, 1);
    EXPECT_FLOAT_EQ(zenith, 0);
    EXPECT_FLOAT_EQ(azimuth, 0);
    // Turning the azimuth at zenith 0 keeps the eye on the z axis.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        orbit->update(t);
        expectEye(node, 0, 0, FLT_EPSILON);
        EXPECT_TRUE(node->getCamera()->isDirty());
    }
}

TEST(OrbitCameraTest, HalfATurnOfZenithCrossesTheXAxis) {
    ActionFrames frames;
    CCNode* node = CCNode::create();
    const float radius = 2;
    const double r = radius * FLT_EPSILON;
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, radius, 0, 0, 180, 0, 0);
    orbit->startWithTarget(node);
    orbit->update(0);
    expectEye(node, 0, 0, r);
    orbit->update(0.5f);
    expectEye(node, r, 0, 0);
    orbit->update(1);
    expectEye(node, 0, 0, -r);
}

TEST(OrbitCameraTest, MeasuresAMovedEyeAndKeepsWhatItMeasured) {
    ActionFrames frames;
    CCNode* node = CCNode::create();
    // Eye 3 units up the y axis from the centre, behind it in x: zenith 90, azimuth 90 degrees.
    node->getCamera()->setCenterXYZ(1, 1, 1);
    node->getCamera()->setEyeXYZ(1, 1 + 3 * FLT_EPSILON, 1);
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, kNaN, 1, kNaN, 0, kNaN, 0);
    orbit->startWithTarget(node);
    float r, zenith, azimuth;
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_NEAR(r, 3, 1e-4);
    EXPECT_NEAR(zenith, M_PI / 2, 1e-5);
    EXPECT_NEAR(azimuth, M_PI / 2, 1e-5);
    // The orbit circles the origin, not the camera's centre: radius 3 + 1 at the end, on the y axis.
    orbit->update(1);
    expectEye(node, 0, 4 * FLT_EPSILON, 0);

    // A negative x turns the azimuth past 90 degrees.
    node->getCamera()->setEyeXYZ(1 - FLT_EPSILON, 1 + FLT_EPSILON, 1);
    orbit->sphericalRadius(&r, &zenith, &azimuth);
    EXPECT_NEAR(azimuth, 3 * M_PI / 4, 1e-5);

    // A copy (and a later start) keeps the values filled in at the first start.
    auto* copy = static_cast<CCOrbitCamera*>(orbit->copy());
    CCNode* fresh = CCNode::create();
    copy->startWithTarget(fresh);
    copy->update(0);
    expectEye(fresh, 0, 3 * FLT_EPSILON, 0);
    copy->release();
}

TEST(OrbitCameraTest, ReversePlaysTheOrbitBackwards) {
    ActionFrames frames;
    CCNode* node = CCNode::create();
    CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 90, 0, 0);
    CCFiniteTimeAction* reverse = orbit->reverse();
    ASSERT_NE(dynamic_cast<CCReverseTime*>(reverse), nullptr);
    EXPECT_FLOAT_EQ(reverse->getDuration(), 1);
    ActionFrames::run(reverse, node);
    ActionFrames::frame(0);
    expectEye(node, FLT_EPSILON, 0, 0);
    ActionFrames::frame(1);
    expectEye(node, 0, 0, FLT_EPSILON);
}

// A node that records the tweened values it is given.
class TweenTarget : public CCNode, public CCActionTweenDelegate {
public:
    static TweenTarget* create() {
        auto* node = new TweenTarget();
        node->init();
        node->autorelease();
        return node;
    }
    void updateTweenAction(float value, const char* key) override { seen.emplace_back(value, key); }
    std::vector<std::pair<float, std::string>> seen;
};

TEST(ActionTweenTest, DrivesTheNamedValueAndBack) {
    ActionFrames frames;
    struct Case {
        const char* name;
        bool reversed;
        float first, middle, last;
    };
    const Case cases[] = {{"forward", false, 0, 5, 10}, {"reverse", true, 10, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenTarget* target = TweenTarget::create();
        CCActionTween* tween = CCActionTween::create(1, "width", 0, 10);
        ASSERT_NE(tween, nullptr);
        CCFiniteTimeAction* action = c.reversed ? tween->reverse() : tween;
        ActionFrames::run(action, target);
        ActionFrames::frame(0.1f);  // the first step applies the start
        ActionFrames::frame(0.5f);
        ActionFrames::frame(0.5f);
        ASSERT_EQ(target->seen.size(), 3u);
        EXPECT_FLOAT_EQ(target->seen[0].first, c.first);
        EXPECT_FLOAT_EQ(target->seen[1].first, c.middle);
        EXPECT_FLOAT_EQ(target->seen[2].first, c.last);
        for (const auto& s : target->seen)
            EXPECT_EQ(s.second, "width");
        EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(target), 0u);
    }
}

TEST(ActionTweenTest, CopiesKeepKeyAndRangeAndOtherTargetsAreLeftAlone) {
    ActionFrames frames;
    std::string key = "scroll";
    CCActionTween* tween = CCActionTween::create(2, key.c_str(), -4, 4);
    key = "changed";  // the action holds its own copy of the name
    auto* copy = static_cast<CCActionTween*>(tween->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    TweenTarget* target = TweenTarget::create();
    copy->startWithTarget(target);
    copy->update(0.25f);
    ASSERT_EQ(target->seen.size(), 1u);
    EXPECT_FLOAT_EQ(target->seen[0].first, -2);
    EXPECT_EQ(target->seen[0].second, "scroll");

    // A plain node is not a delegate: the tween runs its time without effect.
    CCNode* plain = CCNode::create();
    plain->setPosition(3, 4);
    ActionFrames::run(tween, plain);
    ActionFrames::frame(0);
    ActionFrames::frame(1);
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(plain), 1u);
    ActionFrames::frame(1);
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(plain), 0u);
    EXPECT_FLOAT_EQ(plain->getPositionX(), 3);
}

}  // namespace
