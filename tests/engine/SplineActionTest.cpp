/*
 * Tests control-point arrays and the cardinal-spline move actions. points() and contents() build
 * and read a CCPointArray, and hermite() is a separate double-precision form of one spline segment
 * to compare against. The tests cover array edits, index limits and reversal, the spline formula
 * at chosen tensions and times, To actions passing through each point, By actions moving relative
 * to the start, reversing and copying all four action classes, and arrays of zero or one point.
 * ActionFrames drives the actions that run frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCCardinalSplineTo.h"
#include "engine/actions/CCPointArray.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionFrames;

namespace {

CCPointArray* points(std::initializer_list<CCPoint> list) {
    // Starts empty, and each point is appended in list order.
    CCPointArray* array = CCPointArray::create(0);
    for (const CCPoint& p : list)
        array->addControlPoint(p);
    return array;
}

std::vector<std::pair<float, float>> contents(const CCPointArray* array) {
    std::vector<std::pair<float, float>> out;
    // Plain pairs let EXPECT_EQ compare whole arrays and print them on failure.
    for (unsigned int i = 0; i < array->count(); ++i)
        out.emplace_back(array->getControlPointAtIndex(i).x, array->getControlPointAtIndex(i).y);
    return out;
}

using Points = std::vector<std::pair<float, float>>;

// The cardinal segment as a Hermite curve with tangents s (p2 - p0) and s (p3 - p1), s = (1 - tension) / 2.
CCPoint hermite(CCPoint p0, CCPoint p1, CCPoint p2, CCPoint p3, double tension, double t) {
    // s scales each neighbour chord into a tangent. Tension 0 gives s = 0.5, the Catmull-Rom
    // tangent, and tension 1 gives s = 0, which means zero tangents.
    double s = (1 - tension) / 2;
    // These are the cubic Hermite basis functions. At t = 0 only h00 is 1, so the curve starts on
    // p1; at t = 1 only h01 is 1, so it ends on p2.
    double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
    double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    auto axis = [&](double a0, double a1, double a2, double a3) {
        return h00 * a1 + h10 * s * (a2 - a0) + h01 * a2 + h11 * s * (a3 - a1);
    };
    return CCPoint(float(axis(p0.x, p1.x, p2.x, p3.x)), float(axis(p0.y, p1.y, p2.y, p3.y)));
}

class SplineActionTest : public ::testing::Test {
protected:
    ActionFrames frames;
};

TEST_F(SplineActionTest, PointArrayEditsAndIndexLimits) {
    CCPointArray* array = points({{1, 2}, {3, 4}});
    EXPECT_EQ(array->count(), 2u);
    CCPoint p(9, 9);
    array->insertControlPoint(p, 1);
    CCPoint q(7, 7);
    array->insertControlPoint(q, 3);  // at the end
    EXPECT_EQ(contents(array), (Points{{1, 2}, {9, 9}, {3, 4}, {7, 7}}));
    CCPoint r(-1, -1);
    array->replaceControlPoint(r, 0);
    array->removeControlPointAtIndex(2);
    EXPECT_EQ(contents(array), (Points{{-1, -1}, {9, 9}, {7, 7}}));
    // Any index at or past the end reads the last point.
    EXPECT_EQ(array->getControlPointAtIndex(3).x, 7.0f);
    EXPECT_EQ(array->getControlPointAtIndex(1000).y, 7.0f);
    // Out-of-range edits are refused and change nothing.
    array->insertControlPoint(p, 4);
    array->replaceControlPoint(p, 3);
    array->removeControlPointAtIndex(3);
    EXPECT_EQ(contents(array), (Points{{-1, -1}, {9, 9}, {7, 7}}));
    CCPointArray* empty = CCPointArray::create(5);
    EXPECT_EQ(empty->count(), 0u);
    // An empty array reads as a zero point, and removing from it changes nothing.
    EXPECT_EQ(empty->getControlPointAtIndex(0).x, 0.0f);
    empty->removeControlPointAtIndex(0);
    // The list handed in becomes the array's; the old one and its points are freed.
    auto* list = new std::vector<CCPoint*>{new CCPoint(5, 6)};
    array->setControlPoints(list);
    EXPECT_EQ(array->getControlPoints(), list);
    EXPECT_EQ(contents(array), (Points{{5, 6}}));
    // Re-initialising leaves the array empty.
    array->initWithCapacity(3);
    EXPECT_EQ(array->count(), 0u);
}

TEST_F(SplineActionTest, PointArrayReversesExactlyInPlaceAndIntoANewArray) {
    CCPointArray* even = points({{1.5f, 2.25f}, {3.75f, 4.5f}});
    // Kept to show that reversal swaps the values, not the point objects.
    const CCPoint* firstObject = (*even->getControlPoints())[0];
    even->reverseInline();
    EXPECT_EQ(contents(even), (Points{{3.75f, 4.5f}, {1.5f, 2.25f}}));
    EXPECT_EQ((*even->getControlPoints())[0], firstObject);  // the point objects stay in place

    CCPointArray* odd = points({{1, 1}, {2, 2}, {3, 3}});
    odd->reverseInline();
    EXPECT_EQ(contents(odd), (Points{{3, 3}, {2, 2}, {1, 1}}));
    CCPointArray* one = points({{8, 8}});
    one->reverseInline();
    EXPECT_EQ(contents(one), (Points{{8, 8}}));

    CCPointArray* original = points({{1, 0}, {2, 0}, {3, 0}});
    CCPointArray* reversed = original->reverse();
    EXPECT_NE(reversed, original);
    EXPECT_EQ(contents(reversed), (Points{{3, 0}, {2, 0}, {1, 0}}));
    EXPECT_EQ(contents(original), (Points{{1, 0}, {2, 0}, {3, 0}}));

    // The copy owns its own points, so editing it leaves the original's first point at (1, 0).
    auto* copy = static_cast<CCPointArray*>(original->copy()->autorelease());
    CCPoint moved(50, 50);
    copy->replaceControlPoint(moved, 0);
    EXPECT_EQ(contents(original)[0], (std::pair<float, float>{1, 0}));
    EXPECT_EQ(contents(copy), (Points{{50, 50}, {2, 0}, {3, 0}}));
}

TEST_F(SplineActionTest, CardinalSplinePointsAtChosenTimesAndTensions) {
    CCPoint p0(0, 0), p1(10, 5), p2(30, 25), p3(35, 60);
    for (float tension : {0.0f, 0.5f, 1.0f, -0.5f}) {
        for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
            // Each tension is checked against the reference. Tension -0.5 gives s = 0.75, longer
            // tangents than Catmull-Rom.
            CCPoint got = ccCardinalSplineAt(p0, p1, p2, p3, tension, t);
            CCPoint want = hermite(p0, p1, p2, p3, tension, t);
            EXPECT_NEAR(got.x, want.x, 1e-4) << "tension " << tension << " t " << t;
            EXPECT_NEAR(got.y, want.y, 1e-4) << "tension " << tension << " t " << t;
        }
        // The ends are exact, not just near: t = 0 lands on p1 and t = 1 on p2.
        EXPECT_EQ(ccCardinalSplineAt(p0, p1, p2, p3, tension, 0).x, p1.x);
        EXPECT_EQ(ccCardinalSplineAt(p0, p1, p2, p3, tension, 1).y, p2.y);
    }
    // Tension 1: straight segments.
    CCPoint mid = ccCardinalSplineAt(p0, p1, p2, p3, 1.0f, 0.5f);
    // With zero tangents at t = 0.5, h00 = h01 = 0.5, which gives the chord midpoint: (10 + 30) /
    // 2 = 20 and (5 + 25) / 2 = 15.
    EXPECT_FLOAT_EQ(mid.x, 20);
    EXPECT_FLOAT_EQ(mid.y, 15);
}

TEST_F(SplineActionTest, TwoPointsGiveAStraightPathForAnyTension) {
    for (float tension : {0.0f, 0.5f, 0.9f}) {
        CCNode* node = CCNode::create();
        CCCardinalSplineTo* spline = CCCardinalSplineTo::create(1, points({{0, 0}, {100, 50}}), tension);
        spline->startWithTarget(node);
        for (float t : {0.1f, 0.4f, 0.7f}) {
            spline->update(t);
            // Only the line is checked, not the spacing along it, since the line is what every
            // tension shares.
            EXPECT_NEAR(node->getPosition().y, node->getPosition().x / 2, 1e-4) << tension << " " << t;
        }
    }
}

TEST_F(SplineActionTest, SplineToPassesThroughEachPointAndEndsExactlyOnTheLast) {
    CCPointArray* path = points({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (float tension : {0.0f, 0.5f, 0.8f}) {
        CCNode* node = CCNode::create();
        CCCardinalSplineTo* spline = CCCardinalSplineTo::create(3, path, tension);
        spline->startWithTarget(node);
        // Four points make three segments in 3 s, so t = 1/3 and 2/3 land on the inner points.
        const std::pair<float, CCPoint> samples[] = {
            {0.0f, {0, 0}}, {1.0f / 3, {100, 0}}, {2.0f / 3, {100, 100}}, {1.0f, {0, 100}}};
        for (const auto& [t, p] : samples) {
            spline->update(t);
            EXPECT_NEAR(node->getPosition().x, p.x, 1e-3) << tension << " t " << t;
            EXPECT_NEAR(node->getPosition().y, p.y, 1e-3) << tension << " t " << t;
        }
        // At t = 1 the end is exact, not only within 1e-3.
        EXPECT_EQ(node->getPosition().x, 0.0f);
        EXPECT_EQ(node->getPosition().y, 100.0f);
        // Mid-segment against the reference, segment 1 with neighbours 0 and 3.
        spline->update(0.5f);
        CCPoint want =
            hermite(CCPoint(0, 0), CCPoint(100, 0), CCPoint(100, 100), CCPoint(0, 100), tension, 0.5);
        EXPECT_NEAR(node->getPosition().x, want.x, 1e-3);
        EXPECT_NEAR(node->getPosition().y, want.y, 1e-3);
    }
}

TEST_F(SplineActionTest, SplineByMovesRelativeToItsStartAndItsReverseComesBack) {
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(100, 100));
    CCCardinalSplineBy* spline = CCCardinalSplineBy::create(1, points({{0, 0}, {50, 0}, {50, 50}}), 0.5f);
    ActionFrames::run(spline, node);
    // Frames totalling 1 s finish the action at the start (100, 100) plus the last offset (50,
    // 50).
    for (float dt : {0.0f, 0.5f, 0.5f})
        ActionFrames::frame(dt);
    EXPECT_FLOAT_EQ(node->getPosition().x, 150);
    EXPECT_FLOAT_EQ(node->getPosition().y, 150);

    auto* back = dynamic_cast<CCCardinalSplineBy*>(spline->reverse());
    ASSERT_NE(back, nullptr);
    // Each reversed offset is a forward point minus the last one, in reverse order: (50, 50) -
    // (50, 50) = (0, 0), (50, 0) - (50, 50) = (0, -50), and (0, 0) - (50, 50) = (-50, -50).
    EXPECT_EQ(contents(back->getPoints()), (Points{{0, 0}, {0, -50}, {-50, -50}}));
    ActionFrames::run(back, node);
    ActionFrames::frame(0.0f);
    ActionFrames::frame(0.5f);
    // Half-way back it stands on the middle point of the forward path.
    EXPECT_NEAR(node->getPosition().x, 150, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 100, 1e-3);
    ActionFrames::frame(0.5f);
    // (150, 150) plus the last offset (-50, -50) is the original start.
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FLOAT_EQ(node->getPosition().y, 100);
}

TEST_F(SplineActionTest, SplineToReverseRunsThroughTheReversedPoints) {
    CCPointArray* path = points({{0, 0}, {10, 0}, {10, 10}});
    CCCardinalSplineTo* spline = CCCatmullRomTo::create(2, path);
    auto* back = dynamic_cast<CCCardinalSplineTo*>(spline->reverse());
    ASSERT_NE(back, nullptr);
    // Reversing the Catmull-Rom forms gives the plain cardinal classes, To for To and By for By.
    EXPECT_EQ(typeid(*back), typeid(CCCardinalSplineTo));
    EXPECT_EQ(contents(back->getPoints()), (Points{{10, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(contents(path), (Points{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    EXPECT_EQ(typeid(*CCCatmullRomBy::create(1, path)->reverse()), typeid(CCCardinalSplineBy));
}

TEST_F(SplineActionTest, MovementByAnotherActionShiftsTheRestOfThePath) {
    CCNode* node = CCNode::create();
    ActionFrames::run(CCCardinalSplineTo::create(2, points({{0, 0}, {100, 0}, {100, 100}}), 0.5f), node);
    // Both actions run on the same node at once.
    ActionFrames::run(CCMoveBy::create(0.5f, CCPoint(10, 0)), node);
    for (float dt : {0.0f, 0.25f, 0.25f})
        ActionFrames::frame(dt);  // the move is done after 0.5 s
    // Only the spline is still running.
    EXPECT_EQ(ActionFrames::manager()->numberOfRunningActionsInTarget(node), 1u);
    ActionFrames::frame(0.5f);  // t = 0.5: the middle point, shifted
    // The spline's middle point (100, 0), plus the 10 the move added in x.
    EXPECT_NEAR(node->getPosition().x, 110, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 0, 1e-3);
    ActionFrames::frame(0.5f);
    ActionFrames::frame(0.5f);
    // After 2 s the end point (100, 100) still carries the 10 shift in x.
    EXPECT_NEAR(node->getPosition().x, 110, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 100, 1e-3);
}

TEST_F(SplineActionTest, CopiesKeepTheClassTheSharedPointsAndTheTension) {
    CCPointArray* path = points({{0, 0}, {20, 0}, {20, 20}});
    struct Case {
        CCCardinalSplineTo* action;
        bool relative;
    };
    // relative marks the By classes, whose path is added to the node's start.
    const Case cases[] = {{CCCardinalSplineTo::create(1, path, 0.2f), false},
                          {CCCardinalSplineBy::create(1, path, 0.2f), true},
                          {CCCatmullRomTo::create(1, path), false},
                          {CCCatmullRomBy::create(1, path), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(typeid(*c.action).name());
        auto* copy = static_cast<CCCardinalSplineTo*>(c.action->copy()->autorelease());
        EXPECT_EQ(typeid(*copy), typeid(*c.action));
        // The copy holds the same array object, not a duplicate.
        EXPECT_EQ(copy->getPoints(), path);
        // Run both from (5, 5): equal paths, relative ones moved by the start.
        CCNode* a = CCNode::create();
        CCNode* b = CCNode::create();
        a->setPosition(CCPoint(5, 5));
        b->setPosition(CCPoint(5, 5));
        c.action->startWithTarget(a);
        copy->startWithTarget(b);
        for (float t : {0.25f, 0.6f, 1.0f}) {
            c.action->update(t);
            copy->update(t);
            // Exact equality: the copy computes the same positions as the original.
            EXPECT_EQ(a->getPosition().x, b->getPosition().x);
            EXPECT_EQ(a->getPosition().y, b->getPosition().y);
        }
        // The last point is (20, 20). To actions end at 20, and By actions end at the start plus
        // it, 5 + 20 = 25.
        EXPECT_EQ(b->getPosition().x, c.relative ? 25.0f : 20.0f);
    }
    // The array is shared: changing it changes the path of the action.
    CCCardinalSplineTo* spline = CCCardinalSplineTo::create(1, path, 0.5f);
    CCPoint end(-40, -40);
    // The edit comes after the action is made but before it starts.
    path->replaceControlPoint(end, 2);
    CCNode* node = CCNode::create();
    spline->startWithTarget(node);
    spline->update(1);
    EXPECT_EQ(node->getPosition().x, -40.0f);
}

TEST_F(SplineActionTest, FewerThanTwoPointsNeverGiveNaN) {
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(3, 4));
    CCCardinalSplineTo* none = CCCardinalSplineTo::create(1, CCPointArray::create(0), 0.5f);
    none->startWithTarget(node);
    // An empty array leaves the node where it was.
    none->update(0.5f);
    EXPECT_EQ(node->getPosition().x, 3.0f);
    // A null array is accepted and also leaves the node in place.
    CCCardinalSplineTo* nullPoints = CCCardinalSplineTo::create(1, nullptr, 0.5f);
    nullPoints->startWithTarget(node);
    nullPoints->update(0.5f);
    EXPECT_EQ(node->getPosition().y, 4.0f);

    CCCardinalSplineTo* lone = CCCardinalSplineTo::create(1, points({{7, 8}}), 0.5f);
    lone->startWithTarget(node);
    // With one point the node stands on it for any t.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        lone->update(t);
        EXPECT_EQ(node->getPosition().x, 7.0f);
        EXPECT_EQ(node->getPosition().y, 8.0f);
    }
    CCCardinalSplineBy* loneBy = CCCardinalSplineBy::create(1, points({{1, 1}}), 0.5f);
    // Reversing a By with one point, or with none, still gives an action.
    CCFiniteTimeAction* loneBack = loneBy->reverse();
    ASSERT_NE(loneBack, nullptr);
    EXPECT_NE(CCCardinalSplineBy::create(1, CCPointArray::create(0), 0.5f)->reverse(), nullptr);
}

}  // namespace
