/*
 * Checks a parallax node that moves each child by a ratio of the node's own absolute position. On
 * visit, if that position has changed, each child is placed at ratio × position + offset −
 * position in the node's space, so on screen it sits at ratio × position + offset. The node keeps
 * one entry per parallax child in its parallax array, holding the child and its ratio. Every
 * removal path has to drop the matching entry. Each test runs inside an autorelease pool pushed in
 * SetUp.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "engine/CCParallaxNode.h"
#include "engine/base/CCPointObject.h"
#include "tests/engine/render/TextureFixture.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class ParallaxNodeTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // Objects made with create() are autoreleased into this pool. The last test pops it to
        // release them partway through and then pushes a replacement.
        CCPoolManager::sharedPoolManager()->push();
    }
};

TEST_F(ParallaxNodeTest, ChildrenSitAtRatioTimesAbsolutePositionPlusOffset) {
    struct Case {
        CCPoint ratio;
        CCPoint offset;
        CCPoint moveTo;
        CCPoint childInNode;  // expected position in the parallax node's space
    };
    // Worked through for the last case: x is 2 × 10 + 5 − 10 = 15 and y is 0.25 × 80 − 3 − 80 =
    // −63. With ratio 1 the child stays at 0; with ratio 0 it cancels the node's move entirely.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0}, {100, 0}, {-50, 0}},
        {{1, 1}, {0, 0}, {100, 40}, {0, 0}},
        {{0, 0}, {0, 0}, {100, 40}, {-100, -40}},
        {{2, 0.25f}, {5, -3}, {10, 80}, {15, -63}},
    };
    for (const Case& c : cases) {
        CCParallaxNode* node = CCParallaxNode::create();
        CCNode* child = CCNode::create();
        node->addChild(child, 1u, c.ratio, c.offset);
        node->setPosition(c.moveTo);
        // The relayout happens in visit, not in setPosition, so child positions are read only
        // after it.
        node->visit();
        EXPECT_FLOAT_EQ(child->getPosition().x, c.childInNode.x);
        EXPECT_FLOAT_EQ(child->getPosition().y, c.childInNode.y);
        // On screen: ratio x position + offset.
        CCPoint world = child->convertToWorldSpace(CCPointZero);
        EXPECT_FLOAT_EQ(world.x, c.ratio.x * c.moveTo.x + c.offset.x);
        EXPECT_FLOAT_EQ(world.y, c.ratio.y * c.moveTo.y + c.offset.y);
    }
}

TEST_F(ParallaxNodeTest, AddingPlacesTheChildFromTheNodesOwnPosition) {
    CCParallaxNode* node = CCParallaxNode::create();
    node->setPosition(CCPoint(10, 20));
    CCNode* child = CCNode::create();
    child->setTag(7);
    // Adding places the child from the node's position without subtracting it: x is 0.5 × 10 + 1 =
    // 6 and y is 2 × 20 + 1 = 41.
    node->addChild(child, 3u, CCPoint(0.5f, 2), CCPoint(1, 1));
    EXPECT_FLOAT_EQ(child->getPosition().x, 6);
    EXPECT_FLOAT_EQ(child->getPosition().y, 41);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(node->getChildByTag(7), child);
    ASSERT_EQ(node->getParallaxArray()->count, 1u);
    // Each entry is a CCPointObject holding the child and its ratio.
    auto* entry = static_cast<CCPointObject*>(node->getParallaxArray()->items[0]);
    EXPECT_EQ(entry->getChild(), child);
    EXPECT_FLOAT_EQ(entry->getRatio().y, 2);
}

TEST_F(ParallaxNodeTest, FirstVisitAtMinusHundredLeavesChildrenUntilTheNodeMoves) {
    CCParallaxNode* node = CCParallaxNode::create();
    node->setPosition(CCPoint(-100, -100));
    CCNode* child = CCNode::create();
    node->addChild(child, 0u, CCPoint(0.5f, 0.5f), CCPointZero);
    child->setPosition(CCPoint(3, 4));
    // A node at −100, −100 counts as not yet moved, so this visit skips the relayout and the
    // hand-set (3, 4) survives.
    node->visit();
    EXPECT_FLOAT_EQ(child->getPosition().x, 3);
    // Changing y alone relays both axes: x is 0.5 × −100 + 100 = 50 and y is 0.5 × −90 + 90 = 45.
    node->setPosition(CCPoint(-100, -90));
    node->visit();
    EXPECT_FLOAT_EQ(child->getPosition().x, 50);
    EXPECT_FLOAT_EQ(child->getPosition().y, 45);
}

TEST_F(ParallaxNodeTest, MovingAParentRelaysButScalingItDoesNot) {
    CCNode* parent = CCNode::create();
    CCParallaxNode* node = CCParallaxNode::create();
    parent->addChild(node);
    CCNode* child = CCNode::create();
    node->addChild(child, 0u, CCPoint(0.5f, 0), CCPointZero);
    node->setPosition(CCPoint(20, 0));
    parent->setPosition(CCPoint(80, 10));
    // The node's absolute position is 80 + 20 = 100 across and 10 up, so x is 0.5 × 100 − 100 =
    // −50 and y is 0 × 10 − 10 = −10.
    parent->visit();
    EXPECT_FLOAT_EQ(child->getPosition().x, -50);  // absolute x 100
    EXPECT_FLOAT_EQ(child->getPosition().y, -10);
    child->setPosition(CCPoint(1, 1));  // a relayout would overwrite this
    // Scaling leaves the absolute position unchanged, so the next visit skips the relayout and the
    // hand-set x of 1 survives.
    parent->setScale(3);
    parent->visit();
    EXPECT_FLOAT_EQ(child->getPosition().x, 1);
    parent->setPosition(CCPoint(180, 10));
    parent->visit();
    // Scale plays no part in the absolute position: 180 + 20 = 200 gives 0.5 × 200 − 200 = −100,
    // where a scaled 180 + 3 × 20 would give −120.
    EXPECT_FLOAT_EQ(child->getPosition().x, -100);
}

TEST_F(ParallaxNodeTest, RemovingChildrenDropsTheirEntries) {
    CCParallaxNode* node = CCParallaxNode::create();
    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    CCNode* c = CCNode::create();
    node->addChild(a, 0u, CCPoint(1, 1), CCPointZero);
    node->addChild(b, 0u, CCPoint(1, 1), CCPointZero);
    node->addChild(c, 0u, CCPoint(1, 1), CCPointZero);
    // The extra retain keeps a alive after removal with cleanup, so the second removeChild is
    // handed a live node that is no longer a child.
    a->retain();
    node->removeChild(a, true);
    EXPECT_EQ(node->getParallaxArray()->count, 2u);
    EXPECT_EQ(node->getChildrenCount(), 2u);
    node->removeChild(a, true);  // nothing left to find
    EXPECT_EQ(node->getParallaxArray()->count, 2u);
    b->removeFromParent();  // reaches the override too
    EXPECT_EQ(node->getParallaxArray()->count, 1u);
    node->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(node->getParallaxArray()->count, 0u);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    node->setPosition(CCPoint(5, 5));
    node->visit();  // no stale entry may be touched
    // Balances the retain above.
    a->release();
}

TEST_F(ParallaxNodeTest, UnsignedThreeArgumentAddDoesNothingWhileTheNodeFormAddsAPlainChild) {
    CCParallaxNode* node = CCParallaxNode::create();
    CCNode* ignored = CCNode::create();
    // An unsigned z-order with an int tag selects the parallax node's three-argument overload,
    // which adds nothing.
    node->addChild(ignored, 1u, 9);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    CCNode* plain = CCNode::create();
    plain->setPosition(CCPoint(4, 4));
    // An int z-order selects the plain node form: a child with no parallax entry, which visit
    // never repositions.
    node->addChild(plain, 1, 9);
    EXPECT_EQ(node->getChildByTag(9), plain);
    EXPECT_EQ(node->getParallaxArray()->count, 0u);
    node->setPosition(CCPoint(50, 50));
    node->visit();
    EXPECT_FLOAT_EQ(plain->getPosition().x, 4);  // moves with the node
}

TEST_F(ParallaxNodeTest, AChildTheTreeRefusesGetsNoEntry) {
    CCParallaxNode* node = CCParallaxNode::create();
    CCNode* elsewhere = CCNode::create();
    CCNode* taken = CCNode::create();
    taken->setPosition(CCPoint(3, 3));
    elsewhere->addChild(taken);
    CCNode* holder = CCNode::create();
    holder->addChild(node);
    testing::internal::CaptureStdout();
    node->addChild(taken, 0u, CCPoint(2, 2), CCPoint(1, 1));   // has another parent
    node->addChild(holder, 0u, CCPoint(2, 2), CCPoint(1, 1));  // an ancestor
    node->addChild(node, 0u, CCPoint(2, 2), CCPoint(1, 1));    // itself
    const std::string log = testing::internal::GetCapturedStdout();
    // Only the presence of the refusal message is checked, not how many times it appears.
    EXPECT_NE(log.find("the child could not be added; it gets no parallax ratio"), std::string::npos) << log;
    EXPECT_EQ(node->getParallaxArray()->count, 0u);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(taken->getPosition().x, 3) << "the other parent's child is left as it was";
    // Freed with its parent: the parallax node holds nothing that points at it.
    node->retain();
    holder->removeAllChildrenWithCleanup(true);
    elsewhere->removeAllChildrenWithCleanup(true);
    // Popping drops the pool's references to elsewhere, taken and holder; node outlives the pop
    // only through the retain above.
    CCPoolManager::sharedPoolManager()->pop();
    node->setPosition(CCPoint(8, 8));
    node->visit();
    node->release();
    // A fresh pool replaces the popped one, leaving the pool stack as SetUp left it.
    CCPoolManager::sharedPoolManager()->push();
}

}  // namespace
