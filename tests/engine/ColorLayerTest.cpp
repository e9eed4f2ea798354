/*
 * Checks colour and gradient layers in two ways: by reading the four-corner quad each layer keeps
 * for drawing, and by rendering frames in a headless GL view and sampling pixels. The Quad helper
 * exposes the protected vertex and colour arrays, whose corners come in the order (0,0), (w,0),
 * (0,h), (w,h). expectColor and expectPixel compare with small tolerances. Each test starts from
 * SetUp's fresh scene with a 2D projection, so the children added to that scene are what frame()
 * draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCLayerGradient.h"
#include "engine/CCScene.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;

namespace {

// Reads the quad a colour or gradient layer would draw, through member pointers (no downcast).
template <typename Layer>
struct Quad : Layer {
    // Naming a protected member through the derived Quad is allowed, and because the member is
    // declared in Layer the pointer applies to any Layer object, so no cast of the layer is
    // needed.
    static const ccVertex2F* vertices(Layer* l) { return l->*(&Quad::m_pSquareVertices); }
    static const ccColor4F* colors(Layer* l) { return l->*(&Quad::m_pSquareColors); }
};

std::string str(const ccColor4F& c) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f, %.4f)", c.r, c.g, c.b, c.a);
    return text;
}

// Each channel must lie within 1e-4. The message prints both colours, so a failure shows every
// channel at once.
void expectColor(const ccColor4F& got, const ccColor4F& want) {
    EXPECT_TRUE(std::fabs(got.r - want.r) < 1e-4f && std::fabs(got.g - want.g) < 1e-4f &&
                std::fabs(got.b - want.b) < 1e-4f && std::fabs(got.a - want.a) < 1e-4f)
        << str(got) << " wanted " << str(want);
}

// A 64 x 96 headless view; the design size is the frame size. The director clears to opaque black.
class ColorLayerTest : public test::GLViewTest {
protected:
    void SetUp() override {
        test::GLViewTest::SetUp();
        m_director->setProjection(kCCDirectorProjection2D);
        scene = CCScene::create();
        m_director->runWithScene(scene);
    }

    // Allows one step of difference per channel to absorb rounding in blending and readback.
    void expectPixel(int x, int y, int r, int g, int b) {
        const std::vector<uint8_t> p = pixelAt(x, y);
        EXPECT_LE(std::abs(p[0] - r), 1) << "red at " << x << "," << y;
        EXPECT_LE(std::abs(p[1] - g), 1) << "green at " << x << "," << y;
        EXPECT_LE(std::abs(p[2] - b), 1) << "blue at " << x << "," << y;
    }

    CCScene* scene = nullptr;
};

}  // namespace

// The asserts keep v from before the resizes, so the resizes must update the same vertex buffer in
// place.
TEST_F(ColorLayerTest, QuadFollowsSizeColourAndOpacity) {
    CCLayerColor* layer = CCLayerColor::create(ccColor4B{255, 0, 0, 128}, 100, 50);
    ASSERT_NE(layer, nullptr);
    const ccVertex2F* v = Quad<CCLayerColor>::vertices(layer);
    const float corners[4][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_EQ(v[i].y, corners[i][1]) << i;
        // Opacity 128 becomes alpha 128/255 on every corner; the RGB bytes become 0..1 floats.
        expectColor(Quad<CCLayerColor>::colors(layer)[i], ccColor4F{1, 0, 0, 128 / 255.0f});
    }
    EXPECT_EQ(layer->getBlendFunc().src, 770u);
    EXPECT_EQ(layer->getBlendFunc().dst, 771u);

    // Changing one side keeps the other, so only the x of corners 1 and 3 moves.
    layer->changeWidth(30);
    EXPECT_EQ(layer->getContentSize().height, 50);
    EXPECT_EQ(v[1].x, 30);
    EXPECT_EQ(v[3].x, 30);
    EXPECT_EQ(v[3].y, 50);
    layer->changeHeight(20);
    EXPECT_EQ(v[2].y, 20);
    EXPECT_EQ(layer->getContentSize().width, 30);
    layer->changeWidthAndHeight(7, 8);
    EXPECT_EQ(v[3].x, 7);
    EXPECT_EQ(v[3].y, 8);

    layer->setOpacity(255);
    // With opacity back at 255, the colour bytes map straight to floats: 51/255 gives 0.2 green.
    layer->setColor(ccColor3B{0, 51, 255});
    expectColor(Quad<CCLayerColor>::colors(layer)[2], ccColor4F{0, 0.2f, 1, 1});

    // Without a size the layer takes the window size, 64 x 96 here.
    CCLayerColor* whole = CCLayerColor::create(ccColor4B{1, 2, 3, 4});
    EXPECT_TRUE(whole->getContentSize().equals(m_director->getWinSize()));
    EXPECT_EQ(m_director->getWinSize().width, 64);
}

TEST_F(ColorLayerTest, DrawsItsColourWithHalfAlphaBlending) {
    // Opaque blue over the whole window, then half-transparent red over the left half.
    scene->addChild(CCLayerColor::create(ccColor4B{0, 0, 255, 255}));
    CCLayerColor* red = CCLayerColor::create(ccColor4B{255, 0, 0, 128}, 32, 96);
    scene->addChild(red);
    frame();
    saveFrame("color_layer_half_alpha");
    // 255 x 128/255 + 0 = 128 red; 255 x (1 - 128/255) = 127 blue.
    expectPixel(8, 40, 128, 0, 127);
    // x = 56 lies right of the red layer's 32-pixel width, so only the opaque blue shows.
    expectPixel(56, 40, 0, 0, 255);

    red->setOpacity(255);
    frame();
    expectPixel(8, 40, 255, 0, 0);
}

// A cascading parent's opacity reaches the child's displayed opacity, which is what the quad alpha
// follows, while the child's own opacity stays 255.
TEST_F(ColorLayerTest, FollowsACascadingParentsOpacity) {
    CCLayerRGBA* parent = CCLayerRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    CCLayerColor* white = CCLayerColor::create(ccColor4B{255, 255, 255, 255});
    white->setCascadeOpacityEnabled(true);
    parent->addChild(white);
    scene->addChild(parent);
    parent->setOpacity(128);
    EXPECT_EQ(white->getDisplayedOpacity(), 128);
    expectColor(Quad<CCLayerColor>::colors(white)[0], ccColor4F{1, 1, 1, 128 / 255.0f});
    frame();
    // Half-transparent white over the black clear colour: 255 x 128/255 = 128 in each channel.
    expectPixel(30, 30, 128, 128, 128);
}

TEST_F(ColorLayerTest, GradientCorners) {
    const ccColor4F white{1, 1, 1, 1}, black{0, 0, 0, 1};
    struct Case {
        const char* label;
        CCPoint vector;
        bool compressed;
        float t[4];  // share of the start colour at corners (0,0), (w,0), (0,h), (w,h)
    };
    // For the rightward vector without compression, hi and lo are the start shares at the left and
    // right corners.
    const float c = std::sqrt(2.0f);
    const float hi = (c + 1) / (2 * c), lo = (c - 1) / (2 * c);  // 0.8536 and 0.1464
    const Case cases[] = {
        {"default vector: start at the top", CCPoint(0, -1), true, {0, 0, 1, 1}},
        {"zero vector: uniform start colour", CCPoint(0, 0), true, {1, 1, 1, 1}},
        {"rightwards, compressed", CCPoint(1, 0), true, {1, 0, 1, 0}},
        {"rightwards, not compressed", CCPoint(1, 0), false, {hi, lo, hi, lo}},
        {"diagonal, compressed", CCPoint(1, 1), true, {1, 0.5f, 0.5f, 0}},
        {"diagonal, not compressed", CCPoint(1, 1), false, {1, 0.5f, 0.5f, 0}},
    };
    // Every case starts from a new white-to-black gradient, so t is the expected value of each RGB
    // channel: black + (white - black) x t = t.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        CCLayerGradient* g = CCLayerGradient::create(ccColor4B{255, 255, 255, 255}, ccColor4B{0, 0, 0, 255});
        ASSERT_NE(g, nullptr);
        g->setVector(k.vector);
        g->setCompressedInterpolation(k.compressed);
        // The diagonal cases expect the same shares with and without compression, so compression
        // only changes non-diagonal vectors here.
        for (int i = 0; i < 4; ++i) {
            const float t = k.t[i];
            expectColor(Quad<CCLayerGradient>::colors(g)[i],
                        ccColor4F{black.r + (white.r - black.r) * t, black.g + (white.g - black.g) * t,
                                  black.b + (white.b - black.b) * t, 1});
        }
    }
}

// Start opacity 255 and end opacity 51 give end alpha 51/255 = 0.2. The default vector puts the
// start colour at the top corners 2 and 3.
TEST_F(ColorLayerTest, GradientOpacities) {
    CCLayerGradient* g = CCLayerGradient::create(ccColor4B{255, 0, 0, 255}, ccColor4B{0, 0, 255, 51});
    EXPECT_TRUE(g->isCompressedInterpolation());
    EXPECT_EQ(g->getStartOpacity(), 255);
    EXPECT_EQ(g->getEndOpacity(), 51);
    EXPECT_EQ(g->getOpacity(), 255);
    expectColor(Quad<CCLayerGradient>::colors(g)[3], ccColor4F{1, 0, 0, 1});     // top: start
    expectColor(Quad<CCLayerGradient>::colors(g)[0], ccColor4F{0, 0, 1, 0.2f});  // bottom: end
    g->setOpacity(128);                                                          // halves both ends
    const float half = 128 / 255.0f;
    expectColor(Quad<CCLayerGradient>::colors(g)[3], ccColor4F{1, 0, 0, half});
    expectColor(Quad<CCLayerGradient>::colors(g)[0], ccColor4F{0, 0, 1, 0.2f * half});
    // After the new colours and full opacities, corner 2 (top left) shows the start colour and
    // corner 1 (bottom right) shows the end colour.
    g->setStartColor(ccColor3B{0, 255, 0});
    g->setEndColor(ccColor3B{255, 255, 255});
    g->setStartOpacity(255);
    g->setEndOpacity(255);
    g->setOpacity(255);
    expectColor(Quad<CCLayerGradient>::colors(g)[2], ccColor4F{0, 1, 0, 1});
    expectColor(Quad<CCLayerGradient>::colors(g)[1], ccColor4F{1, 1, 1, 1});

    // A gradient made with no arguments has both opacities at 255 and the default downward vector.
    CCLayerGradient* plain = CCLayerGradient::create();
    EXPECT_EQ(plain->getStartOpacity(), 255);
    EXPECT_EQ(plain->getEndOpacity(), 255);
    EXPECT_TRUE(plain->getVector().equals(CCPoint(0, -1)));
}

TEST_F(ColorLayerTest, GradientDrawsFromTopToBottom) {
    scene->addChild(CCLayerGradient::create(ccColor4B{255, 255, 255, 255}, ccColor4B{0, 0, 0, 255}));
    frame();
    saveFrame("gradient_top_white_bottom_black");
    // Row 0 of the picture is the top of the window.
    const std::vector<uint8_t> top = pixelAt(32, 0), middle = pixelAt(32, 48), bottom = pixelAt(32, 95);
    EXPECT_GE(top[0], 250);
    EXPECT_LE(bottom[0], 5);
    // Row 48 of 96 is halfway, so about half of white; red equal to blue shows the grey has no
    // tint.
    EXPECT_NEAR(middle[0], 128, 3);
    EXPECT_EQ(middle[0], middle[2]);
}
