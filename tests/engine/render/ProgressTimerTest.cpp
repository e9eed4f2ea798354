/*
 * Checks a progress timer around a 32 × 32 opaque green sprite, both in the vertex data it builds
 * and in the pixels it draws. setPercentage builds vertices only when the new value differs from
 * the stored one. So several tests first step to a neighbouring value to force a fresh build after
 * changing direction, type or midpoint. Radial timers build a fan from the midpoint; bar timers
 * build four vertices drawn in one draw, or eight in two draws when reversed. The sprite's colour
 * is copied into the vertices at build time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "tests/engine/render/TextureFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class ProgressTimerTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        CCPoolManager::sharedPoolManager()->push();
        // Value-initialised bytes leave red and blue at 0; only the green and alpha bytes of each
        // RGBA pixel are set to 255.
        std::vector<unsigned char> green(32 * 32 * 4);
        for (size_t i = 0; i < green.size(); i += 4) {
            green[i + 1] = 255;
            green[i + 3] = 255;
        }
        auto* texture = new CCTexture2D();
        ASSERT_TRUE(
            texture->initWithData(green.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32)));
        // The texture's own reference goes to the pool pushed above.
        texture->autorelease();
        sprite = CCSprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        timer = CCProgressTimer::create(sprite);
        ASSERT_NE(timer, nullptr);
        // With its anchor at 0.5 and a 32-point content size, the sprite spans 16 to 48 on both
        // axes.
        timer->setPosition(CCPoint(32, 32));
    }

    // The alpha point (unit square of the sprite) of vertex i, from its position over the 32 x 32 sprite.
    CCPoint alphaOf(int i) const {
        // Vertex positions are in the sprite's 32-point space, so x 16 gives alpha 0.5.
        const ccV2F_C4B_T2F& v = timer->getVertexData()[i];
        return CCPoint(v.vertices.x / 32.f, v.vertices.y / 32.f);
    }

    // Which of the four quadrants of the drawn sprite are green: top-left, top-right, bottom-left,
    // bottom-right.
    std::string quadrants(const char* frameName) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // visit draws the timer straight into the cleared framebuffer that saveFrame and pixelAt
        // read.
        timer->visit();
        saveFrame(frameName);
        std::string shown;
        // Each point lies 8 pixels from the centre at 32, 32, inside one quadrant, in the order of
        // the returned characters.
        const int at[4][2] = {{24, 24}, {40, 24}, {24, 40}, {40, 40}};  // from the top of the picture
        for (const auto& p : at)
            shown += pixelAt(p[0], p[1])[1] > 200 ? '#' : '.';
        return shown;
    }

    CCSprite* sprite = nullptr;
    CCProgressTimer* timer = nullptr;
};

TEST_F(ProgressTimerTest, InitialisationDefaults) {
    EXPECT_EQ(timer->getType(), kCCProgressTimerTypeRadial);
    EXPECT_EQ(timer->getPercentage(), 0.f);
    EXPECT_EQ(timer->getSprite(), sprite);
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 0.5f);
    EXPECT_FLOAT_EQ(timer->getBarChangeRate().y, 1.f);
    EXPECT_FLOAT_EQ(timer->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 32.f);
    EXPECT_FALSE(timer->isReverseDirection());
    // No vertices exist until the first percentage change.
    EXPECT_EQ(timer->getVertexData(), nullptr);
    timer->setMidpoint(CCPoint(-3, 7));
    // Each midpoint coordinate is clamped into 0..1: −3 becomes 0 and 7 becomes 1.
    EXPECT_FLOAT_EQ(timer->getMidpoint().x, 0.f);
    EXPECT_FLOAT_EQ(timer->getMidpoint().y, 1.f);
}

TEST_F(ProgressTimerTest, RadialVertexFans) {
    struct Case {
        float percentage;
        bool reverse;
        std::vector<CCPoint> alphas;  // midpoint, topMid, corners..., hit
    };
    // Each fan starts at the midpoint and the top middle, then passes every corner the sweep
    // reaches in its direction. It ends where the sweep line meets the edge: at 25 % clockwise
    // that is 90 degrees, the right edge at (1, 0.5); at 10 % it is 36 degrees, on the top edge.
    // The cases run in order, and each differs from the one before.
    const std::vector<Case> cases = {
        {0, false, {}},  // no rebuild: the percentage did not change
        {25, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}}},
        {50, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0.5f, 0}}},
        {100, false, {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}}},
        {25, true, {{0.5f, 0.5f}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {10, false, {{0.5f, 0.5f}, {0.5f, 1}, {0.86327f, 1}}},  // 0.5 + 0.5 tan 36 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << (c.reverse ? " reversed" : ""));
        timer->setReverseProgress(c.reverse);
        timer->setPercentage(c.percentage);
        // The timer starts at 0, so setting 0 again is no change and builds nothing.
        if (c.alphas.empty()) {
            EXPECT_EQ(timer->getVertexData(), nullptr);
            continue;
        }
        ASSERT_EQ(timer->getVertexDataCount(), static_cast<int>(c.alphas.size()));
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_NEAR(alphaOf(static_cast<int>(i)).x, c.alphas[i].x, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(alphaOf(static_cast<int>(i)).y, c.alphas[i].y, 1e-4f) << "vertex " << i;
        }
    }
    timer->setPercentage(0);
    EXPECT_EQ(timer->getVertexDataCount(), 3);  // midpoint and topMid twice
}

TEST_F(ProgressTimerTest, PercentageIsClampedButComparedUnclamped) {
    // 150 is stored clamped to 100, which gives the full fan of seven vertices.
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.f);
    ASSERT_EQ(timer->getVertexDataCount(), 7);
    timer->setType(kCCProgressTimerTypeBar);
    EXPECT_EQ(timer->getVertexData(), nullptr);  // dropped, and drawn as nothing
    timer->setPercentage(150);                   // differs from the stored 100: rebuilds
    EXPECT_EQ(timer->getVertexDataCount(), 4);
    timer->setPercentage(-20);
    EXPECT_EQ(timer->getPercentage(), 0.f);
}

TEST_F(ProgressTimerTest, MovingTheMidpointMovesTheWholeFanAtTheNextChange) {
    timer->setPercentage(60);
    const int count = timer->getVertexDataCount();
    // Moving the midpoint alone builds nothing; the step to 61 rebuilds the positions in place.
    timer->setMidpoint(CCPoint(0.25f, 0.25f));
    timer->setPercentage(61);
    ASSERT_EQ(timer->getVertexDataCount(), count);  // same edge: the array is kept
    EXPECT_NEAR(alphaOf(0).x, 0.25f, 1e-5f);        // but the centre follows the midpoint
    EXPECT_NEAR(alphaOf(1).x, 0.25f, 1e-5f);
    EXPECT_NEAR(alphaOf(1).y, 1.f, 1e-5f);
}

TEST_F(ProgressTimerTest, RadialSweepsOnScreen) {
    struct Case {
        float percentage;
        bool reverse;
        const char* quadrants;
        const char* frame;
    };
    const Case cases[] = {
        {25, false, ".#..", "progress_radial_25"},        {50, false, ".#.#", "progress_radial_50"},
        {75, false, ".###", "progress_radial_75"},        {100, false, "####", "progress_radial_100"},
        {25, true, "#...", "progress_radial_25_reverse"}, {75, true, "#.##", "progress_radial_75_reverse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        timer->setReverseProgress(c.reverse);
        // Stepping through percentage − 1 forces a rebuild with the direction just set, even if
        // the stored value already matched.
        timer->setPercentage(c.percentage - 1);
        timer->setPercentage(c.percentage);
        // Clockwise from the top, 25 % fills the top-right quadrant and 50 % the right half.
        // Reversed, 25 % fills the top-left.
        EXPECT_EQ(quadrants(c.frame), c.quadrants);
    }
    timer->setPercentage(0);
    // At 0 the degenerate fan covers no pixel.
    EXPECT_EQ(quadrants("progress_radial_0"), "....");
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointInBothDirections) {
    timer->setType(kCCProgressTimerTypeBar);
    // With the midpoint on the left edge and only x changing, the bar grows rightwards from alpha
    // 0 at full height.
    timer->setMidpoint(CCPoint(0, 0.5f));
    timer->setBarChangeRate(CCPoint(1, 0));
    timer->setPercentage(30);
    ASSERT_EQ(timer->getVertexDataCount(), 4);
    EXPECT_NEAR(alphaOf(0).x, 0.f, 1e-6f);
    EXPECT_NEAR(alphaOf(0).y, 1.f, 1e-6f);
    // Vertex 0 is the top-left corner and vertex 3 sits 30 % across on the bottom edge.
    EXPECT_NEAR(alphaOf(3).x, 0.3f, 1e-6f);
    EXPECT_NEAR(alphaOf(3).y, 0.f, 1e-6f);
    // The left 30 % at full height: columns from the sprite's left edge at x 16.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    saveFrame("progress_bar_30");
    // 30 % of 32 points is 9.6, so green runs from x 16 to 25.6 and x 28 stays black.
    EXPECT_GT(pixelAt(17, 17)[1], 200);
    EXPECT_GT(pixelAt(24, 46)[1], 200);
    EXPECT_EQ(pixelAt(28, 32)[1], 0);

    timer->setReverseProgress(true);
    // The step through 31 forces the rebuild with reverse on.
    timer->setPercentage(31);
    timer->setPercentage(30);
    // Reversed, the drawn part runs from x 25.6 to 48, built from eight vertices and drawn in two
    // draws.
    ASSERT_EQ(timer->getVertexDataCount(), 8);
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned int reverseBefore = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(g_uNumberOfDraws, reverseBefore + 2);
    saveFrame("progress_bar_30_reverse");
    EXPECT_EQ(pixelAt(20, 32)[1], 0);  // the right 70 % only
    EXPECT_GT(pixelAt(28, 32)[1], 200);
    EXPECT_GT(pixelAt(47, 17)[1], 200);

    // Rate (0, 0): the whole sprite whatever the percentage.
    timer->setReverseProgress(false);
    timer->setBarChangeRate(CCPoint(0, 0));
    // 5 differs from the stored 30, so the bar rebuilds at rate zero and covers the full sprite.
    timer->setPercentage(5);
    EXPECT_EQ(quadrants("progress_bar_rate_0"), "####");
}

TEST_F(ProgressTimerTest, TimerColourDoesNotReachTheDrawingButTheSpriteColourDoes) {
    timer->setPercentage(100);
    // The timer's own colour and opacity are set, yet the drawing stays fully green.
    timer->setColor(ccColor3B{255, 0, 0});
    timer->setOpacity(10);
    EXPECT_EQ(quadrants("progress_timer_colour"), "####");
    // The first vertex holds the sprite's colour at the last build, white by default, hence red
    // 255.
    EXPECT_EQ(timer->getVertexData()[0].colors.r, 255);
    sprite->setColor(ccColor3B{0, 128, 0});
    EXPECT_EQ(timer->getVertexData()[0].colors.g, 255);  // until the next rebuild
    timer->setPercentage(99);
    // The rebuild at 99 copies in the sprite's new colour: green 128, red 0.
    EXPECT_EQ(timer->getVertexData()[0].colors.g, 128);
    EXPECT_EQ(timer->getVertexData()[0].colors.r, 0);
}

TEST_F(ProgressTimerTest, NullSpriteDrawsNothing) {
    timer->setPercentage(50);
    // Removing the sprite drops the vertex data and zeroes the content size.
    timer->setSprite(nullptr);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    EXPECT_FLOAT_EQ(timer->getContentSize().width, 0.f);
    // With no sprite, a percentage change builds nothing and visit issues no draw.
    timer->setPercentage(70);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    // create also accepts a null sprite, and a bar timer without one draws nothing either.
    CCProgressTimer* empty = CCProgressTimer::create(nullptr);
    ASSERT_NE(empty, nullptr);
    empty->setType(kCCProgressTimerTypeBar);
    empty->setPercentage(40);
    empty->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

}  // namespace
