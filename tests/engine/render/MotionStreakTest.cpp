/*
 * Checks the motion streak node. Each update samples the node's position into a bounded array,
 * every sample fades over the fade time, and each sample gives two vertices of a triangle strip.
 * The fixture pushes an autorelease pool and builds a 4 x 4 white texture, so colour comes only
 * from the streak's tint. A draw subclass sets a 64 x 32 surface for pixel checks. The tests cover
 * sizing from the fade time, rejecting fade times, minimum sample spacing, the strip and crossing
 * helpers, fading and removal, full arrays, re-initialising, tinting, and drawing with and without
 * a texture.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccVertex.h"
#include "tests/engine/render/TextureFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class MotionStreakTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // The texture and the streaks made in each test are autoreleased, so a pool is pushed for
        // them.
        CCPoolManager::sharedPoolManager()->push();
        // The 64 bytes hold 4 x 4 RGBA pixels, all white, so the texture leaves the tint colour
        // unchanged.
        std::vector<unsigned char> white(4 * 4 * 4, 255);
        texture = new CCTexture2D();
        ASSERT_TRUE(
            texture->initWithData(white.data(), kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
        texture->autorelease();
    }
    // A minSeg of -1 means the spacing is taken from the stroke: (10 / 5)^2 = 4.
    CCMotionStreak* streak(float fade = 0.5f, float minSeg = -1, float stroke = 10,
                           ccColor3B color = ccColor3B{255, 255, 255}) {
        return CCMotionStreak::create(fade, minSeg, stroke, color, texture);
    }
    CCTexture2D* texture = nullptr;
};

TEST_F(MotionStreakTest, InitialisationSizesTheArraysFromTheFadeTime) {
    CCMotionStreak* s = streak(0.5f, -1, 10);
    ASSERT_NE(s, nullptr);
    // The sample count is (int)(fade x 60) + 2, so 0.5 gives 30 + 2 = 32. The same rule gives 5
    // for 0.05 and 8 for 0.1 further down.
    EXPECT_EQ(s->getMaxPoints(), 32u);
    EXPECT_FLOAT_EQ(s->getMinSegSquared(), 4.0f);  // stroke / 5, squared
    EXPECT_TRUE(s->isFastMode());
    EXPECT_FALSE(s->isStartingPositionInitialized());
    EXPECT_EQ(s->getTexture(), texture);
    EXPECT_EQ(s->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    // An explicit minSeg of 3 is stored squared, as 9.
    EXPECT_FLOAT_EQ(streak(1.0f, 3, 10)->getMinSegSquared(), 9.0f);
}

TEST_F(MotionStreakTest, RefusesFadeTimesThatCannotSizeTheArrays) {
    // Zero, negative, huge and NaN fade times all make create return null. Stdout is captured to
    // check that each one prints the fade-time message.
    for (float fade : {0.0f, -1.0f, -0.001f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(fade);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(streak(fade), nullptr);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Motion streak: fade time"),
                  std::string::npos);
    }
}

// Setting the position records where the trail goes while the node stays at the origin. An update
// before any position is set adds no sample.
TEST_F(MotionStreakTest, PositionMovesTheTrailNotTheNode) {
    CCMotionStreak* s = streak();
    s->update(0.1f);
    EXPECT_EQ(s->getNumberOfPoints(), 0u);  // nothing before a position is set
    s->setPositionX(30);
    EXPECT_TRUE(s->isStartingPositionInitialized());
    EXPECT_FLOAT_EQ(s->getPosition().x, 0);
    EXPECT_FLOAT_EQ(s->getPosition().y, 0);
    s->update(0.0f);
    ASSERT_EQ(s->getNumberOfPoints(), 1u);
    EXPECT_FLOAT_EQ(s->getPointVertexes()[0].x, 30);
    EXPECT_FLOAT_EQ(s->getPointVertexes()[0].y, 0);
}

TEST_F(MotionStreakTest, SamplesCloserThanTheMinimumDistanceAreNotAppended) {
    CCMotionStreak* s = streak(0.5f, -1, 10);  // minimum distance 2
    struct Step {
        CCPoint to;
        unsigned int points;
    };
    // Each step moves the trail and updates with zero time so nothing fades, then gives the
    // expected count. (7.6, 1) is about 2.33 from (5.5, 0), so it is appended.
    const Step steps[] = {
        {{0, 0}, 1},
        {{1.9f, 0}, 1},  // under 2 from the last
        {{3, 0}, 2},
        {{4.5f, 0}, 2},  // under 2 from the last sample (3, 0)
        {{5.5f, 0}, 3},  // 2.5 from (3, 0); 5.5 from (0, 0)
        {{7.6f, 1.0f}, 4},
        {{5.5f, 2.5f}, 4},  // 2.5 from the last, but within 2 x sqrt 2 of the second-last (5.5, 0)
    };
    for (const Step& step : steps) {
        s->setPosition(step.to);
        s->update(0.0f);
        EXPECT_EQ(s->getNumberOfPoints(), step.points) << step.to.x << "," << step.to.y;
    }
}

TEST_F(MotionStreakTest, StripVerticesAndCrossingRepair) {
    CCPoint line[2] = {{0, 0}, {10, 0}};
    ccVertex2F v[4];
    // The arguments are points, stroke, output, first index and count. A stroke of 4 puts each
    // point's two vertices 2 either side along the perpendicular: (0, 0) gives (0, -2) and (0, 2).
    ccVertexLineToPolygon(line, 4, v, 0, 2);
    const float expected[4][2] = {{0, -2}, {0, 2}, {10, -2}, {10, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    }
    // Coincident samples: the normalised zero vector is (1, 0), its perpendicular (0, 1).
    CCPoint same[2] = {{5, 5}, {5, 5}};
    ccVertexLineToPolygon(same, 2, v, 0, 2);
    EXPECT_FLOAT_EQ(v[0].x, 5);
    EXPECT_FLOAT_EQ(v[0].y, 6);
    EXPECT_FLOAT_EQ(v[1].y, 4);

    float t = -1;
    // The second segment crosses the first at x = 5, which is half of its length, so t = 0.5.
    EXPECT_TRUE(ccVertexLineCross(0, 0, 10, 0, 5, -5, 5, 5, &t));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FALSE(ccVertexLineCross(0, 0, 10, 0, 0, 1, 10, 1, &t));  // parallel
    EXPECT_FALSE(ccVertexLineCross(1, 1, 1, 1, 0, 1, 10, 1, &t));   // A = B

    // A sharp turn: the middle sample's sides must not cross the first segment's (the repair swaps them).
    CCPoint turn[3] = {{0, 0}, {10, 0}, {0, 1}};
    ccVertex2F w[6];
    ccVertexLineToPolygon(turn, 2, w, 0, 3);
    // Segment i's quad is untwisted when its diagonals, vertex 2i to 2i + 3 and vertex 2i + 1 to
    // 2i + 2, cross within the first diagonal (0 <= t <= 1).
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ccVertexLineCross(w[2 * i].x, w[2 * i].y, w[2 * i + 3].x, w[2 * i + 3].y, w[2 * i + 1].x,
                                      w[2 * i + 1].y, w[2 * i + 2].x, w[2 * i + 2].y, &t));
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
    }
}

TEST_F(MotionStreakTest, SamplesFadeWithTheirLifeAndDie) {
    // Fade 1, minSeg 0 and stroke 4 mean every moved position is sampled. Colours take 4 bytes per
    // vertex and 2 vertices per sample, so bytes 3 and 7 are the first sample's alphas and byte 11
    // belongs to the second sample.
    CCMotionStreak* s = streak(1.0f, 0, 4);
    s->setPosition(CCPoint(0, 0));
    s->update(0.0f);
    s->setPosition(CCPoint(10, 0));
    s->update(0.5f);
    ASSERT_EQ(s->getNumberOfPoints(), 2u);
    EXPECT_FLOAT_EQ(s->getPointState()[0], 0.5f);
    EXPECT_EQ(s->getColorPointer()[3], 127);  // (int) (0.5 x 255)
    EXPECT_EQ(s->getColorPointer()[7], 127);
    EXPECT_EQ(s->getColorPointer()[11], 255);  // the new sample
    // Texture coordinates spread over the samples.
    EXPECT_FLOAT_EQ(s->getTexCoords()[2].v, 0.5f);
    EXPECT_FLOAT_EQ(s->getTexCoords()[3].u, 1.0f);

    s->setPosition(CCPoint(20, 0));
    // The first sample's life goes 0.5 - 0.6 below zero, so it is removed. The second falls to 1 -
    // 0.6 = 0.4, and its alpha to (int)(0.4 x 255) = 102.
    s->update(0.6f);  // the first sample dies, the others move down
    ASSERT_EQ(s->getNumberOfPoints(), 2u);
    EXPECT_FLOAT_EQ(s->getPointVertexes()[0].x, 10);
    const float state = s->getPointState()[0];
    EXPECT_NEAR(state, 0.4f, 1e-6f);
    EXPECT_EQ(s->getColorPointer()[3], static_cast<unsigned char>(static_cast<int>(state * 255.0f)));
    EXPECT_NEAR(s->getColorPointer()[3], 102, 1);
    EXPECT_FLOAT_EQ(s->getVertices()[0].x, 10);  // its strip vertices moved with it
    EXPECT_FLOAT_EQ(s->getPointVertexes()[1].x, 20);
    s->update(2.0f);
    EXPECT_EQ(s->getNumberOfPoints(), 1u);  // both died; the unchanged trail position is sampled again
    // Reset throws away every sample.
    s->reset();
    EXPECT_EQ(s->getNumberOfPoints(), 0u);
}

TEST_F(MotionStreakTest, FullArraysStopTheHead) {
    CCMotionStreak* s = streak(0.05f, 0, 4);  // (int) 3 + 2 = 5 samples
    ASSERT_EQ(s->getMaxPoints(), 5u);
    // The positions are 10 apart and each update is only 0.001, so nothing dies. Once five samples
    // are held, later positions are dropped, which leaves the head at x = 40.
    for (int i = 0; i < 10; ++i) {
        s->setPosition(CCPoint(10.0f * i, 0));
        s->update(0.001f);
    }
    EXPECT_EQ(s->getNumberOfPoints(), 5u);
    EXPECT_FLOAT_EQ(s->getPointVertexes()[4].x, 40);
}

// A second init sizes the samples for the new fade; the first arrays must go (the sanitizer build's leak
// check sees them otherwise), and the new ones must hold every sample the new size allows.
TEST_F(MotionStreakTest, InitialisingAgainResizesTheSamples) {
    struct Case {
        float firstFade;
        float secondFade;
        unsigned int maxPoints;
    };
    // One case grows the arrays (5 to 8) and one shrinks them (8 to 5).
    const Case cases[] = {{0.05f, 0.1f, 8}, {0.1f, 0.05f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondFade);
        CCMotionStreak* s = streak(c.firstFade, 0, 4);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 10; ++i) {
            s->setPosition(CCPoint(10.0f * i, 0));
            s->update(0.001f);
        }
        // Re-initialising clears the samples. Filling 20 positions must then stop at the new
        // maximum, with the last kept sample at 10 x (max - 1).
        ASSERT_TRUE(s->initWithFade(c.secondFade, 0, 4, ccColor3B{255, 255, 255}, texture));
        EXPECT_EQ(s->getMaxPoints(), c.maxPoints);
        EXPECT_EQ(s->getNumberOfPoints(), 0u);
        for (int i = 0; i < 20; ++i) {
            s->setPosition(CCPoint(10.0f * i, 0));
            s->update(0.001f);
        }
        EXPECT_EQ(s->getNumberOfPoints(), c.maxPoints);
        EXPECT_FLOAT_EQ(s->getPointVertexes()[c.maxPoints - 1].x, 10.0f * (c.maxPoints - 1));
    }
}

TEST_F(MotionStreakTest, TintRecoloursExistingSamplesAndOpacityIsDisabled) {
    CCMotionStreak* s = streak(1.0f, 0, 4, ccColor3B{255, 0, 0});
    s->setPosition(CCPoint(0, 0));
    s->update(0.0f);
    s->setPosition(CCPoint(10, 0));
    // After 0.25 s the first sample's alpha is (int)(0.75 x 255) = 191. Tinting then rewrites only
    // the RGB bytes of the existing vertices; c[6] is the blue of vertex 1.
    s->update(0.25f);
    s->tintWithColor(ccColor3B{0, 0, 255});
    const unsigned char* c = s->getColorPointer();
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[2], 255);
    EXPECT_EQ(c[3], 191);  // alpha kept
    EXPECT_EQ(c[6], 255);
    s->setPosition(CCPoint(20, 0));
    s->update(0.0f);
    // Bytes 16..18 are the first vertex of the third sample, added after the tint, so it is blue.
    EXPECT_EQ(c[16], 0);
    EXPECT_EQ(c[18], 255);  // new samples take the displayed colour

    // Opacity stays 0 whatever is set, and opacity-modify-RGB stays off.
    s->setOpacity(10);
    EXPECT_EQ(s->getOpacity(), 0);
    s->setOpacityModifyRGB(true);
    EXPECT_FALSE(s->isOpacityModifyRGB());
}

class MotionStreakDrawTest : public MotionStreakTest {
protected:
    MotionStreakDrawTest() {
        m_surfaceWidth = 64;
        m_surfaceHeight = 32;
    }
};

TEST_F(MotionStreakDrawTest, DrawsAFadingRibbonAlongTheTrail) {
    // Eleven samples 5.6 apart run from x = 4 to x = 60 at y = 16, and each update is 0.08 s, so
    // the older samples have faded more. The whole strip must take exactly one draw call.
    CCMotionStreak* s = streak(1.0f, 0, 10, ccColor3B{255, 0, 0});
    for (int i = 0; i <= 10; ++i) {
        s->setPosition(CCPoint(4.0f + 5.6f * i, 16));
        s->update(0.08f);
    }
    ASSERT_EQ(s->getNumberOfPoints(), 11u);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    saveFrame("motion_streak");
    // Red only, brighter towards the head (the newest sample, right) than the tail.
    std::vector<uint8_t> head = pixelAt(56, 16);
    std::vector<uint8_t> middle = pixelAt(30, 16);
    std::vector<uint8_t> tail = pixelAt(6, 16);
    EXPECT_GT(head[0], 230);
    EXPECT_EQ(head[1], 0);
    EXPECT_EQ(head[2], 0);
    EXPECT_GT(head[0], middle[0] + 40);
    EXPECT_GT(middle[0], tail[0] + 40);
    // Stroke 10: rows 16 +/- 5 are covered, rows beyond stay background.
    EXPECT_GT(pixelAt(56, 13)[0], 200);
    EXPECT_EQ(pixelAt(56, 24)[0], 0);
    EXPECT_EQ(pixelAt(56, 6)[0], 0);
}

TEST_F(MotionStreakDrawTest, WithoutATextureNothingIsDrawn) {
    // A file name that fails to load still gives a streak, but with no texture, and then visit
    // issues no draw call at all.
    CCMotionStreak* s = CCMotionStreak::create(1.0f, 0, 10, ccColor3B{255, 0, 0}, "no-such-image.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    s->setPosition(CCPoint(4, 16));
    s->update(0.0f);
    s->setPosition(CCPoint(60, 16));
    s->update(0.0f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    s->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
    EXPECT_EQ(pixelAt(30, 16)[0], 0);
}

}  // namespace
