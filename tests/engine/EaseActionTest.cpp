/*
 * Tests the easing actions by wrapping a ProbeInterval and reading back the time it last received,
 * then comparing that time with reference curves computed in double precision. kCurves pairs each
 * ease factory with its reference function and is shared by the value test and the copy test. The
 * other tests cover known end values, degenerate periods and rates, which class a reverse builds
 * and what parameters it keeps, copies that own their own inner action, and the start, update and
 * stop calls that easing passes on to the inner action. Probes record their calls in the fixture's
 * trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionMove.h"
#include "engine/actions/CCEaseBack.h"
#include "engine/actions/CCEaseBounce.h"
#include "engine/actions/CCEaseElastic.h"
#include "engine/actions/CCEaseExponential.h"
#include "engine/actions/CCEaseRateAction.h"
#include "engine/actions/CCEaseSine.h"
#include "tests/engine/ActionProbes.h"

using namespace tessera;
using tessera::test::ActionFrames;
using tessera::test::ActionTrace;
using tessera::test::ProbeInterval;

namespace {

// Reference curves in double precision, written from the formulas independently of the engine code.
const double kPi = 3.14159265358979;
// The out-bounce curve is made of four parabolas of width 1/2.75. Because 7.5625 is 2.75 squared,
// the first piece reaches exactly 1 at t = 1/2.75 (about 0.3636). Each later piece is centred on
// its segment's midpoint and peaks at 0.75, 0.9375 and 0.984375.
double bounce(double t) {
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// Returns 0 and 1 exactly at the ends. Between them, a sine of period p is scaled by 2^(10(t-1)),
// which grows towards t = 1; a p of 0 would divide by zero, so callers pass only positive periods.
double elasticIn(double t, double p) {
    if (t == 0 || t == 1)
        return t;
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}
// Mirror image of elasticIn: the envelope 2^(-10t) decays from the start, and the result
// oscillates around 1.
double elasticOut(double t, double p) {
    if (t == 0 || t == 1)
        return t;
    return std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1;
}
// Maps t to u = 2t - 1 in [-1, 1]; the first half uses the growing envelope around 0 and the
// second half the decaying one around 1, each at half height.
double elasticInOut(double t, double p) {
    if (t == 0 || t == 1)
        return t;
    double u = 2 * t - 1, q = std::sin((u - p / 4) * 2 * kPi / p);
    return u < 0 ? -0.5 * std::pow(2, 10 * u) * q : std::pow(2, -10 * u) * q * 0.5 + 1;
}
// Dips below zero for small t; with s = 1.70158, t = 0.2 gives 0.04 * (0.5403 - 1.7016), about
// -0.046.
double backIn(double t, double s) { return t * t * ((s + 1) * t - s); }

// One easing class under test: a factory wrapping a given inner action, and the reference value of
// the eased time at t.
struct Curve {
    const char* name;
    std::function<CCActionInterval*(CCActionInterval*)> make;
    std::function<double(double)> f;
};

// The four rows whose reference is the identity (CCActionEase, CCEaseRateAction, CCEaseElastic,
// CCEaseBounce) require those classes to pass time through unchanged. The rate and period of each
// row must match its factory; for example CCEaseOut with rate 2 must give t^(1/2). The
// CCEaseElasticOut row without a period expects 0.3.
const Curve kCurves[] = {
    {"CCActionEase", [](CCActionInterval* a) { return CCActionEase::create(a); }, [](double t) { return t; }},
    {"CCEaseRateAction", [](CCActionInterval* a) { return CCEaseRateAction::create(a, 3); },
     [](double t) { return t; }},
    {"CCEaseIn", [](CCActionInterval* a) { return CCEaseIn::create(a, 2.5f); },
     [](double t) { return std::pow(t, 2.5); }},
    {"CCEaseOut", [](CCActionInterval* a) { return CCEaseOut::create(a, 2); },
     [](double t) { return std::pow(t, 0.5); }},
    {"CCEaseInOut", [](CCActionInterval* a) { return CCEaseInOut::create(a, 3); },
     [](double t) { return t < 0.5 ? 0.5 * std::pow(2 * t, 3) : 1 - 0.5 * std::pow(2 - 2 * t, 3); }},
    {"CCEaseExponentialIn", [](CCActionInterval* a) { return CCEaseExponentialIn::create(a); },
     [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)) - 0.001; }},
    {"CCEaseExponentialOut", [](CCActionInterval* a) { return CCEaseExponentialOut::create(a); },
     [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {"CCEaseExponentialInOut", [](CCActionInterval* a) { return CCEaseExponentialInOut::create(a); },
     [](double t) {
         // At t = 0 this gives 0.5 * 2^-10 = 0.00048828, and at t = 1 it gives 0.5 * (2 - 2^-10) =
         // 0.99951172; neither end is exact, as the end-value test also expects.
         return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1)) : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
     }},
    {"CCEaseSineIn", [](CCActionInterval* a) { return CCEaseSineIn::create(a); },
     [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"CCEaseSineOut", [](CCActionInterval* a) { return CCEaseSineOut::create(a); },
     [](double t) { return std::sin(t * kPi / 2); }},
    {"CCEaseSineInOut", [](CCActionInterval* a) { return CCEaseSineInOut::create(a); },
     [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
    {"CCEaseElastic", [](CCActionInterval* a) { return CCEaseElastic::create(a, 0.3f); },
     [](double t) { return t; }},
    {"CCEaseElasticIn", [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.3f); },
     [](double t) { return elasticIn(t, 0.3); }},
    {"CCEaseElasticOut", [](CCActionInterval* a) { return CCEaseElasticOut::create(a); },
     [](double t) { return elasticOut(t, 0.3); }},
    {"CCEaseElasticOut 0.6", [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.6f); },
     [](double t) { return elasticOut(t, 0.6); }},
    {"CCEaseElasticInOut", [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, 0.45f); },
     [](double t) { return elasticInOut(t, 0.45); }},
    {"CCEaseBounce", [](CCActionInterval* a) { return CCEaseBounce::create(a); }, [](double t) { return t; }},
    {"CCEaseBounceIn", [](CCActionInterval* a) { return CCEaseBounceIn::create(a); },
     [](double t) { return 1 - bounce(1 - t); }},
    {"CCEaseBounceOut", [](CCActionInterval* a) { return CCEaseBounceOut::create(a); },
     [](double t) { return bounce(t); }},
    {"CCEaseBounceInOut", [](CCActionInterval* a) { return CCEaseBounceInOut::create(a); },
     [](double t) { return t < 0.5 ? (1 - bounce(1 - 2 * t)) * 0.5 : bounce(2 * t - 1) * 0.5 + 0.5; }},
    {"CCEaseBackIn", [](CCActionInterval* a) { return CCEaseBackIn::create(a); },
     [](double t) { return backIn(t, 1.70158); }},
    {"CCEaseBackOut", [](CCActionInterval* a) { return CCEaseBackOut::create(a); },
     [](double t) {
         // With u = t - 1 this mirrors backIn, so the curve overshoots above 1 before settling at
         // 1.
         double u = t - 1, s = 1.70158;
         return u * u * ((s + 1) * u + s) + 1;
     }},
    {"CCEaseBackInOut", [](CCActionInterval* a) { return CCEaseBackInOut::create(a); },
     [](double t) {
         // The overshoot constant is scaled by 1.525 for the in-out curve, and each half is scaled
         // to height 1/2.
         double s = 1.70158 * 1.525, u = 2 * t;
         if (u < 1)
             return u * u * ((s + 1) * u - s) / 2;
         u -= 2;
         return u * u * ((s + 1) * u + s) / 2 + 1;
     }},
};

class EaseActionTest : public ::testing::Test {
protected:
    // Every probe made here records into the same trace; the default duration of 2 lets the tests
    // check that the ease takes its duration from the inner action.
    ProbeInterval* inner(float duration = 2.0f) { return ProbeInterval::create("inner", duration, &trace); }
    // The time the inner action receives when the easing action is updated with t.
    float eased(CCActionInterval* ease, float t) {
        // The casts require ease to be a CCActionEase whose inner action is a ProbeInterval;
        // lastTime is the time that probe's update last received.
        ease->update(t);
        return static_cast<ProbeInterval*>(static_cast<CCActionEase*>(ease)->getInnerAction())->lastTime;
    }
    ActionFrames frames;
    // Collects the calls made on all probes created by inner(), in order.
    ActionTrace trace;
};

TEST_F(EaseActionTest, EveryCurveGivesItsValuesAtChosenTimes) {
    // Includes both ends exactly and points on either side of 0.5, so both halves of the in-out
    // curves are sampled.
    const float times[] = {0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 0.95f, 1.0f};
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        CCActionInterval* ease = c.make(inner());
        ASSERT_NE(ease, nullptr);
        // An ease must report its inner action's duration.
        EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
        // The 2e-6 tolerance absorbs the engine's float arithmetic against the double references.
        for (float t : times)
            EXPECT_NEAR(eased(ease, t), c.f(t), 2e-6) << "t = " << t;
    }
}

TEST_F(EaseActionTest, ValuesAtTheEndsThatTheCurvesAreKnownFor) {
    EXPECT_EQ(eased(CCEaseExponentialIn::create(inner()), 0.0f), 0.0f);
    // The engine subtracts 0.001 everywhere but t = 0, so the curve is exactly 0 at the start and
    // 0.999 at the end.
    EXPECT_FLOAT_EQ(eased(CCEaseExponentialIn::create(inner()), 1.0f), 0.999f);  // ends 0.1 % short
    EXPECT_EQ(eased(CCEaseExponentialOut::create(inner()), 1.0f), 1.0f);
    EXPECT_NEAR(eased(CCEaseExponentialInOut::create(inner()), 0.0f), 0.00048828, 1e-8);
    EXPECT_NEAR(eased(CCEaseExponentialInOut::create(inner()), 1.0f), 0.99951172, 1e-7);
    EXPECT_EQ(eased(CCEaseBounceOut::create(inner()), 1.0f), 1.0f);
    // 0.3636 is close to 1/2.75, where the first bounce parabola touches 1.
    EXPECT_NEAR(eased(CCEaseBounceOut::create(inner()), 0.3636f), 1.0f, 1e-3);
    // From the worked value of about -0.046 at t = 0.2, the back curve must dip below 0 near the
    // start.
    EXPECT_LT(eased(CCEaseBackIn::create(inner()), 0.2f), 0.0f);
    EXPECT_GT(eased(CCEaseBackOut::create(inner()), 0.8f), 1.0f);
    // The elastic curves must return 0 and 1 exactly and not merely approximately.
    for (float t : {0.0f, 1.0f}) {
        EXPECT_EQ(eased(CCEaseElasticIn::create(inner(), 0.3f), t), t);
        EXPECT_EQ(eased(CCEaseElasticOut::create(inner(), 0.3f), t), t);
        EXPECT_EQ(eased(CCEaseElasticInOut::create(inner(), 0.3f), t), t);
    }
    // A rate of 1 must turn CCEaseIn into the identity.
    for (float t : {0.1f, 0.5f, 0.9f})
        EXPECT_FLOAT_EQ(eased(CCEaseIn::create(inner(), 1.0f), t), t);
}

TEST_F(EaseActionTest, ElasticInOutWithPeriodZeroTakesAndKeepsPointFourFive) {
    CCEaseElasticInOut* ease = CCEaseElasticInOut::create(inner(), 0.3f);
    // Period 0 would divide by zero in the curve, so the ease replaces it at the first update that
    // evaluates the curve.
    ease->setPeriod(0.0f);
    eased(ease, 0.0f);
    EXPECT_EQ(ease->getPeriod(), 0.0f);  // 0 and 1 pass through without touching the period
    float value = eased(ease, 0.3f);
    // Stored as this float after the update, and the copy and the reverse below both inherit it.
    EXPECT_EQ(ease->getPeriod(), 0.45000002f);
    EXPECT_NEAR(value, elasticInOut(0.3, 0.45000002), 2e-6);
    auto* copy = static_cast<CCEaseElasticInOut*>(ease->copy()->autorelease());
    EXPECT_EQ(copy->getPeriod(), 0.45000002f);
    auto* rev = dynamic_cast<CCEaseElasticInOut*>(ease->reverse());
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(rev->getPeriod(), 0.45000002f);
}

TEST_F(EaseActionTest, DegenerateParametersNeverHandNaNOrInfinityOnward) {
    // A period of 0 divides by zero in the elastic curves; a rate <= 0 makes powf infinite at t = 0.
    const std::function<CCActionInterval*(CCActionInterval*)> makers[] = {
        [](CCActionInterval* a) { return CCEaseElasticIn::create(a, 0.0f); },
        [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 0.0f); },
        [](CCActionInterval* a) { return CCEaseElasticIn::create(a, NAN); },
        [](CCActionInterval* a) { return CCEaseElasticOut::create(a, 1e-45f); },
        [](CCActionInterval* a) { return CCEaseElasticInOut::create(a, NAN); },
        [](CCActionInterval* a) { return CCEaseIn::create(a, -2.0f); },
        [](CCActionInterval* a) { return CCEaseOut::create(a, 0.0f); },
        [](CCActionInterval* a) { return CCEaseOut::create(a, -1.0f); },
        [](CCActionInterval* a) { return CCEaseInOut::create(a, -1.0f); },
    };
    // The makers are unnamed lambdas, so the index identifies the failing case in the message.
    int index = 0;
    for (const auto& make : makers) {
        CCActionInterval* ease = make(inner());
        // Includes t = 0, where a negative rate makes powf of 0 infinite, and values close to both
        // ends.
        for (float t : {0.0f, 0.001f, 0.2f, 0.5f, 0.75f, 0.999f, 1.0f}) {
            EXPECT_TRUE(std::isfinite(eased(ease, t))) << "case " << index << " t = " << t;
        }
        ++index;
    }
    // With period 0 the in and out curves still oscillate, with the default period, and keep the setting.
    CCEaseElasticOut* out = CCEaseElasticOut::create(inner(), 0.0f);
    EXPECT_NEAR(eased(out, 0.25f), elasticOut(0.25, 0.3), 2e-6);
    EXPECT_EQ(out->getPeriod(), 0.0f);

    // Through a move on a real node: the position stays a number.
    CCNode* node = CCNode::create();
    // Five frames of 0.25 s run past the move's 1 s duration, so the finishing update is covered
    // too.
    ActionFrames::run(CCEaseElasticIn::create(CCMoveBy::create(1.0f, CCPoint(0, 100)), 0.0f), node);
    for (int i = 0; i < 5; ++i) {
        ActionFrames::frame(0.25f);
        EXPECT_TRUE(std::isfinite(node->getPosition().x) && std::isfinite(node->getPosition().y));
    }
}

// In and out variants reverse into each other, symmetric ones keep their class, and the reversed
// ease must wrap the inner action's own reverse; the probe marks its reverse by appending an
// apostrophe to its name.
TEST_F(EaseActionTest, ReversesBuildTheFamilyTableClassesAroundTheInnerReverse) {
    struct Case {
        const char* name;
        CCActionInterval* (*make)(CCActionInterval*);
        const std::type_info& reversed;
    };
    const Case cases[] = {
        {"plain", [](CCActionInterval* a) -> CCActionInterval* { return CCActionEase::create(a); },
         typeid(CCActionEase)},
        {"rate", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseRateAction::create(a, 2); },
         typeid(CCEaseRateAction)},
        {"in", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseIn::create(a, 2); },
         typeid(CCEaseIn)},
        {"out", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseOut::create(a, 2); },
         typeid(CCEaseOut)},
        {"inout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseInOut::create(a, 2); },
         typeid(CCEaseInOut)},
        {"expin", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseExponentialIn::create(a); },
         typeid(CCEaseExponentialOut)},
        {"expout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseExponentialOut::create(a); },
         typeid(CCEaseExponentialIn)},
        {"expinout",
         [](CCActionInterval* a) -> CCActionInterval* { return CCEaseExponentialInOut::create(a); },
         typeid(CCEaseExponentialInOut)},
        {"sinein", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseSineIn::create(a); },
         typeid(CCEaseSineOut)},
        {"sineout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseSineOut::create(a); },
         typeid(CCEaseSineIn)},
        {"sineinout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseSineInOut::create(a); },
         typeid(CCEaseSineInOut)},
        {"elasticin",
         [](CCActionInterval* a) -> CCActionInterval* { return CCEaseElasticIn::create(a, 0.4f); },
         typeid(CCEaseElasticOut)},
        {"elasticout",
         [](CCActionInterval* a) -> CCActionInterval* { return CCEaseElasticOut::create(a, 0.4f); },
         typeid(CCEaseElasticIn)},
        {"elasticinout",
         [](CCActionInterval* a) -> CCActionInterval* { return CCEaseElasticInOut::create(a, 0.4f); },
         typeid(CCEaseElasticInOut)},
        {"bounce", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBounce::create(a); },
         typeid(CCEaseBounce)},
        {"bouncein", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBounceIn::create(a); },
         typeid(CCEaseBounceOut)},
        {"bounceout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBounceOut::create(a); },
         typeid(CCEaseBounceIn)},
        {"bounceinout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBounceInOut::create(a); },
         typeid(CCEaseBounceInOut)},
        {"backin", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBackIn::create(a); },
         typeid(CCEaseBackOut)},
        {"backout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBackOut::create(a); },
         typeid(CCEaseBackIn)},
        {"backinout", [](CCActionInterval* a) -> CCActionInterval* { return CCEaseBackInOut::create(a); },
         typeid(CCEaseBackInOut)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCFiniteTimeAction* rev = c.make(inner())->reverse();
        ASSERT_NE(rev, nullptr);
        EXPECT_EQ(typeid(*rev), c.reversed);
        auto* ease = static_cast<CCActionEase*>(rev);
        EXPECT_EQ(static_cast<ProbeInterval*>(ease->getInnerAction())->name(), "inner'");
    }
    // Rates: in and out invert theirs, in-out keeps it; elastic reverses keep the period.
    EXPECT_FLOAT_EQ(static_cast<CCEaseIn*>(CCEaseIn::create(inner(), 2)->reverse())->getRate(), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<CCEaseOut*>(CCEaseOut::create(inner(), 4)->reverse())->getRate(), 0.25f);
    EXPECT_FLOAT_EQ(
        static_cast<CCEaseRateAction*>(CCEaseRateAction::create(inner(), 4)->reverse())->getRate(), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<CCEaseInOut*>(CCEaseInOut::create(inner(), 3)->reverse())->getRate(), 3.0f);
    EXPECT_FLOAT_EQ(
        static_cast<CCEaseElastic*>(CCEaseElasticIn::create(inner(), 0.4f)->reverse())->getPeriod(), 0.4f);
    // The elastic base has no reverse; an inner action without one gives none.
    EXPECT_EQ(CCEaseElastic::create(inner(), 0.3f)->reverse(), nullptr);
    EXPECT_EQ(CCEaseSineIn::create(CCActionInterval::create(1.0f))->reverse(), nullptr);
}

// The copied inner action is named "inner#", which shows it is a copy of the probe and not the
// probe itself.
TEST_F(EaseActionTest, CopiesEaseAnIndependentCopyOfTheInnerActionWithTheSameParameters) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        CCActionInterval* ease = c.make(inner());
        ease->setTag(12);
        // copy() is not autoreleased here, so the release at the end of the iteration balances it.
        auto* copy = static_cast<CCActionEase*>(ease->copy());
        EXPECT_EQ(typeid(*copy), typeid(*ease));
        EXPECT_EQ(copy->getTag(), 12);
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        auto* copiedInner = static_cast<ProbeInterval*>(copy->getInnerAction());
        EXPECT_NE(copiedInner, static_cast<CCActionEase*>(ease)->getInnerAction());
        EXPECT_EQ(copiedInner->name(), "inner#");
        // Once the frame's pool drains (taking the original with it), the copy holds the only reference.
        CCPoolManager::sharedPoolManager()->pop();
        // A fresh pool is pushed so that later autoreleases in the test still have a pool to land
        // in.
        CCPoolManager::sharedPoolManager()->push();
        // A count of 1 shows that the copy retains its own inner action and that nothing else
        // holds it.
        EXPECT_EQ(copiedInner->retainCount(), 1u);
        for (float t : {0.3f, 0.7f})
            EXPECT_NEAR(eased(copy, t), c.f(t), 2e-6);
        copy->release();
    }
    // These copies are autoreleased because nothing else releases them.
    EXPECT_FLOAT_EQ(static_cast<CCEaseIn*>(CCEaseIn::create(inner(), 2.5f)->copy()->autorelease())->getRate(),
                    2.5f);
    EXPECT_FLOAT_EQ(
        static_cast<CCEaseElasticIn*>(CCEaseElasticIn::create(inner(), 0.7f)->copy()->autorelease())
            ->getPeriod(),
        0.7f);
}

// Duration 1 and frames of 0, 0.5 and 0.5 s give the inner action 0, 0.5 squared = 0.25 (rate 2),
// and then 1 followed by stop. An elapsed time of 0 shows the ease called update directly and
// never step.
TEST_F(EaseActionTest, EasingStartsStopsAndUpdatesTheInnerActionButNeverStepsIt) {
    ProbeInterval* probe = inner(1.0f);
    CCNode* node = CCNode::create();
    CCActionInterval* ease = CCEaseIn::create(probe, 2);
    ActionFrames::run(ease, node);
    EXPECT_EQ(trace, ActionTrace{"inner.start"});
    EXPECT_EQ(probe->getTarget(), node);
    trace.clear();
    ActionFrames::frame(0.0f);
    ActionFrames::frame(0.5f);
    ActionFrames::frame(0.5f);
    EXPECT_EQ(trace, (ActionTrace{"inner.update(0)", "inner.update(0.25)", "inner.update(1)", "inner.stop"}));
    EXPECT_EQ(probe->getElapsed(), 0.0f);
    // A null inner action makes the factories return nullptr rather than an ease.
    EXPECT_EQ(CCEaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(CCEaseBounceOut::create(nullptr), nullptr);
}

}  // namespace
