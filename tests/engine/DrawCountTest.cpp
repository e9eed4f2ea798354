/*
 * Checks that each kind of drawing node, drawn once, issues its GL draws through the drawElements
 * and drawArrays slots of the table returned by ccGLFunctions(), and that the engine's
 * g_uNumberOfDraws counter moves by exactly the same amount. The fixture copies the real table in
 * SetUp and restores it in TearDown. The test installs two counting wrappers around each case;
 * they bump g_slotDraws and forward to the saved copy. Each case is a row holding its expected
 * count and a lambda that builds and visits nodes, using fixture helpers for a white texture, a
 * grid-wrapped layer and a particle system that keeps its particles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCLayerGradient.h"
#include "engine/CCScene.h"
#include "engine/grids/CCGrid3D.h"
#include "engine/grids/CCTiledGrid3D.h"
#include "engine/particles/CCParticleBatchNode.h"
#include "engine/particles/CCParticleSystemQuad.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLFunctions.h"
#include "engine/ui/CCControlSwitch.h"
#include "engine/ui/CCScale9Sprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;
using namespace tessera::extension;
using namespace tessera::test;

namespace {

// Draws seen by the table's draw slots, forwarded to the real functions.
unsigned int g_slotDraws = 0;
// Copy of the table taken in SetUp, before any wrapper is installed; the wrappers forward through
// it, so if it held the wrappers themselves they would call themselves.
ccGLFunctionTable g_real;

// Counts first, then forwards with the same arguments, so the draw still reaches GL and rendering
// is unchanged while the slot is replaced.
void countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++g_slotDraws;
    g_real.drawElements(mode, count, type, indices);
}

void countDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++g_slotDraws;
    g_real.drawArrays(mode, first, count);
}

class DrawCountTest : public GLViewTest {
protected:
    void SetUp() override {
        GLViewTest::SetUp();
        // Taken after the base setup and before any case swaps slots, so the wrappers and TearDown
        // both see the real functions.
        g_real = ccGLFunctions();
    }
    void TearDown() override {
        // Puts back the whole table before the base teardown, so replaced slots cannot outlive
        // this test even if a case leaves them installed.
        ccGLFunctions() = g_real;
        GLViewTest::TearDown();
    }

public:
    // Builds a side by side RGBA8888 texture with every byte 255, so side 8 gives 8 * 8 * 4 = 256
    // bytes; the content size equals the pixel size, and the texture is autoreleased rather than
    // owned by the caller.
    CCTexture2D* whiteTexture(int side) {
        std::vector<uint8_t> pixels(static_cast<size_t>(side * side * 4), 255);
        auto* texture = new CCTexture2D();
        texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888,
                              static_cast<unsigned int>(side), static_cast<unsigned int>(side),
                              CCSize(static_cast<float>(side), static_cast<float>(side)));
        texture->autorelease();
        return texture;
    }
    // A colour layer drawn into the grid, then the grid's mesh.
    void visitThroughGrid(CCGridBase* grid) {
        // With the grid active, visiting the layer renders it into the grid and then draws the
        // grid's mesh, which is why the mesh and tiled grid rows expect 2 draws.
        CCNode* node = CCLayerColor::create(ccc4(255, 0, 0, 255), 10, 10);
        node->setGrid(grid);
        grid->setActive(true);
        node->visit();
        // Deactivated again so the grid's state does not carry past this helper.
        grid->setActive(false);
    }
    // Room for 4 particles, a life of 100 and an infinite duration mean particles emitted by a
    // 0.25 s update are still alive when the system is visited; at rate 10 that update emits well
    // under the limit.
    CCParticleSystemQuad* steadySystem(CCTexture2D* texture) {
        auto* system = new CCParticleSystemQuad();
        system->initWithTotalParticles(4);
        system->autorelease();
        system->setTexture(texture);
        system->setLife(100);
        system->setDuration(kCCParticleDurationInfinity);
        system->setEmissionRate(10);
        system->setStartSize(8);
        system->setPosition(CCPoint(20, 20));
        return system;
    }
};

// Every drawing class, drawn once: each draw goes through the table's draw slots, and the director's draw
// counter counts exactly those.
TEST_F(DrawCountTest, EveryDrawPassesTheSlotsAndIsCounted) {
    // One row of the table: a name for SCOPED_TRACE, the exact number of slot draws expected, and
    // the code that draws.
    struct Kind {
        const char* name;
        unsigned int draws;
        std::function<void(DrawCountTest&)> draw;
    };
    // The counts are what each drawing class must produce in one visit; for example a line and a
    // rectangle from the drawing primitives must add up to 5, and the two texture draw calls to 2.
    const Kind kinds[] = {
        {"sprite", 1, [](DrawCountTest& t) { CCSprite::createWithTexture(t.whiteTexture(8))->visit(); }},
        {"sprite batch node", 1,
         [](DrawCountTest& t) {
             CCTexture2D* texture = t.whiteTexture(8);
             // Capacity 4 for 3 child sprites; the whole batch must still be a single draw.
             CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 4);
             for (int i = 0; i < 3; ++i)
                 batch->addChild(CCSprite::createWithTexture(texture));
             batch->visit();
         }},
        {"TrueType label", 1, [](DrawCountTest&) { CCLabelTTF::create("draw", "DejaVu Sans", 12)->visit(); }},
        {"atlas label", 1,
         [](DrawCountTest& t) {
             auto* label = new CCLabelAtlas();
             // An ASSERT inside the lambda returns only from the lambda, so the loop still
             // restores the slots and checks the counts afterwards.
             ASSERT_TRUE(label->initWithString("0110", t.whiteTexture(16), 8, 8, '0'));
             label->autorelease();
             label->visit();
         }},
        {"particle system", 1,
         [](DrawCountTest& t) {
             CCParticleSystemQuad* system = t.steadySystem(t.whiteTexture(8));
             // Without this update no particle has been emitted and there would be nothing to
             // draw.
             system->update(0.25f);
             system->visit();
         }},
        {"particle batch node", 1,
         [](DrawCountTest& t) {
             CCTexture2D* texture = t.whiteTexture(8);
             CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 8);
             CCParticleSystemQuad* system = t.steadySystem(texture);
             // Added to the batch before it is updated, so its particles are drawn by the batch in
             // one draw rather than by the system itself.
             batch->addChild(system);
             system->update(0.25f);
             batch->visit();
         }},
        {"colour layer", 1,
         [](DrawCountTest&) { CCLayerColor::create(ccc4(255, 0, 0, 255), 10, 10)->visit(); }},
        {"gradient layer", 1,
         [](DrawCountTest&) {
             CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255))->visit();
         }},
        {"radial progress timer", 1,
         [](DrawCountTest& t) {
             CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(t.whiteTexture(8)));
             timer->setPercentage(60);
             timer->visit();
         }},
        {"reversed bar progress timer", 2,
         [](DrawCountTest& t) {
             CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(t.whiteTexture(8)));
             timer->setType(kCCProgressTimerTypeBar);
             // Centre midpoint, horizontal change only and reverse direction; this configuration
             // must take 2 draws where the radial timer takes 1.
             timer->setMidpoint(CCPoint(0.5f, 0.5f));
             timer->setBarChangeRate(CCPoint(1, 0));
             timer->setReverseProgress(true);
             timer->setPercentage(60);
             timer->visit();
         }},
        {"motion streak", 1,
         [](DrawCountTest& t) {
             CCMotionStreak* streak =
                 CCMotionStreak::create(0.5f, -1, 4, ccColor3B{255, 255, 255}, t.whiteTexture(4));
             streak->setPosition(CCPoint(20, 20));
             // Two zero-delta updates at different positions give the streak the points it needs
             // before it is visited.
             streak->update(0.0f);
             streak->setPosition(CCPoint(20, 40));
             streak->update(0.0f);
             streak->visit();
         }},
        {"drawing primitives", 5,
         [](DrawCountTest&) {
             ccDrawLine(CCPoint(0, 0), CCPoint(10, 10));
             ccDrawRect(CCPoint(2, 2), CCPoint(12, 12));
         }},
        {"texture", 2,
         [](DrawCountTest& t) {
             CCTexture2D* texture = t.whiteTexture(8);
             texture->drawAtPoint(CCPoint(4, 4));
             texture->drawInRect(CCRect(10, 10, 8, 8));
         }},
        {"render texture", 1,
         [](DrawCountTest&) {
             CCRenderTexture* texture = CCRenderTexture::create(8, 8);
             texture->visit();
         }},
        {"render texture drawing its children", 2,
         [](DrawCountTest&) {
             CCRenderTexture* texture = CCRenderTexture::create(8, 8);
             // Auto-draw makes the render texture also draw its children, which adds one draw to
             // the plain render texture's 1.
             texture->setAutoDraw(true);
             texture->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 4, 4));
             texture->visit();
         }},
        {"mesh grid", 2, [](DrawCountTest& t) { t.visitThroughGrid(CCGrid3D::create(CCSize(2, 2))); }},
        {"tiled grid", 2, [](DrawCountTest& t) { t.visitThroughGrid(CCTiledGrid3D::create(CCSize(2, 2))); }},
        {"nine-slice sprite", 1,
         [](DrawCountTest& t) {
             CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(
                 CCSpriteFrame::createWithTexture(t.whiteTexture(9), CCRect(0, 0, 9, 9)));
             sprite->setContentSize(CCSize(30, 30));
             sprite->visit();
         }},
        // The on and off sprites laid out into a texture, the masked track, the thumb.
        {"switch", 4,
         [](DrawCountTest& t) {
             CCControlSwitch* control =
                 CCControlSwitch::create(CCSprite::createWithTexture(t.whiteTexture(8)),
                                         CCSprite::createWithTexture(t.whiteTexture(8)),
                                         CCSprite::createWithTexture(t.whiteTexture(8)),
                                         CCSprite::createWithTexture(t.whiteTexture(8)));
             // If creation fails, the lambda stops here and the expectations below then fail on
             // the count.
             ASSERT_NE(control, nullptr);
             control->visit();
         }},
    };
    // A running scene and one rendered frame come first, so any draws the director makes while
    // starting up happen before the counters are reset.
    m_director->runWithScene(CCScene::create());
    frame();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Installed per case and removed right after it, so only the case's own draws pass through
        // the wrappers.
        ccGLFunctions().drawElements = countDrawElements;
        ccGLFunctions().drawArrays = countDrawArrays;
        g_slotDraws = 0;
        // Both counters are zeroed together so they measure the same span.
        g_uNumberOfDraws = 0;
        k.draw(*this);
        // Restored before the expectations, so the real functions are back in place before the
        // next case or TearDown runs.
        ccGLFunctions().drawElements = g_real.drawElements;
        ccGLFunctions().drawArrays = g_real.drawArrays;
        EXPECT_EQ(g_slotDraws, k.draws);
        // Ties the engine's own counter to the draws that actually reached the slots, so a draw
        // that skips the counter or counts twice fails here.
        EXPECT_EQ(g_uNumberOfDraws, g_slotDraws);
    }
}

}  // namespace
