/*
 * Exercises how quad particle systems turn live particles into textured squares and how batch
 * nodes pack several systems into one shared atlas. Pixel tests go through the SpriteTest
 * fixture's render, pixel and saveFrame helpers. The draw-call test swaps
 * ccGLFunctions().drawElements for a recording hook, which TearDown puts back. Batch tests follow
 * each child's atlas index through adds, z-order changes and removals. The preset tests check each
 * example system's parameters on a 640 by 960 window and that all presets end up with one cached
 * texture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/particles/CCParticleExamples.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLFunctions.h"
#include "tests/engine/render/SpriteFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// Pixels where nothing was drawn are expected to read kBlack; kWhite fills the test textures.
const ccColor4B kWhite{255, 255, 255, 255};
const ccColor4B kBlack{0, 0, 0, 255};

// Counts of the indices drawn, through the GL function table.
std::vector<GLsizei> g_drawnIndices;
// Records only the index count of each call, then forwards to the real glDrawElements so the frame
// is still drawn while it is being counted.
void recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    g_drawnIndices.push_back(count);
    glDrawElements(mode, count, type, indices);
}

class ParticleDrawTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        // The one texture every steadySystem and batch node in these tests shares, so a batch node
        // accepts those systems as children.
        white = makeTexture(4, 4, [](int, int) { return kWhite; });
    }
    void TearDown() override {
        // Restores the real function so a later test that never installs the hook does not keep
        // appending to g_drawnIndices.
        ccGLFunctions().drawElements = glDrawElements;
        SpriteTest::TearDown();
    }
    // A quad system whose particles live long, sit still at the emitter and keep one colour and size.
    CCParticleSystemQuad* steadySystem(unsigned int particles, ccColor4F color, float size = 10) {
        auto* s = new CCParticleSystemQuad();
        EXPECT_TRUE(s->initWithTotalParticles(particles));
        s->autorelease();
        s->setTexture(white);
        // A life of 100 and infinite duration keep every emitted particle alive for the whole
        // test; at rate 10, update(0.35f) gives 3 particles, because 0.35 × 10 = 3.5 rounds down.
        s->setLife(100);
        s->setDuration(kCCParticleDurationInfinity);
        s->setEmissionRate(10);
        s->setStartSize(size);
        s->setEndSize(kCCParticleStartSizeEqualToEndSize);
        s->setStartColor(color);
        s->setEndColor(color);
        // Grouped particles are drawn at the system's position: with position (7, 9) and size 10
        // the quad spans 2 to 12 in x and 4 to 14 in y.
        s->setPositionType(kCCPositionTypeGrouped);
        return s;
    }
    CCTexture2D* white = nullptr;
};

TEST_F(ParticleDrawTest, OneParticleIsASquareOfItsStartColourAtTheEmitter) {
    // The capacity of 1 caps the count, even though 0.2 s at rate 10 would emit 2.
    CCParticleSystemQuad* s = steadySystem(1, ccColor4F{1, 0, 0, 1});
    s->setPosition(CCPoint(32, 32));
    s->update(0.2f);
    ASSERT_EQ(s->getParticleCount(), 1u);
    std::vector<unsigned char> frame = render(s);
    saveFrame("particle-one-square");
    const ccColor4B red{255, 0, 0, 255};
    // Size 10 centred on (32, 32) covers 27 to 37 on each axis, so these four samples fall inside
    // the quad and the next four, 7 pixels from the centre, fall outside.
    for (auto [x, y] : {std::pair{32, 32}, {28, 28}, {36, 36}, {28, 36}})
        EXPECT_TRUE(near(pixel(frame, x, y), red)) << x << "," << y << " " << str(pixel(frame, x, y));
    for (auto [x, y] : {std::pair{25, 32}, {39, 32}, {32, 25}, {32, 39}})
        EXPECT_TRUE(near(pixel(frame, x, y), kBlack)) << x << "," << y << " " << str(pixel(frame, x, y));
}

TEST_F(ParticleDrawTest, OnlyLiveParticlesAreDrawnWithOneCall) {
    // 10 slots but only 3 live particles after 0.35 s; the call must draw 3 × 6 = 18 indices, not
    // the 60 of every slot.
    CCParticleSystemQuad* s = steadySystem(10, ccColor4F{1, 1, 1, 1});
    s->update(0.35f);
    ASSERT_EQ(s->getParticleCount(), 3u);
    ccGLFunctions().drawElements = recordDrawElements;
    g_drawnIndices.clear();
    s->draw();
    // Exactly one element, so all live particles go out in a single draw call.
    EXPECT_EQ(g_drawnIndices, std::vector<GLsizei>{18});
}

TEST_F(ParticleDrawTest, QuadCornersAndTextureCoordinates) {
    CCParticleSystemQuad* s = steadySystem(2, ccColor4F{1, 1, 1, 1});
    tCCParticle p{};
    p.size = 10;
    // Green 0.5 × 255 = 127.5 truncates to 127; it is not scaled by alpha 0.5, which would give
    // 63.
    p.color = ccColor4F{1, 0.5f, 0, 0.5f};
    // Half the size, 5, is added to and subtracted from the centre: x runs 95 to 105 and y runs 45
    // to 55.
    s->updateQuadWithParticle(&p, CCPoint(100, 50));
    const ccV3F_C4B_T2F_Quad& q = s->getQuads()[0];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 95);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(q.br.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.tl.vertices.y, 55);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 105);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 55);
    EXPECT_EQ(q.tl.colors.g, 127);  // truncated, straight colour
    EXPECT_EQ(q.tl.colors.a, 127);

    p.rotation = 90;  // a clockwise quarter turn: bottom-left goes to the top-left
    // Rotated about the new centre (0, 0), the corner that was at (-5, -5) must land at (-5, 5).
    s->updateQuadWithParticle(&p, CCPoint(0, 0));
    EXPECT_NEAR(s->getQuads()[0].bl.vertices.x, -5, 1e-4);
    EXPECT_NEAR(s->getQuads()[0].bl.vertices.y, 5, 1e-4);

    CCTexture2D* big = makeTexture(64, 64, [](int, int) { return kWhite; });
    // A 32 by 32 rect of a 64 by 64 texture spans 0 to 0.5 in u and v, with v = 0 at the top. Quad
    // 1 was never written by a particle, so this also checks that the rect reaches every allocated
    // quad.
    s->setTextureWithRect(big, CCRect(0, 0, 32, 32));
    const ccV3F_C4B_T2F_Quad& t = s->getQuads()[1];
    EXPECT_FLOAT_EQ(t.tl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(t.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(t.br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(t.br.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(t.bl.texCoords.v, 0.5f);
}

TEST_F(ParticleDrawTest, BatchedAndSelfDrawnGiveTheSamePixels) {
    // Builds the same two systems under any holder: a red system that stays put, and a
    // half-transparent blue one whose particles move at speed 20 and, being free, stay where they
    // were emitted.
    auto scene = [&](CCNode* holder) {
        CCParticleSystemQuad* a = steadySystem(4, ccColor4F{1, 0, 0, 1}, 8);
        a->setPosition(CCPoint(16, 16));
        CCParticleSystemQuad* b = steadySystem(4, ccColor4F{0, 0, 1, 0.5f}, 12);
        b->setPosition(CCPoint(40, 44));
        b->setAngle(0);
        b->setSpeed(20);
        b->setPositionType(kCCPositionTypeFree);
        holder->addChild(a, 0);
        holder->addChild(b, 1);
        for (int i = 0; i < 4; ++i) {
            a->update(0.1f);
            b->update(0.1f);
        }
        EXPECT_EQ(a->getParticleCount(), 3u);
        return holder;
    };
    std::vector<unsigned char> plain = render(scene(CCNode::create()));
    saveFrame("particle-unbatched");
    // Its capacity of 4 is smaller than the 8 quads the two systems need, so adding them must grow
    // the atlas.
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(white, 4);
    std::vector<unsigned char> batched = render(scene(batch));
    saveFrame("particle-batched");
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 8u);
    // Checking the red system in the plain frame keeps the equality below from passing on two
    // empty frames.
    EXPECT_TRUE(near(pixel(plain, 16, 47), ccColor4B{255, 0, 0, 255})) << str(pixel(plain, 16, 47));
    EXPECT_TRUE(plain == batched) << "batched and self-drawn frames differ";
}

TEST_F(ParticleDrawTest, BatchRangesFollowAddReorderAndRemoval) {
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(white, 10);
    CCParticleSystemQuad* first = steadySystem(100, ccColor4F{1, 1, 1, 1});
    CCParticleSystemQuad* second = steadySystem(50, ccColor4F{1, 1, 1, 1});
    CCParticleSystemQuad* third = steadySystem(20, ccColor4F{1, 1, 1, 1});
    // The batch adopts this blend function from its first child; the second child, added
    // afterwards, does not replace it.
    first->setBlendFunc(ccBlendFunc{770, 1});
    batch->addChild(first, 0);
    batch->addChild(second, 0);
    EXPECT_EQ(batch->getBlendFunc().dst, 1u);  // taken from the first child
    EXPECT_EQ(first->getAtlasIndex(), 0u);
    // Children take consecutive atlas ranges in child order: first holds 0 to 99 and second starts
    // at 100, for 150 quads in total.
    EXPECT_EQ(second->getAtlasIndex(), 100u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 150u);
    EXPECT_EQ(first->getQuads(), nullptr);  // its quads live in the atlas now
    // A lower z-order puts third at the front of the children, so its 20 quads shift first to 20
    // and second to 120.
    batch->addChild(third, -1);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(0), third);
    EXPECT_EQ(third->getAtlasIndex(), 0u);
    EXPECT_EQ(first->getAtlasIndex(), 20u);
    EXPECT_EQ(second->getAtlasIndex(), 120u);

    // Particles write into their own range of the atlas, at the system's position.
    second->setPosition(CCPoint(7, 9));
    // At rate 10, 0.15 s emits one particle into second's first slot, 120: bl.x = 7 − 5 = 2 and
    // tr.y = 9 + 5 = 14.
    second->update(0.15f);
    const ccV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[120];
    EXPECT_FLOAT_EQ(q.bl.vertices.x, 2);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 14);

    batch->reorderChild(third, -1);  // the same z-order: nothing moves
    EXPECT_EQ(third->getAtlasIndex(), 0u);
    // Moving third to the end gives first 0, second 100 and third 150, and second's quads are
    // copied to their new slots.
    batch->reorderChild(third, 5);
    EXPECT_EQ(batch->getChildren()->objectAtIndex(2), third);
    EXPECT_EQ(first->getAtlasIndex(), 0u);
    EXPECT_EQ(second->getAtlasIndex(), 100u);
    EXPECT_EQ(third->getAtlasIndex(), 150u);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[100].bl.vertices.x, 2);  // moved with its block

    // Removing first's 100 quads leaves 50 + 20 = 70, shifts the others down by 100, and zeroes
    // the freed tail starting at slot 70.
    batch->removeChild(first, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 70u);
    EXPECT_EQ(second->getAtlasIndex(), 0u);
    EXPECT_EQ(third->getAtlasIndex(), 50u);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 2);
    ccV3F_C4B_T2F_Quad zero{};
    EXPECT_EQ(std::memcmp(&batch->getTextureAtlas()->getQuads()[70], &zero, sizeof zero), 0);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_NE(first->getQuads(), nullptr);  // draws itself again
    EXPECT_EQ(first->getTexture(), white);

    // A dead batched particle's quad collapses to a point.
    second->setLife(0.1f);
    // The reset starts the system over with the short life, and update(0.0f) runs one step without
    // advancing time.
    second->resetSystem();
    second->update(0.0f);
    EXPECT_EQ(second->getParticleCount(), 0u);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[0].tr.vertices.y, 0);

    // Each system leaves the emptied atlas holding quads of its own again.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_NE(second->getQuads(), nullptr);

    // A system held elsewhere outlives its batch node and draws itself again.
    auto* doomed = new CCParticleBatchNode();
    ASSERT_TRUE(doomed->initWithTexture(white, 4));
    doomed->addChild(second, 0);
    ASSERT_EQ(second->getBatchNode(), doomed);
    second->retain();
    doomed->release();
    // Destroying the batch detaches its child, which can then emit and draw on its own.
    EXPECT_EQ(second->getBatchNode(), nullptr);
    second->setLife(100);
    second->resetSystem();
    second->update(0.5f);
    EXPECT_GT(second->getParticleCount(), 0u);
    // Balances the retain above.
    second->release();
}

TEST_F(ParticleDrawTest, BadChildrenAndMissingTexturesAreRefusedWithALogLine) {
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(white, 4);
    CCTexture2D* other = makeTexture(4, 4, [](int, int) { return kWhite; });
    CCParticleSystemQuad* foreign = steadySystem(4, ccColor4F{1, 1, 1, 1});
    foreign->setTexture(other);
    // Each case is a child the batch must refuse, paired with text the log line must contain.
    struct Case {
        CCNode* child;
        const char* line;
    } cases[] = {
        {foreign, "texture is not the batch texture"},
        {CCNode::create(), "not a quad particle system"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        // Arguments are the child, z-order 0 and tag 1; a refused child is neither added nor given
        // a parent.
        batch->addChild(c.child, 0, 1);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find(c.line), std::string::npos) << c.line;
        EXPECT_EQ(batch->getChildrenCount(), 0u);
        EXPECT_EQ(c.child->getParent(), nullptr);
    }
    ::testing::internal::CaptureStdout();
    // Index 3 with no children and particle 4 with capacity 4 (valid 0 to 3) are both out of range
    // and must only log.
    batch->removeChildAtIndex(3, true);
    batch->disableParticle(4);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("removeChildAtIndex 3 of 0 children refused"), std::string::npos) << out;
    EXPECT_NE(out.find("disableParticle 4 past the capacity 4"), std::string::npos) << out;

    // A system without a texture draws nothing, says so once, and the frame stays clear.
    auto* bare = new CCParticleSystemQuad();
    ASSERT_TRUE(bare->initWithTotalParticles(4));
    bare->autorelease();
    bare->setLife(10);
    bare->setStartSize(20);
    bare->setStartColor(ccColor4F{1, 1, 1, 1});
    bare->setEmissionRate(10);
    bare->setPosition(CCPoint(32, 32));
    bare->update(0.5f);
    ::testing::internal::CaptureStdout();
    std::vector<unsigned char> frame = render(bare);
    // Rendering twice while checking that the message occurs once shows it is logged only once.
    render(bare);
    out = ::testing::internal::GetCapturedStdout();
    // find equal to rfind means at most one occurrence; the next line ensures there is one.
    EXPECT_EQ(out.find("drawn without a texture"), out.rfind("drawn without a texture"));
    EXPECT_NE(out.find("drawn without a texture"), std::string::npos);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kBlack));

    // Growing past the index limit is refused; growing within it keeps the system drawable.
    ::testing::internal::CaptureStdout();
    // The log line must name the limit, and the total must stay at 4.
    bare->setTotalParticles(CCParticleSystem::kMaxParticles + 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("more than 16384"), std::string::npos);
    EXPECT_EQ(bare->getTotalParticles(), 4u);
    // After growing within the limit, the test expects 40 allocated slots and no live particles.
    bare->setTotalParticles(40);
    EXPECT_EQ(bare->getAllocatedParticles(), 40u);
    EXPECT_EQ(bare->getParticleCount(), 0u);
}

class ParticlePresetTest : public ParticleDrawTest {
protected:
    void SetUp() override {
        ParticleDrawTest::SetUp();
        // Presets place themselves relative to the window: most sit at its centre (320, 480), fire
        // at y 60, smoke at y 0, rain at the top edge (960) and snow 10 above it.
        CCDirector::sharedDirector()->setWinSize(CCSize(640, 960));
    }
};

TEST_F(ParticlePresetTest, ElevenPresetsOnA640By960Window) {
    // The expected settings for one preset. For most rows rate is total / life, e.g. fire 250 / 3;
    // the explosion's 7000 is 700 / 0.1 s, and snow and rain do not follow the rule.
    struct Row {
        const char* name;
        // Captureless lambdas in the table convert to this plain function pointer type.
        CCParticleSystemQuad* (*make)();
        unsigned int particles;
        float x, y, rate, life, speed, startSize, gravityY;
        bool additive;
    } rows[] = {
        {"fire", [] { return static_cast<CCParticleSystemQuad*>(CCParticleFire::create()); }, 250, 320, 60,
         250 / 3.0f, 3, 60, 54, 0, true},
        {"fireworks", [] { return static_cast<CCParticleSystemQuad*>(CCParticleFireworks::create()); }, 1500,
         320, 480, 1500 / 3.5f, 3.5f, 180, 8, -90, false},
        {"sun", [] { return static_cast<CCParticleSystemQuad*>(CCParticleSun::create()); }, 350, 320, 480,
         350, 1, 20, 30, 0, true},
        {"galaxy", [] { return static_cast<CCParticleSystemQuad*>(CCParticleGalaxy::create()); }, 200, 320,
         480, 50, 4, 60, 37, 0, true},
        {"flower", [] { return static_cast<CCParticleSystemQuad*>(CCParticleFlower::create()); }, 250, 320,
         480, 62.5f, 4, 80, 30, 0, true},
        {"meteor", [] { return static_cast<CCParticleSystemQuad*>(CCParticleMeteor::create()); }, 150, 320,
         480, 75, 2, 15, 60, 200, true},
        {"spiral", [] { return static_cast<CCParticleSystemQuad*>(CCParticleSpiral::create()); }, 500, 320,
         480, 500 / 12.0f, 12, 150, 20, 0, false},
        {"explosion", [] { return static_cast<CCParticleSystemQuad*>(CCParticleExplosion::create()); }, 700,
         320, 480, 7000, 5, 70, 15, 0, false},
        {"smoke", [] { return static_cast<CCParticleSystemQuad*>(CCParticleSmoke::create()); }, 200, 320, 0,
         50, 4, 25, 60, 0, false},
        {"snow", [] { return static_cast<CCParticleSystemQuad*>(CCParticleSnow::create()); }, 700, 320, 970,
         10, 45, 5, 10, -1, false},
        {"rain", [] { return static_cast<CCParticleSystemQuad*>(CCParticleRain::create()); }, 1000, 320, 960,
         20, 4.5f, 130, 4, -10, false},
    };
    // Set by the first preset; each later preset must return the very same texture object.
    CCTexture2D* shared = nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CCParticleSystemQuad* s = r.make();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTotalParticles(), r.particles);
        EXPECT_FLOAT_EQ(s->getPosition().x, r.x);
        EXPECT_FLOAT_EQ(s->getPosition().y, r.y);
        EXPECT_FLOAT_EQ(s->getEmissionRate(), r.rate);
        EXPECT_FLOAT_EQ(s->getLife(), r.life);
        EXPECT_FLOAT_EQ(s->getSpeed(), r.speed);
        EXPECT_FLOAT_EQ(s->getStartSize(), r.startSize);
        EXPECT_FLOAT_EQ(s->getGravity().y, r.gravityY);
        EXPECT_FLOAT_EQ(s->getEndSize(), -1);
        EXPECT_EQ(s->getEmitterMode(), kCCParticleModeGravity);
        EXPECT_EQ(s->isBlendAdditive(), r.additive);
        ASSERT_NE(s->getTexture(), nullptr);
        if (!shared)
            shared = s->getTexture();
        EXPECT_EQ(s->getTexture(), shared);  // decoded once, then found in the cache
    }
    // The cache holds the shared texture under this key, and it is 32 pixels wide with
    // premultiplied alpha.
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("__firePngData"), shared);
    EXPECT_EQ(shared->getPixelsWide(), 32u);
    EXPECT_TRUE(shared->hasPremultipliedAlpha());

    // The order of texture and blending decides the colour mode.
    CCParticleSun* sun = CCParticleSun::create();
    // Sun blends additively and does not scale RGB by opacity, while fire does.
    EXPECT_FALSE(sun->isOpacityModifyRGB());
    EXPECT_EQ(sun->getBlendFunc().src, 770u);
    EXPECT_EQ(sun->getBlendFunc().dst, 1u);
    CCParticleFire* fire = CCParticleFire::create();
    EXPECT_TRUE(fire->isOpacityModifyRGB());
    EXPECT_FLOAT_EQ(fire->getPosVar().x, 40);

    // The explosion bursts: capped at 700 and stopped after 0.1 s.
    CCParticleExplosion* explosion = CCParticleExplosion::create();
    // 0.05 s × 7000 per second = 350 particles, within one either way.
    explosion->update(0.05f);
    EXPECT_NEAR(explosion->getParticleCount(), 350, 1);  // 7000 per second
    // Another 0.2 s passes the 0.1 s duration: the count stops at the 700 cap and emission ends.
    explosion->update(0.2f);
    EXPECT_EQ(explosion->getParticleCount(), 700u);
    EXPECT_FALSE(explosion->isActive());
}

TEST_F(ParticlePresetTest, FireworksDrawAroundTheEmitter) {
    // On a 64 by 64 window the fireworks emitter sits at the centre, (32, 32).
    CCDirector::sharedDirector()->setWinSize(CCSize(64, 64));
    CCParticleFireworks* fireworks = CCParticleFireworks::create();
    // Thirty steps of 1/30 s make one second; at 1500 / 3.5 ≈ 428 particles per second, more than
    // 300 should be alive.
    for (int i = 0; i < 30; ++i)
        fireworks->update(1.0f / 30);
    EXPECT_GT(fireworks->getParticleCount(), 300u);
    std::vector<unsigned char> frame = render(fireworks);
    saveFrame("particle-fireworks");
    int lit = 0;
    // Counts pixels whose red channel exceeds 40; more than 100 of the 4096 must be lit.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            lit += pixel(frame, x, y).r > 40;
    EXPECT_GT(lit, 100);
}

}  // namespace
