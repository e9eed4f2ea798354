/*
 * Checks that a node turns a touch given from the top-left of the screen into its own space, both
 * from its bottom-left corner and from its anchor point, and that a missing touch logs a message
 * and gives a zero point.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "engine/input/CCTouch.h"
#include "tests/support/GLViewTestContext.h"

using namespace tessera;
using namespace tessera::test;

namespace {

class NodeTouchTest : public GLViewTest {};

TEST_F(NodeTouchTest, TouchesArriveInNodeSpaceFromTheTopLeftOrigin) {
    m_director->setProjection(kCCDirectorProjection2D);
    CCPoolManager::sharedPoolManager()->push();
    CCNode* node = CCNode::create();
    node->setPosition(10, 20);
    node->setContentSize(CCSize(8, 4));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));  // origin at (6, 18) in the parent

    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(0, 0, 0);  // top left of the 64 x 96 design area: GL (0, 96)
    CCPoint p = node->convertTouchToNodeSpace(touch);
    EXPECT_NEAR(p.x, -6, 1e-3);
    EXPECT_NEAR(p.y, 78, 1e-3);
    // The anchor-relative result also subtracts the anchor in points, 0.5 × (8, 4) = (4, 2): the
    // corner result (-6, 78) becomes (-10, 76).
    CCPoint ar = node->convertTouchToNodeSpaceAR(touch);
    EXPECT_NEAR(ar.x, -10, 1e-3);
    EXPECT_NEAR(ar.y, 76, 1e-3);
    touch->release();

    ::testing::internal::CaptureStdout();
    CCPoint none = node->convertTouchToNodeSpace(nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "Tessera: CCNode::convertTouchToNodeSpace: no touch given"),
              std::string::npos);
    EXPECT_FLOAT_EQ(none.x, 0);
    CCPoolManager::sharedPoolManager()->pop();
}

}  // namespace
