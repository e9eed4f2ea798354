/*
 * Checks the Lua bindings of particle systems, the particle batch node and the progress timer.
 * Each test runs chunks in a live scene and reads back values, reference identity and drawn
 * pixels. SetUp writes a scrambled white texture and a plist emitter into a temporary folder,
 * caches the texture as whiteTexture and starts the scene that every test adds to. Pixel reads go
 * through drawnAt, which flips y so positions use the scene's bottom-up coordinates. expectCalls
 * takes pairs of a chunk and the error it must raise, empty when the chunk must run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particles/CCParticleBatchNode.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "tests/scripting/LuaGLSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/TempFolder.h"

using namespace tessera;

namespace {

using Pixel = std::vector<uint8_t>;

// maxParticles 30 over a 10 s lifespan gives the emission rate of 3 a second the first test reads.
// With no red or blue keys and no source position, the tests find pure green squares drawn at the
// system's own position.
const char kPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>30</integer>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>10</real>
<key>duration</key><real>-1</real>
<key>startParticleSize</key><real>20</real>
<key>finishParticleSize</key><real>-1</real>
<key>startColorGreen</key><real>1</real>
<key>startColorAlpha</key><real>1</real>
<key>finishColorGreen</key><real>1</real>
<key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>1</integer>
<key>blendFuncDestination</key><integer>771</integer>
<key>textureFileName</key><string>white.png</string>
</dict></plist>
)";

// Particle systems, the particle batch node and the progress timer from Lua on a 320 x 480 GL view. The
// folder holds white.png (4 x 4, white) and green.plist, a still emitter of green 20-point squares.
class ParticleBindingsTest : public test::LuaGLTest {
protected:
    void SetUp() override {
        test::LuaGLTest::SetUp();
        // 4 x 4 pixels of four bytes each, all 255.
        ASSERT_TRUE(
            test::writeRGBAPng(folder.at("plain-white.png"), 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)));
        // The plist and whitePng both name the scrambled white.png; plain-white.png is only its
        // source.
        folder.writeScrambled("white.png", folder.read("plain-white.png"));
        // plist and whitePng are Lua globals holding the written paths.
        setString("plist", folder.write("green.plist", kPlist));
        setString("whitePng", folder.at("white.png"));
        // whiteTexture keeps the cached texture, so tests can compare getTexture() against it with
        // rawequal.
        ok(R"(
            whiteTexture = CCTextureCache:sharedTextureCache():addImage(whitePng)
            scene = CCScene:create()
            CCDirector:sharedDirector():runWithScene(scene)
        )");
        frame();
    }
    void TearDown() override {
        test::LuaGLTest::TearDown();
        // Purged after the base teardown so the next test loads white.png afresh.
        CCTextureCache::purgeSharedTextureCache();
    }
    // Turns a scene y, counted up from the bottom of the 480-point view, into the row that pixelAt
    // reads.
    Pixel drawnAt(int x, int y) { return pixelAt(x, 480 - y); }
    // Whether the timer of the progress test (40 points wide around x = 100) shows on the row.
    bool anyWhiteOnRow(int y) {
        // The 4-point sprite scaled by 10 spans x 80 to 120. Every other column from 81 to 119
        // gives 20 samples, and only the red byte is tested.
        for (int x = 81; x < 120; x += 2)
            if (drawnAt(x, y)[0] == 255)
                return true;
        return false;
    }
    test::TempFolder folder;
};

TEST_F(ParticleBindingsTest, APresetAndAFileMadeSystemRunInTheScene) {
    ok(R"(
        fire = CCParticleFire:create()
        scene:addChild(fire)
        green = CCParticleSystemQuad:create(plist)
        green:setPosition(CCPoint(240, 300))
        scene:addChild(green)
        plain = CCParticleSystemQuad:create()
    )");
    EXPECT_EQ(text("tolua.type(fire)"), "CCParticleFire");
    // 250 and 150 are the preset's and the plain create's counts, while green's 30 and 3 come from
    // the plist.
    EXPECT_EQ(number("fire:getTotalParticles()"), 250);
    EXPECT_EQ(number("plain:getTotalParticles()"), 150);
    EXPECT_EQ(number("green:getTotalParticles()"), 30);
    EXPECT_EQ(number("green:getEmissionRate()"), 3);
    // Thirty frames of 1/30 s make one second of emission.
    for (int i = 0; i < 30; ++i)
        frame(1.0 / 30);
    EXPECT_GT(number("fire:getParticleCount()"), 50);
    EXPECT_GE(number("green:getParticleCount()"), 2);  // three a second, a second of frames
    EXPECT_LE(number("green:getParticleCount()"), 3);
    saveFrame("particle-bindings-scene");
    // green was placed at 240, 300, so its still 20-point square covers that pixel.
    EXPECT_EQ(drawnAt(240, 300), (Pixel{0, 255, 0, 255}));
    EXPECT_GT(drawnAt(160, 90)[0], 60) << "the fire burns above its emitter";
    // A missing file gives nil, not a Lua error.
    EXPECT_EQ(text("CCParticleSystemQuad:create('missing.plist')"), "nil");
    // The base class's create reads the same plist.
    EXPECT_EQ(text("CCParticleSystem:create(plist) ~= nil"), "true");
}

TEST_F(ParticleBindingsTest, ViewsAndCopiesOfTheEmittersValues) {
    ok("p = CCParticleSystemQuad:create(plist) scene:addChild(p)");
    ok("g = p:getGravity() p:setGravity(CCPoint(1, 2))");
    // g reads the gravity set after it was taken, 1,2. The source position below comes back as a
    // plain CCPoint that keeps the old 0 while the system moves on to 5.
    EXPECT_EQ(text("tolua.type(g)"), "const CCPoint");
    EXPECT_EQ(text("g.x .. ',' .. g.y"), "1,2");
    ok("s = p:getSourcePosition() p:setSourcePosition(CCPoint(5, 6))");
    EXPECT_EQ(text("tolua.type(s)"), "CCPoint");
    EXPECT_EQ(text("s.x .. ',' .. p:getSourcePosition().x"), "0,5");
    ok("c = p:getStartColor() p:setStartColor(ccc4f(0.25, 0.5, 0.75, 1))");
    // c is const like gravity and reads the 0.75 set after it was taken.
    EXPECT_EQ(text("tolua.type(c)"), "const ccColor4F");
    EXPECT_EQ(number("c.b"), 0.75);
    ok("p:setEndColorVar(p:getStartColor())");
    EXPECT_EQ(number("p:getEndColorVar().g"), 0.5);
    ok("b1 = p:getBlendFunc() b2 = p:getBlendFunc() b1.src = 42");
    // Each getBlendFunc gives its own object: setting b1.src leaves b2 and the system at 1 until
    // b1 is set back.
    EXPECT_EQ(text("rawequal(b1, b2)"), "false");
    EXPECT_EQ(number("b2.src"), 1);
    EXPECT_EQ(number("p:getBlendFunc().src"), 1);
    ok("p:setBlendFunc(b1)");
    EXPECT_EQ(number("p:getBlendFunc().src"), 42);

    // Numbers are cut to enum values: 1.7 reads 1 and 2.9 reads 2, kCCPositionTypeGrouped. Life is
    // kept as a float, so 0.1 reads 0.100000001490116, and nil reads back as false.
    ok("p:setEmitterMode(1.7) p:setPositionType(2.9) p:setLife(0.1) p:setAutoRemoveOnFinish(nil)");
    EXPECT_EQ(number("p:getEmitterMode()"), 1);
    EXPECT_EQ(number("p:getPositionType()"), kCCPositionTypeGrouped);
    EXPECT_EQ(text("string.format('%.15f', p:getLife())"), "0.100000001490116");
    EXPECT_EQ(text("p:isAutoRemoveOnFinish()"), "false");
    // nil is taken and leaves the system outside any batch node.
    ok("p:setBatchNode(nil)");
    EXPECT_EQ(text("p:getBatchNode()"), "nil");
    EXPECT_EQ(text("rawequal(p:getTexture(), whiteTexture)"), "true");

    // A const CCPoint is refused where a CCPoint is wanted, but the reverse is taken. initParticle
    // and updateQuadWithParticle accept nil where the point setters do not.
    expectCalls(
        {
            {"p:setSourcePosition(p:getGravity())", "error in function 'setSourcePosition'."},
            {"p:setGravity(p:getSourcePosition())", ""},
            {"p:setGravity(nil)", "error in function 'setGravity'."},
            {"p:setPosVar(nil)", "error in function 'setPosVar'."},
            {"CCParticleSystemQuad:create(nil, 1)", "error in function 'create'."},
            {"CCParticleFire:create(1)", "error in function 'create'."},
            {"CCParticleSystem.getGravity(nil)", "invalid 'self' in function 'getGravity'"},
            {"p:initParticle(nil)", ""},
            {"p:updateQuadWithParticle(nil, CCPoint(1, 1))", ""},
        },
        1.0 / 60);
}

TEST_F(ParticleBindingsTest, ConstructedEmittersAndTheirOwners) {
    // new leaves the object held by its own reference even through a collection.
    ok("q = CCParticleSystemQuad:new() collectgarbage()");
    EXPECT_EQ(number("q:retainCount()"), 1) << "new is not collected";
    EXPECT_EQ(number("q:getTotalParticles()"), 0) << "constructed, not initialised";
    EXPECT_EQ(text("q:initWithTotalParticles(12)"), "true");
    EXPECT_EQ(number("q:getTotalParticles()"), 12);
    ok("q:setTotalParticles(40)");
    EXPECT_EQ(number("q:getTotalParticles()"), 40);
    // Zero particles fails the init, which returns false.
    EXPECT_EQ(text("q:initWithTotalParticles(0)"), "false");
    ok("scene:addChild(q) q:release()");  // the scene holds it now

    // The call form and new_local give objects the collector holds.
    ok("local_q = CCParticleSystemQuad() collected = CCParticleSystemQuad:new_local()");
    auto* held = global<CCParticleSystemQuad>("collected");
    ASSERT_NE(held, nullptr);
    // Retained from C++ so the object outlives collection. After two collections only this
    // reference is left, which the release then gives up.
    held->retain();
    ok("collected = nil local_q = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(held->retainCount(), 1u) << "the collector let go of its reference";
    held->release();
}

TEST_F(ParticleBindingsTest, BatchNodeFormsAndRangeChecks) {
    ok(R"(
        b = CCParticleBatchNode:createWithTexture(whiteTexture)
        small = CCParticleBatchNode:create(whitePng, 10.9)
        scene:addChild(b)
        p1 = CCParticleSystemQuad:create(plist)
        p2 = CCParticleSystemQuad:create(plist)
        p3 = CCParticleSystemQuad:create(plist)
        b:addChild(p1)
        b:addChild(p2, 2)
        b:addChild(p3, 1, 7)
    )");
    // createWithTexture without a capacity gives 500 quads, and the 10.9 passed to create is cut
    // to 10.
    EXPECT_EQ(global<CCParticleBatchNode>("b")->getTextureAtlas()->getCapacity(), 500u);
    EXPECT_EQ(global<CCParticleBatchNode>("small")->getTextureAtlas()->getCapacity(), 10u);
    EXPECT_EQ(text("rawequal(p1:getBatchNode(), b)"), "true");
    EXPECT_EQ(number("p3:getTag()"), 7);
    EXPECT_EQ(number("p2:getZOrder()"), 2);
    // The node exposes its CCTextureProtocol side as a field.
    EXPECT_EQ(text("tolua.type(b.__CCTextureProtocol__)"), "CCTextureProtocol");
    EXPECT_EQ(text("rawequal(b:getTexture(), whiteTexture)"), "true");
    // bf is a copy: setting its dst leaves the node's blend at 771.
    ok("bf = b:getBlendFunc() bf.dst = 1");
    EXPECT_EQ(number("b:getBlendFunc().dst"), 771);
    // Half a second lets the three systems emit before the range checks.
    frame(0.5);
    // Three systems of 30 quads use indices 0 to 89, so 89 is taken while 500 and an insert at 91
    // are refused. Child index 3 is past the three children.
    expectCalls(
        {
            {"b:addChild(p1, 0, 1, 2)", "error in function 'addChild'."},
            {"b:addChild(nil)", "error in function 'addChild'."},
            {"b:removeChildAtIndex(3, true)", "index out of range in function 'removeChildAtIndex'"},
            {"b:disableParticle(500)", "index out of range in function 'disableParticle'"},
            {"b:insertChild(CCParticleSystemQuad:create(plist), 91)",
             "index out of range in function 'insertChild'"},
            {"b:insertChild(nil, 0)", "error in function 'insertChild'."},
            {"b:reorderChild(nil, 1)", "error in function 'reorderChild'."},
            {"b:removeChild(nil, true)", ""},
            {"b:removeChild(nil)", "error in function 'removeChild'."},
            {"CCParticleBatchNode:createWithTexture(nil)", "error in function 'createWithTexture'."},
            {"b:disableParticle(89)", ""},
            {"b:reorderChild(p1, 5)", ""},
            {"b:removeChildAtIndex(0, true)", ""},
            {"b:addChild(CCNode:create())", ""},  // refused by the batch node with a log line
        },
        1.0 / 60);
    // Removing child 0 leaves two systems holding 60 quads; the plain CCNode was not added.
    EXPECT_EQ(number("b:getChildrenCount()"), 2);
    EXPECT_EQ(global<CCParticleBatchNode>("b")->getTextureAtlas()->getTotalQuads(), 60u);
    // Retained so p1 survives the removal and its batch node can be read as nil.
    ok("p1:retain() b:removeAllChildrenWithCleanup(true)");
    EXPECT_EQ(text("p1:getBatchNode()"), "nil");
    EXPECT_EQ(number("b:getChildrenCount()"), 0);
    ok("p1:release()");
}

TEST_F(ParticleBindingsTest, ProgressTimerBindings) {
    ok(R"(
        sprite = CCSprite:createWithTexture(whiteTexture)
        t = CCProgressTimer:create(sprite)
        t:setPosition(CCPoint(100, 100))
        t:setScale(10)
        scene:addChild(t)
    )");
    // Defaults: type 0, 0 percent, midpoint at the centre, and a change rate of 1, 1.
    EXPECT_EQ(number("t:getType()"), 0);
    EXPECT_EQ(number("t:getPercentage()"), 0);
    EXPECT_EQ(text("t:getMidpoint().x .. ',' .. t:getMidpoint().y"), "0.5,0.5");
    EXPECT_EQ(text("t:getBarChangeRate().x .. ',' .. t:getBarChangeRate().y"), "1,1");
    EXPECT_EQ(text("t:isReverseDirection()"), "false");
    EXPECT_EQ(text("rawequal(t:getSprite(), sprite)"), "true");
    EXPECT_EQ(text("tolua.type(t:getMidpoint())"), "CCPoint");
    ok("t:setOpacityModifyRGB(true)");
    EXPECT_EQ(text("t:isOpacityModifyRGB()"), "false");
    // The percentage is clamped to 0..100, so 150 reads 100 and -5 reads 0.
    ok("t:setPercentage(150)");
    EXPECT_EQ(number("t:getPercentage()"), 100);
    ok("t:setPercentage(-5)");
    EXPECT_EQ(number("t:getPercentage()"), 0);
    // The midpoint is clamped to 0..1 on each axis, so 2, -1 reads 1, 0. The bar change rate is
    // kept as given.
    ok("t:setMidpoint(CCPoint(2, -1)) t:setBarChangeRate(CCPoint(3, -2))");
    EXPECT_EQ(text("t:getMidpoint().x .. ',' .. t:getMidpoint().y"), "1,0");
    EXPECT_EQ(text("t:getBarChangeRate().x .. ',' .. t:getBarChangeRate().y"), "3,-2");
    // Opacity is stored as a byte, so 300 wraps to 44 (300 - 256).
    ok("col = t:getColor() t:setColor(ccc3(10, 20, 30)) t:setOpacity(300)");
    EXPECT_EQ(text("tolua.type(col)"), "const ccColor3B");
    EXPECT_EQ(number("col.g"), 20);
    EXPECT_EQ(number("t:getOpacity()"), 44);
    EXPECT_EQ(number("kCCProgressTimerTypeBar"), 1);

    // A bar from the middle: half drawn covers the centre. Flipping the direction drops the geometry built
    // for the other direction, so nothing is drawn until the percentage changes.
    ok(R"(
        t:setColor(ccc3(255, 255, 255)) t:setOpacity(255)
        t:setMidpoint(CCPoint(0.5, 0.5)) t:setBarChangeRate(CCPoint(1, 0))
        t:setType(kCCProgressTimerTypeBar) t:setPercentage(50)
    )");
    EXPECT_EQ(number("t:getType()"), 1);
    frame();
    EXPECT_EQ(drawnAt(100, 100), (Pixel{255, 255, 255, 255}));
    ok("t:setReverseDirection(true)");
    EXPECT_EQ(text("t:isReverseDirection()"), "true");
    frame();
    // Black with full alpha is what the view shows where nothing is drawn.
    EXPECT_EQ(drawnAt(100, 100), (Pixel{0, 0, 0, 255}));
    ok("t:setPercentage(60)");
    frame();
    EXPECT_TRUE(anyWhiteOnRow(100)) << "rebuilt for the reversed direction";
    // setReverseProgress sets the same flag that isReverseDirection reads.
    ok("t:setReverseProgress(false)");
    EXPECT_EQ(text("t:isReverseDirection()"), "false");
    frame();
    EXPECT_FALSE(anyWhiteOnRow(100)) << "undrawn until the next change of the percentage";
    ok("t:setPercentage(50)");
    frame();
    EXPECT_EQ(drawnAt(100, 100), (Pixel{255, 255, 255, 255}));
    // create refuses nil but setSprite accepts it, and a colour given where a point is wanted is
    // refused.
    expectCalls(
        {
            {"CCProgressTimer:create(nil)", "error in function 'create'."},
            {"t:setMidpoint(t:getColor())", "error in function 'setMidpoint'."},
            {"CCProgressTimer.setPercentage(nil, 5)", "invalid 'self' in function 'setPercentage'"},
            {"t:setSprite(nil)", ""},
        },
        1.0 / 60);
}

}  // namespace
