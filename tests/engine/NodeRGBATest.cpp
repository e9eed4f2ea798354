/*
 * Checks how colour nodes combine their own colour and opacity with their parent's. A parent with
 * cascading on pushes its displayed value to its children, and each child shows its own value
 * times the parent's over 255, truncated. A child passes its displayed value further down only if
 * its own cascading is on. Values are recomputed only when a setter runs, and the fixture builds a
 * three-level chain of colour nodes for this.
 */
#include <gtest/gtest.h>

#include "engine/CCNodeRGBA.h"
#include "tests/engine/SceneGraphProbes.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class NodeRGBATest : public SceneGraphTest {
protected:
    // parent -> child -> grandChild, all colour nodes.
    void SetUp() override {
        SceneGraphTest::SetUp();
        parent = CCNodeRGBA::create();
        child = CCNodeRGBA::create();
        grandChild = CCNodeRGBA::create();
        parent->addChild(child);
        child->addChild(grandChild);
    }
    CCNodeRGBA* parent = nullptr;
    CCNodeRGBA* child = nullptr;
    CCNodeRGBA* grandChild = nullptr;
};

TEST_F(NodeRGBATest, StartsWhiteAndOpaqueWithoutCascading) {
    EXPECT_EQ(parent->getOpacity(), 255);
    EXPECT_EQ(parent->getDisplayedOpacity(), 255);
    EXPECT_EQ(parent->getColor().r, 255);
    EXPECT_EQ(parent->getDisplayedColor().b, 255);
    EXPECT_FALSE(parent->isCascadeColorEnabled());
    EXPECT_FALSE(parent->isCascadeOpacityEnabled());
    parent->setOpacityModifyRGB(true);
    // The flag stays false even after being set to true, so a plain colour node does not take it
    // on.
    EXPECT_FALSE(parent->isOpacityModifyRGB());
}

struct OpacityCase {
    const char* name;
    bool parentCascades, childCascades;
    unsigned char parentOpacity, childOpacity;
    unsigned char childDisplayed, grandChildDisplayed;
};

// Lets gtest print a case by its name field in failure messages.
void PrintTo(const OpacityCase& c, std::ostream* os) { *os << c.name; }

class OpacityCascade : public NodeRGBATest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(OpacityCascade, DisplayedOpacityIsTheTruncatedProduct) {
    const OpacityCase& c = GetParam();
    parent->setCascadeOpacityEnabled(c.parentCascades);
    child->setCascadeOpacityEnabled(c.childCascades);
    // The child's own value is set first. The parent's setter then pushes its displayed opacity
    // down, and that push decides what the child shows.
    child->setOpacity(c.childOpacity);
    parent->setOpacity(c.parentOpacity);
    EXPECT_EQ(parent->getDisplayedOpacity(), c.parentOpacity);
    EXPECT_EQ(child->getOpacity(), c.childOpacity);
    EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayed);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), c.grandChildDisplayed);
}

// The last argument names each instance after its name field. In the Transparent case a zero
// parent drives every cascading descendant to zero, whatever their own values; in
// ChildDoesNotCascade 100 * 200 / 255 = 78.4 gives 78.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpacityCascade,
    ::testing::Values(
        // 128 * 128 / 255 = 64.25, truncated; the child passes 64 on to the grandchild (255 * 64 / 255).
        OpacityCase{"BothCascade", true, true, 128, 128, 64, 64},
        // The parent does not pass its value down: the child keeps its own.
        OpacityCase{"ParentDoesNotCascade", false, true, 128, 128, 128, 128},
        // The child takes the parent's value but keeps it to itself.
        OpacityCase{"ChildDoesNotCascade", true, false, 100, 200, 78, 255},
        OpacityCase{"Transparent", true, true, 0, 255, 0, 0}),
    [](const ::testing::TestParamInfo<OpacityCase>& info) { return std::string(info.param.name); });

TEST_F(NodeRGBATest, ColourCascadesChannelByChannel) {
    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    child->setColor(ccColor3B{255, 0, 200});
    parent->setColor(ccColor3B{128, 128, 128});
    // Channels are multiplied separately: 255 * 128 / 255 = 128, and 0 stays 0.
    EXPECT_EQ(child->getDisplayedColor().r, 128);
    EXPECT_EQ(child->getDisplayedColor().g, 0);
    EXPECT_EQ(child->getDisplayedColor().b, 100);  // 200 * 128 / 255 = 100.4
    EXPECT_EQ(child->getColor().b, 200);
    // The grandchild's own colour is white, so it shows the child's displayed colour unchanged.
    EXPECT_EQ(grandChild->getDisplayedColor().r, 128);
    EXPECT_EQ(grandChild->getDisplayedColor().b, 100);
}

TEST_F(NodeRGBATest, ASetterTakesItsCascadingParentsDisplayedValue) {
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccColor3B{0, 255, 255});
    child->setCascadeColorEnabled(true);
    child->setColor(ccColor3B{255, 255, 255});
    // When the child's own setter runs, it takes the cascading parent's displayed red of 0.
    EXPECT_EQ(child->getDisplayedColor().r, 0);
    // A parent that does not cascade counts as white.
    parent->setCascadeColorEnabled(false);
    child->setColor(ccColor3B{10, 20, 30});
    EXPECT_EQ(child->getDisplayedColor().r, 10);
}

TEST_F(NodeRGBATest, TurningCascadeOnRecomputesNothingByItself) {
    parent->setOpacity(100);
    child->setCascadeOpacityEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    // Enabling cascade on the parent does not push its 100 down; the child still shows 255 until
    // the parent's opacity is set again.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
}

TEST_F(NodeRGBATest, PlainNodesInTheTreeAreSkippedButNotTheirSubtreeWalk) {
    CCNode* plain = CCNode::create();
    CCNodeRGBA* under = CCNodeRGBA::create();
    parent->addChild(plain);
    plain->addChild(under);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(50);
    EXPECT_EQ(under->getDisplayedOpacity(), 255);  // a plain node passes nothing on
    // Reached through the protocol, as actions reach it.
    CCRGBAProtocol* protocol = dynamic_cast<CCRGBAProtocol*>(static_cast<CCNode*>(child));
    ASSERT_NE(protocol, nullptr);
    protocol->setOpacity(10);
    EXPECT_EQ(child->getOpacity(), 10);
}

}  // namespace
