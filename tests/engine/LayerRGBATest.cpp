/*
 * Tests CCLayerRGBA's default colour and opacity, and how displayed values cascade down through
 * layers and a CCNodeRGBA. Each test pushes a pool in SetUp and purges it in TearDown, so the
 * layers made with create are freed. same() compares the three channels of a ccColor3B one by one.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCLayerRGBA.h"
#include "engine/CCNodeRGBA.h"

using namespace tessera;

namespace {

class LayerRGBATest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }
};

bool same(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST_F(LayerRGBATest, CreateGivesAnOpaqueWhiteLayerThatDoesNotCascade) {
    CCLayerRGBA* layer = CCLayerRGBA::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(layer->getDisplayedOpacity(), 255);
    EXPECT_TRUE(same(layer->getColor(), ccColor3B{255, 255, 255}));
    EXPECT_FALSE(layer->isCascadeOpacityEnabled());
    EXPECT_FALSE(layer->isCascadeColorEnabled());
    layer->setOpacityModifyRGB(true);
    // Asking for opacity-modify-RGB has no effect on this layer; the flag stays false.
    EXPECT_FALSE(layer->isOpacityModifyRGB());
    // The protocol view reaches the same values.
    CCRGBAProtocol* rgba = layer;
    rgba->setOpacity(9);
    EXPECT_EQ(layer->getOpacity(), 9);
}

TEST_F(LayerRGBATest, CascadesToChildrenAndFromParents) {
    CCLayerRGBA* parent = CCLayerRGBA::create();
    CCLayerRGBA* child = CCLayerRGBA::create();
    CCNodeRGBA* grandchild = CCNodeRGBA::create();
    parent->addChild(child);
    child->addChild(grandchild);

    // Only the parent cascades colour at first, while both parent and child cascade opacity. The
    // grandchild's own 200 is set first, so the later parent change has to reach it through the
    // child.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setCascadeOpacityEnabled(true);
    grandchild->setOpacity(200);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);  // 128 x 128 / 255 = 64.25, truncated
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 50);  // 200 x 64 / 255 = 50.2

    // A child that cascades takes its parent's displayed value when its own is set.
    child->setCascadeColorEnabled(true);
    parent->setColor(ccColor3B{128, 128, 128});
    child->setColor(ccColor3B{255, 0, 10});
    // The parent displays 128, so the child's displayed colour is 255×128/255 = 128, 0, and
    // 10×128/255 = 5.02, truncated to 5, while its own colour is kept.
    EXPECT_TRUE(same(child->getDisplayedColor(), ccColor3B{128, 0, 5}));
    EXPECT_TRUE(same(child->getColor(), ccColor3B{255, 0, 10}));

    // Without the child's own flag, setting it changes only itself.
    CCLayerRGBA* plain = CCLayerRGBA::create();
    parent->addChild(plain);
    plain->setOpacity(100);
    // plain has no cascade flag, so its displayed opacity equals its own 100, even under a parent
    // showing 128.
    EXPECT_EQ(plain->getDisplayedOpacity(), 100);
    // Turning a flag on recomputes nothing until the next set.
    plain->setCascadeOpacityEnabled(true);
    EXPECT_EQ(plain->getDisplayedOpacity(), 100);
    plain->setOpacity(100);
    // Setting the value again recomputes it: 100×128/255 = 50.2, truncated to 50.
    EXPECT_EQ(plain->getDisplayedOpacity(), 50);
}
