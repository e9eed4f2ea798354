/*
 * Checks a particle system's per-step behaviour through a subclass that records each position
 * handed to updateQuadWithParticle and counts postStep calls. Most tests start from one fixed
 * gravity-mode setup and change a single setting, so the expected numbers can be worked out by
 * hand from emission rate, life, speed, gravity and the colour and size ranges. A step emits what
 * the elapsed time owes, ages and moves the live particles, draws them and then calls postStep.
 * The tests pin that order, the order of random draws at birth, and how the particle count stays
 * within the allocated records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/particles/CCParticleSystem.h"
#include "tests/engine/render/SpriteFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// A plain system that records the positions the step hands to the renderer.
class RecordingSystem : public CCParticleSystem {
public:
    // Fails the current test if the records cannot be allocated, and returns an autoreleased
    // system so no test deletes it itself.
    static RecordingSystem* make(unsigned int particles) {
        auto* s = new RecordingSystem();
        EXPECT_TRUE(s->initWithTotalParticles(particles));
        s->autorelease();
        return s;
    }
    // Each particle the step draws lands here, in draw order, at its position after the position
    // type is applied; tests compare entries from successive steps.
    void updateQuadWithParticle(tCCParticle*, const CCPoint& position) override { drawn.push_back(position); }
    // Counts steps that reach their end; a step that returns early, as when auto-removal takes the
    // node away, leaves it unchanged.
    void postStep() override { ++postSteps; }
    std::vector<CCPoint> drawn;
    int postSteps = 0;
};

// The generator's next number as the system draws it.
float nextRandom() { return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f; }

class ParticleSystemTest : public SpriteTest {
protected:
    // One particle per 0.1 s, living 2 s, no variance.
    RecordingSystem* gravitySystem() {
        // Ten records, so the system is full after ten births; the capacity checks below rely on
        // this exact count.
        RecordingSystem* s = RecordingSystem::make(10);
        s->setEmissionRate(10);
        // An infinite duration keeps emission going for as many steps as a test runs.
        s->setDuration(kCCParticleDurationInfinity);
        s->setLife(2);
        s->setSpeed(100);
        s->setAngle(0);
        // Gravity is added to each particle's direction every step, before the direction moves the
        // position.
        s->setGravity(CCPoint(0, -10));
        s->setStartSize(4);
        s->setEndSize(8);
        // Colour goes from opaque red to transparent blue over the 2 s life, so red and alpha fall
        // 0.5 per second and blue rises 0.5 per second.
        s->setStartColor(ccColor4F{1, 0, 0, 1});
        s->setEndColor(ccColor4F{0, 0, 1, 0});
        // Grouped particles move with the emitter, so a drawn position equals the particle's own
        // pos, as the drawn[0].x check shows.
        s->setPositionType(kCCPositionTypeGrouped);
        return s;
    }
};

TEST_F(ParticleSystemTest, GravityModeStepMovesColoursAndSizesEachParticle) {
    RecordingSystem* s = gravitySystem();
    // 0.15 s owes one particle at 0.1 s each, with 0.05 s left over; the new particle is then
    // stepped by the full 0.15 s, so its life is 2 - 0.15 = 1.85.
    s->update(0.15f);
    ASSERT_EQ(s->getParticleCount(), 1u);
    const tCCParticle& p = s->getParticles()[0];
    EXPECT_FLOAT_EQ(p.timeToLive, 1.85f);
    // Direction starts as (100, 0) from speed 100 at angle 0; gravity adds -10 × 0.15 = -1.5 to y.
    EXPECT_FLOAT_EQ(p.modeA.dir.x, 100);
    EXPECT_FLOAT_EQ(p.modeA.dir.y, -1.5f);
    // Position is the updated direction times 0.15: x = 100 × 0.15 = 15 and y = -1.5 × 0.15 =
    // -0.225.
    EXPECT_FLOAT_EQ(p.pos.x, 15);
    EXPECT_FLOAT_EQ(p.pos.y, -0.225f);
    // Each channel moves by its per-second delta times 0.15: red and alpha 1 - 0.075, blue 0 +
    // 0.075; size grows (8 - 4) / 2 × 0.15 = 0.3.
    EXPECT_FLOAT_EQ(p.color.r, 0.925f);
    EXPECT_FLOAT_EQ(p.color.b, 0.075f);
    EXPECT_FLOAT_EQ(p.color.a, 0.925f);
    EXPECT_FLOAT_EQ(p.size, 4.3f);
    ASSERT_EQ(s->drawn.size(), 1u);
    EXPECT_FLOAT_EQ(s->drawn[0].x, 15);
    EXPECT_EQ(s->postSteps, 1);

    // Emission keeps pace with the rate and the capacity caps it; the owed fraction carries over.
    s->update(0.3f);
    // The 0.05 s carried over plus 0.3 s owes 3.5 intervals, so three more births make four, again
    // leaving 0.05 s.
    EXPECT_EQ(s->getParticleCount(), 4u);
    // Eight more intervals would bring twelve, but the ten records stop births at ten; none has
    // died yet, since 1.25 s have passed against a 2 s life.
    for (int i = 0; i < 8; ++i)
        s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 10u);
    EXPECT_TRUE(s->isFull());
    // A full system refuses a direct birth as well as an owed one.
    EXPECT_FALSE(s->addParticle());
}

// Pins the order in which a birth draws its random numbers; adding or moving a draw in the system
// shifts every later value and fails this test.
TEST_F(ParticleSystemTest, BirthDrawsTheRandomNumbersInOrder) {
    RecordingSystem* s = gravitySystem();
    s->setLifeVar(0.5f);
    s->setPosVar(CCPoint(3, 4));
    s->setStartColorVar(ccColor4F{0, 0.5f, 0, 0});
    s->setStartSizeVar(1);
    s->setAngleVar(30);
    s->setSpeedVar(10);
    // Seeding the same value here and before the birth lets the expected terms be read off the
    // same sequence.
    std::srand(7);
    const float rLife = nextRandom(), rX = nextRandom(), rY = nextRandom();
    // The start colour draw that comes before green.
    nextRandom();
    const float rGreen = nextRandom();
    for (int i = 0; i < 6; ++i)
        nextRandom();  // the other start channels and the end colour
    const float rSize = nextRandom();
    nextRandom();  // end size
    nextRandom();
    nextRandom();  // start and end spin
    const float rAngle = nextRandom(), rSpeed = nextRandom();

    // Reseeding rewinds the sequence so addParticle sees the values read above.
    std::srand(7);
    ASSERT_TRUE(s->addParticle());
    const tCCParticle& p = s->getParticles()[0];
    // Each varied value is its base plus its variance times its own draw, e.g. life 2 + 0.5 ×
    // rLife and size 4 + 1 × rSize.
    EXPECT_FLOAT_EQ(p.timeToLive, 2 + 0.5f * rLife);
    EXPECT_FLOAT_EQ(p.pos.x, 3 * rX);
    EXPECT_FLOAT_EQ(p.pos.y, 4 * rY);
    // Green starts at 0 with a 0.5 variance, so a negative draw is clamped to 0.
    EXPECT_FLOAT_EQ(p.color.g, std::max(0.0f, 0.5f * rGreen));
    EXPECT_FLOAT_EQ(p.size, 4 + rSize);
    // Expected angle is 0 plus 30 times its draw, scaled for cos and sin; speed is 100 plus 10
    // times its draw, and the tolerance absorbs rounding in the trigonometry.
    const float a = 30 * rAngle * 0.01745329238f;
    EXPECT_NEAR(p.modeA.dir.x, std::cos(a) * (100 + 10 * rSpeed), 1e-3);
    EXPECT_NEAR(p.modeA.dir.y, std::sin(a) * (100 + 10 * rSpeed), 1e-3);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    RecordingSystem* s = gravitySystem();
    // In radius mode a particle's place comes from a radius and an angle about the emitter, not
    // from a direction and gravity.
    s->setEmitterMode(kCCParticleModeRadius);
    s->setStartRadius(10);
    // The radius stays at 10 for the whole life.
    s->setEndRadius(kCCParticleStartRadiusEqualToEndRadius);
    ASSERT_TRUE(s->addParticle());
    // A zero-length step still places the particle: angle 0 gives (-cos 0, -sin 0) × 10 = (-10,
    // 0).
    s->update(0.0f);
    EXPECT_FLOAT_EQ(s->getParticles()[0].pos.x, -10);
    EXPECT_NEAR(s->getParticles()[0].pos.y, 0, 1e-5);

    // resetSystem followed by an empty step leaves no live particle.
    s->resetSystem();
    s->update(0.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->setEndRadius(20);
    s->setRotatePerSecond(90);
    ASSERT_TRUE(s->addParticle());
    // Stops rate-based births so the 1 s step ages only the particle added by hand.
    s->setEmissionRate(0);
    s->update(1.0f);
    const tCCParticle& p = s->getParticles()[0];
    EXPECT_FLOAT_EQ(p.modeB.radius, 15);  // (20 - 10) / 2 s of life, for 1 s
    EXPECT_NEAR(p.pos.x, 0, 1e-4);        // a quarter turn: (-cos, -sin) x radius
    EXPECT_NEAR(p.pos.y, -15, 1e-4);
}

// Moves both the parent and the emitter between two zero-length steps and compares where the same
// particle is drawn.
TEST_F(ParticleSystemTest, PositionTypesDifferWhenTheEmitterMoves) {
    struct Case {
        tCCPositionType type;
        CCPoint shift;  // how the particle's drawn position moves relative to the node
    } cases[] = {
        {kCCPositionTypeFree, CCPoint(-5, -7)},     // stays put in the world
        {kCCPositionTypeRelative, CCPoint(-5, 0)},  // stays put in the parent
        {kCCPositionTypeGrouped, CCPoint(0, 0)},    // moves with the emitter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The parent gives the relative type a space distinct from the world.
        CCNode* parent = CCNode::create();
        RecordingSystem* s = gravitySystem();
        // Zero speed and gravity keep the particle still in its own space, so any change in drawn
        // position comes from the position type alone.
        s->setSpeed(0);
        s->setGravity(CCPointZero);
        s->setPositionType(c.type);
        s->setPosition(CCPoint(100, 0));
        parent->addChild(s);
        ASSERT_TRUE(s->addParticle());
        // With no rate the zero steps add no particles, so drawn gets exactly one entry per step.
        s->setEmissionRate(0);
        s->update(0.0f);
        ASSERT_EQ(s->drawn.size(), 1u);
        // The parent moves (0, 7) and the emitter (5, 0) inside it, so the emitter moves (5, 7) in
        // the world; a free particle is drawn (-5, -7) off to stay put, a relative one only (-5,
        // 0).
        parent->setPosition(CCPoint(0, 7));
        s->setPosition(CCPoint(105, 0));
        s->update(0.0f);
        ASSERT_EQ(s->drawn.size(), 2u);
        EXPECT_FLOAT_EQ(s->drawn[1].x - s->drawn[0].x, c.shift.x);
        EXPECT_FLOAT_EQ(s->drawn[1].y - s->drawn[0].y, c.shift.y);
    }
}

TEST_F(ParticleSystemTest, DurationStopsEmissionAndParticlesDrain) {
    RecordingSystem* s = gravitySystem();
    // Rate 4 is one particle per 0.25 s, against a 0.3 s duration.
    s->setEmissionRate(4);
    s->setDuration(0.3f);
    // 0.2 s owes less than one interval, so nothing is born yet.
    s->update(0.2f);
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->update(0.2f);  // elapsed 0.4 > 0.3
    // The step that crosses the duration still emits what 0.4 s owes, one particle, then stops and
    // clamps elapsed to 0.3.
    EXPECT_FALSE(s->isActive());
    EXPECT_FLOAT_EQ(s->getElapsed(), 0.3f);
    EXPECT_EQ(s->getParticleCount(), 1u);
    // That particle aged 0.2 s at birth, leaving 1.8 s; after 1 s it has 0.8 s left, and the next
    // 1 s ends it.
    s->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 1u);  // no new ones while it drains
    s->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);

    // No emission rate: nothing is born and the clock does not run.
    RecordingSystem* idle = gravitySystem();
    idle->setEmissionRate(0);
    idle->update(5);
    EXPECT_EQ(idle->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(idle->getElapsed(), 0);
}

// A hidden system still emits on the clock, three births for 0.35 s, but leaves them unaged and
// undrawn while postStep still runs.
TEST_F(ParticleSystemTest, HiddenSystemEmitsButNothingAges) {
    RecordingSystem* s = gravitySystem();
    s->setVisible(false);
    s->update(0.35f);
    EXPECT_EQ(s->getParticleCount(), 3u);
    EXPECT_FLOAT_EQ(s->getParticles()[0].timeToLive, 2);
    EXPECT_TRUE(s->drawn.empty());
    EXPECT_EQ(s->postSteps, 1);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheNodeOutInTheStepTheLastParticleDies) {
    CCNode* parent = CCNode::create();
    RecordingSystem* s = gravitySystem();
    s->setAutoRemoveOnFinish(true);
    // A 0.1 s life lets one short step leave the particle alive and the next end it.
    s->setLife(0.1f);
    parent->addChild(s);
    ASSERT_TRUE(s->addParticle());
    // 0.05 s owes no rate-based birth, so the hand-added particle is the only one.
    s->update(0.05f);
    ASSERT_EQ(s->getParticleCount(), 1u);
    // Stopping emission lets the system finish once its last particle dies.
    s->stopSystem();
    // Removal from the parent releases the node, so this extra reference keeps it alive for the
    // checks; the release at the end balances it.
    s->retain();
    // 0.05 + 0.06 exceeds the 0.1 s life, so the particle dies in this step and the node leaves
    // its parent.
    s->update(0.06f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(s->postSteps, 1);  // the removing step ends before postStep
    s->release();
}

TEST_F(ParticleSystemTest, RotationFollowsDirectionAndZeroLifeDiesUnseen) {
    RecordingSystem* s = gravitySystem();
    s->setAngle(90);
    // With rotation tied to direction, a 90 degree emission angle gives a rotation of -90 at
    // birth.
    s->setRotationIsDir(true);
    ASSERT_TRUE(s->addParticle());
    EXPECT_NEAR(s->getParticles()[0].rotation, -90, 1e-3);

    RecordingSystem* brief = gravitySystem();
    brief->setLife(0);
    ASSERT_TRUE(brief->addParticle());
    // A zero life runs out even in a zero-length step, so the particle is removed before it is
    // ever drawn.
    brief->update(0.0f);
    EXPECT_EQ(brief->getParticleCount(), 0u);
    EXPECT_TRUE(brief->drawn.empty());
}

TEST_F(ParticleSystemTest, ParticleCountsOutsideTheIndexLimitAreRefused) {
    // Zero and anything above kMaxParticles are refused, including the largest unsigned value.
    for (unsigned int n : {0u, CCParticleSystem::kMaxParticles + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        // Owned here and deleted at the end of each case.
        auto* s = new CCParticleSystem();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(s->initWithTotalParticles(n));
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("particles is outside 1..16384"),
                  std::string::npos);
        // A refused count allocates no records.
        EXPECT_EQ(s->getAllocatedParticles(), 0u);
        // Stepping a system with no records has nothing to do.
        s->update(0.1f);  // nothing to step
        delete s;
    }
}

TEST_F(ParticleSystemTest, BlendingFollowsTheTextureAndTheAdditiveFlag) {
    // Setting this texture gives the pair {770, 771} and leaves opacityModifyRGB off.
    CCTexture2D* straight = makeTexture(2, 2, [](int, int) { return ccColor4B{255, 255, 255, 255}; });
    RecordingSystem* s = gravitySystem();
    s->setTexture(straight);
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_FALSE(s->isOpacityModifyRGB());
    s->setBlendAdditive(true);
    EXPECT_TRUE(s->isBlendAdditive());
    // Turning additive off again restores the source factor the texture chose.
    s->setBlendAdditive(false);
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    s->setBlendFunc(ccBlendFunc{1, 771});  // a straight texture turns it back to {770, 771}
    EXPECT_EQ(s->getBlendFunc().src, 770u);
}

// The records are the only storage the step writes: a size past them is refused, and a smaller one drops the
// live particles past it, so no step reaches beyond the records and the count never exceeds the size.
TEST_F(ParticleSystemTest, TotalParticlesStaysWithinTheRecords) {
    // Each case gives the size asked for, the size the system should end with, and a log fragment,
    // or nullptr where nothing is printed.
    struct Case {
        unsigned int asked;
        unsigned int total;
        const char* log;
    };
    const Case cases[] = {
        {1000, 10, "1000 particles is more than the 10 records it has"},
        {4, 4, nullptr},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        RecordingSystem* s = gravitySystem();
        // Fifteen 0.1 s steps owe fifteen births, so the ten records fill.
        for (int i = 0; i < 15; ++i)
            s->update(0.1f);
        ASSERT_EQ(s->getParticleCount(), 10u);

        ::testing::internal::CaptureStdout();
        s->setTotalParticles(c.asked);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // A refused size logs a line; an accepted one prints nothing.
        if (c.log)
            EXPECT_NE(out.find(c.log), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
        EXPECT_EQ(s->getTotalParticles(), c.total);
        // Shrinking drops the live particles past the new size at once, before any step.
        EXPECT_LE(s->getParticleCount(), c.total);

        // Thirty steps of 0.1 s outlast the 2 s life, so the bound is checked while old particles
        // die and new ones fill the space.
        for (int i = 0; i < 30; ++i) {
            s->drawn.clear();
            s->update(0.1f);
            ASSERT_LE(s->getParticleCount(), c.total);
        }
        // Only live particles are drawn, one position each, in the last step.
        EXPECT_EQ(s->drawn.size(), s->getParticleCount());
        // Changing the size never reallocates: the ten records stay whatever size was asked.
        EXPECT_EQ(s->getAllocatedParticles(), 10u);
    }
}

}  // namespace
