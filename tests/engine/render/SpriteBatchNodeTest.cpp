/*
 * Tests the sprite batch node, which gathers the quads of a subtree of sprites sharing one texture
 * into a single texture atlas and draws them with one call. The fixture builds a 64x64 quadrant
 * sheet and an empty batch on it; each test sprite is a 1x1 rect whose x coordinate is its name,
 * so a quad's texture u read back from the atlas tells which sprite it belongs to. Comparing the
 * atlas order with the batch's descendants order checks that atlas indices follow a pre-order walk
 * of the tree. Other tests cover capacity growth, reorders applied at visit, removal, transforms
 * through parent sprites, blending, refused children, the 16-bit index limit, and pixel equality
 * with an unbatched scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/CCDirector.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "tests/engine/render/SpriteFixture.h"
#include "tests/support/GLCallRecorder.h"

using namespace tessera;
using namespace tessera::test;

namespace {

// The atlas index a sprite reports while it belongs to no batch.
const unsigned int kNoIndex = 0xFFFFFFFFu;

class SpriteBatchNodeTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        if (HasFatalFailure())
            return;
        sheet = makeTexture(64, 64, [](int x, int y) { return quadrants(x, y, 64, 64); });
        // A capacity of 0 asks for the default, which the first test shows is 29.
        batch = CCSpriteBatchNode::createWithTexture(sheet, 0);
    }

    // A sprite of the sheet whose rect's x names it: names 0 to 63 give distinct texture coordinates.
    CCSprite* sprite(int name) {
        return CCSprite::createWithTexture(sheet, CCRect(static_cast<float>(name), 0, 1, 1));
    }
    // The quad's top-left u is name / 64, so multiplying back and rounding recovers the name; for
    // name 3, u = 0.046875 and 3.0 + 0.5 truncates to 3.
    static int nameOf(const ccV3F_C4B_T2F_Quad& q) { return static_cast<int>(q.tl.texCoords.u * 64 + 0.5f); }

    // The atlas's quads by name, and the sprites' atlas indices in descendants order.
    std::vector<int> atlasNames() {
        // Quads in atlas slot order.
        std::vector<int> names;
        CCTextureAtlas* atlas = batch->getTextureAtlas();
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i)
            names.push_back(nameOf(atlas->getQuads()[i]));
        return names;
    }
    std::vector<int> descendantNames() {
        // Names in the batch's descendants order; in a consistent batch this equals atlasNames().
        std::vector<int> names;
        CCArray* d = batch->getDescendants();
        for (unsigned int i = 0; i < d->count(); ++i)
            names.push_back(nameOf(static_cast<CCSprite*>(d->objectAtIndex(i))->getQuad()));
        return names;
    }

    CCTexture2D* sheet = nullptr;
    CCSpriteBatchNode* batch = nullptr;
};

}  // namespace

TEST_F(SpriteBatchNodeTest, DefaultCapacityIs29AndGrowsByAThird) {
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 60; ++i) {
        batch->addChild(sprite(i % 64));
        capacities.push_back(batch->getTextureAtlas()->getCapacity());
    }
    EXPECT_EQ(capacities[28], 29u);
    // Growth matches (capacity + 1) * 4 / 3 in integers: 29 stays until the 30th sprite needs
    // room, then 30 * 4 / 3 = 40, and the 41st gives 41 * 4 / 3 = 54.
    EXPECT_EQ(capacities[29], 40u) << "the 30th sprite";
    EXPECT_EQ(capacities[40], 54u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 60u);
}

TEST_F(SpriteBatchNodeTest, SubtreesTakeAtlasIndicesInPreOrder) {
    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    CCSprite* c = sprite(3);
    b->addChild(c);
    batch->addChild(a);
    batch->addChild(b);
    // Pre-order: a, then b, then b's child c, so the three take slots 0, 1 and 2 in that order.
    EXPECT_EQ(descendantNames(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(b->getAtlasIndex(), 1u);
    EXPECT_EQ(c->getAtlasIndex(), 2u);
    EXPECT_EQ(c->getBatchNode(), batch);
    EXPECT_EQ(atlasNames(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SpriteBatchNodeTest, ReorderingRenumbersAndExchangesQuadsAtTheNextVisit) {
    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    CCSprite* c = sprite(3);
    b->addChild(c);
    batch->addChild(a);
    batch->addChild(b);
    batch->visit();
    // The reorder is only recorded here; the following visit sorts children and exchanges quads.
    batch->reorderChild(b, -1);
    batch->visit();
    EXPECT_EQ(atlasNames(), (std::vector<int>{2, 3, 1})) << "B, then its child C, then A";
    EXPECT_EQ(descendantNames(), atlasNames());
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 1u);
    EXPECT_EQ(a->getAtlasIndex(), 2u);
    for (CCSprite* s : {a, b, c})
        EXPECT_EQ(s->getOrderOfArrival(), 0u);

    // The same z-order again changes nothing: no new arrival number is handed out.
    batch->reorderChild(a, a->getZOrder());
    EXPECT_EQ(a->getOrderOfArrival(), 0u);
}

TEST_F(SpriteBatchNodeTest, ASpriteGoesAfterNegativeChildrenAndBeforeTheOthers) {
    struct Case {
        const char* name;
        std::vector<int> childZ;
        std::vector<int> expected;  // 10 is the parent, children are 11, 12, ...
    };
    // Children with negative z go before their parent and the rest after it, in z order.
    const Case cases[] = {
        {"all children below", {-2, -1}, {11, 12, 10}},
        {"first child above", {0, 1}, {10, 11, 12}},
        {"children on both sides", {-1, 1}, {11, 10, 12}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty batch.
        batch->removeAllChildrenWithCleanup(true);
        CCSprite* parent = sprite(10);
        batch->addChild(parent);
        for (size_t i = 0; i < c.childZ.size(); ++i)
            parent->addChild(sprite(11 + static_cast<int>(i)), c.childZ[i]);
        batch->visit();
        EXPECT_EQ(atlasNames(), c.expected) << c.name;
        EXPECT_EQ(descendantNames(), c.expected) << c.name;
    }
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteTakesItsSubtreeOutOfTheAtlas) {
    CCSprite* a = sprite(1);
    CCSprite* b = sprite(2);
    CCSprite* c = sprite(3);
    b->addChild(c);
    batch->addChild(a);
    batch->addChild(b);
    batch->removeChild(b, true);
    EXPECT_EQ(atlasNames(), (std::vector<int>{1}));
    // Removing b takes its child c out as well, and both leave the batch.
    EXPECT_EQ(b->getAtlasIndex(), kNoIndex);
    EXPECT_EQ(c->getAtlasIndex(), kNoIndex);
    EXPECT_EQ(b->getBatchNode(), nullptr);
    // a's slot is unchanged at 0, since the removed quads came after it.
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    // Alone again, B's quad is relative to itself.
    EXPECT_EQ(b->getQuad().bl.vertices.x, 0.0f);
    // Outside a batch, b's 1x1 quad is in its own space, from 0 to 1.
    EXPECT_EQ(b->getQuad().tr.vertices.x, 1.0f);

    batch->addChild(b);
    batch->removeChild(a, true);
    // Re-adding b brings c back too, and removing a shifts both down to slots 0 and 1.
    EXPECT_EQ(atlasNames(), (std::vector<int>{2, 3}));
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(c->getAtlasIndex(), 1u);
    b->removeChild(c, true);
    EXPECT_EQ(atlasNames(), (std::vector<int>{2}));
    // Clearing the batch empties the atlas and detaches sprites that were already outside it.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(b->getBatchNode(), nullptr);
}

// A sprite's quad is in the batch's space: through its parent's transform while that parent is a sprite,
// its own alone once it moves to the batch node itself, and the other way round.
TEST_F(SpriteBatchNodeTest, QuadsFollowTheParentAcrossMovesBetweenASpriteAndTheBatch) {
    CCSprite* parent = sprite(1);
    CCSprite* child = sprite(2);
    parent->setPosition(CCPoint(100.5f, 50.5f));
    child->setPosition(CCPoint(10.5f, 0.5f));
    batch->addChild(parent);
    // Visits first so pending transforms are written into the atlas, then reads the child's
    // bottom-left corner.
    auto childCorner = [&] {
        batch->visit();
        const ccVertex3F& v = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bl.vertices;
        return CCPoint(v.x, v.y);
    };
    parent->addChild(child);
    // Each 1x1 rect is centred on its position: the parent's quad starts at (100, 50), the child's
    // at (10, 0) within it, so (110, 50) in batch space.
    EXPECT_TRUE(childCorner().equals(CCPoint(110, 50)));
    parent->removeChild(child, false);
    batch->addChild(child);
    // Directly under the batch, the child's corner is just its own (10.5 - 0.5, 0.5 - 0.5) = (10,
    // 0).
    EXPECT_TRUE(childCorner().equals(CCPoint(10, 0)));
    batch->removeChild(child, false);
    parent->addChild(child);
    EXPECT_TRUE(childCorner().equals(CCPoint(110, 50)));
}

TEST_F(SpriteBatchNodeTest, AtlasIndexForTheFirstChildDependsOnItsSign) {
    CCSprite* parent = sprite(1);
    for (int i = 0; i < 5; ++i)
        batch->addChild(sprite(20 + i));
    batch->addChild(parent);
    // Five sprites fill slots 0 to 4, so the parent takes slot 5.
    ASSERT_EQ(parent->getAtlasIndex(), 5u);
    CCSprite* below = sprite(2);
    parent->addChild(below, -1);
    EXPECT_EQ(batch->atlasIndexForChild(below, -1), 5u);
    // A first child with negative z takes the parent's slot, 5, pushing the parent up; with z 0 it
    // goes right after the parent, at 6.
    EXPECT_EQ(batch->atlasIndexForChild(below, 0), 6u);
}

TEST_F(SpriteBatchNodeTest, BlendFollowsTheTexturesPremultipliedFlagOnlyDownwards) {
    EXPECT_EQ(batch->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA))
        << "raw pixels are not premultiplied";
    writePng("pm.png", 4, 4, [](int, int) { return ccColor4B{9, 9, 9, 255}; });
    CCSpriteBatchNode* premultiplied = CCSpriteBatchNode::create("pm.png", 4);
    // A PNG loaded through the texture cache is premultiplied, which gives GL_ONE.
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    premultiplied->setTexture(sheet);
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
    premultiplied->setTexture(CCSpriteBatchNode::create("pm.png", 1)->getTexture());
    // Switching back to a premultiplied texture keeps GL_SRC_ALPHA; the blend only changes from
    // premultiplied to straight.
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA)) << "kept";
}

TEST_F(SpriteBatchNodeTest, EmptyBatchDrawsNothingAndCallsNoGL) {
    GLCallRecorder gl;
    batch->draw();
    EXPECT_TRUE(gl.calls.empty()) << gl.calls.front();
}

TEST_F(SpriteBatchNodeTest, InvisibleSpriteCollapsesItsQuadAndItsChildrensButKeepsTheSlots) {
    CCSprite* parent = sprite(1);
    CCSprite* child = sprite(2);
    parent->addChild(child);
    batch->addChild(parent);
    parent->setPosition(CCPoint(10, 10));
    batch->visit();
    // Slot 1 holds the child, whose quad has a nonzero extent while visible.
    EXPECT_NE(batch->getTextureAtlas()->getQuads()[1].tr.vertices.x, 0.0f);
    parent->setVisible(false);
    batch->visit();
    ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // Hiding the parent collapses both its quad and its child's quad, but both slots remain in the
    // atlas.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(quads[i].tr.vertices.x, 0.0f) << i;
        EXPECT_EQ(quads[i].bl.vertices.y, 0.0f) << i;
    }
    EXPECT_TRUE(child->shouldBeHidden());
}

TEST_F(SpriteBatchNodeTest, WrongChildrenAndAFullBatchAreRefusedWithALogLine) {
    testing::internal::CaptureStdout();
    // Four refusals follow: a plain node, a sprite on another texture, a grandchild on another
    // texture, and a sprite added to a batch whose texture failed to load.
    batch->addChild(CCNode::create());
    CCTexture2D* other = makeTexture(4, 4, [](int, int) { return ccColor4B{1, 2, 3, 255}; });
    batch->addChild(CCSprite::createWithTexture(other));
    CCSprite* inBatch = sprite(1);
    batch->addChild(inBatch);
    inBatch->addChild(CCSprite::createWithTexture(other));
    CCSpriteBatchNode* noTexture = CCSpriteBatchNode::create("absent.png", 4);
    EXPECT_EQ(noTexture->getTextureAtlas(), nullptr);
    noTexture->addChild(sprite(2));
    noTexture->visit();  // draws nothing
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("only sprites can be children of a batch node"), std::string::npos) << log;
    EXPECT_NE(log.find("does not use the batch node's texture"), std::string::npos) << log;
    EXPECT_NE(log.find("only sprites of the batch's texture"), std::string::npos) << log;
    EXPECT_NE(log.find("has no texture; child refused"), std::string::npos) << log;
    // Only inBatch got in, with one quad and no children.
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(inBatch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(SpriteBatchNodeTest, ABatchBeyondTheSixteenBitIndexLimitRefusesTheExtraSprite) {
    // Starting one below the limit means the first growth would overshoot it and must be capped.
    CCSpriteBatchNode* big = CCSpriteBatchNode::createWithTexture(sheet, CCTextureAtlas::kMaxQuads - 1);
    for (unsigned int i = 0; i < CCTextureAtlas::kMaxQuads; ++i)
        big->addChild(sprite(1));
    EXPECT_EQ(big->getTextureAtlas()->getCapacity(), CCTextureAtlas::kMaxQuads)
        << "the last growth stops at the limit";
    testing::internal::CaptureStdout();
    CCSprite* extra = sprite(2);
    big->addChild(extra);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("the most 16-bit indices address"), std::string::npos) << log;
    // The refused sprite is left with no parent and no batch.
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(extra->getBatchNode(), nullptr);
    EXPECT_EQ(big->getTextureAtlas()->getTotalQuads(), CCTextureAtlas::kMaxQuads);
    GLCallRecorder gl;
    big->visit();
    // 16384 quads at 6 indices each is 98304 indices, drawn as GL_TRIANGLES (4) with
    // GL_UNSIGNED_SHORT (5123) indices.
    EXPECT_EQ(gl.count("glDrawElements(4, 98304, 5123, 0)"), 1) << "all 16384 quads in one call";
}

namespace {

// The same little scene under any parent: overlapping sprites with scales, rotations, flips, tints, opacity
// and children on both sides of their parent.
void buildScene(CCNode* root, CCTexture2D* sheet) {
    // Five sprites in all: three under root at z 0, 2 and 1, and two under tinted at z -1 and 1.
    auto make = [&](const CCRect& r) { return CCSprite::createWithTexture(sheet, r); };
    CCSprite* big = make(CCRect(0, 0, 64, 64));
    big->setPosition(CCPoint(32, 32));
    big->setScale(0.75f);
    root->addChild(big, 0);

    CCSprite* turned = make(CCRect(0, 0, 32, 32));
    turned->setPosition(CCPoint(20, 40));
    turned->setRotation(180);
    turned->setFlipX(true);
    root->addChild(turned, 2);

    CCSprite* tinted = make(CCRect(32, 32, 32, 32));
    tinted->setPosition(CCPoint(44, 20));
    tinted->setColor(ccc3(255, 128, 0));
    tinted->setOpacity(200);
    tinted->setScaleX(0.5f);
    root->addChild(tinted, 1);

    CCSprite* behind = make(CCRect(32, 0, 32, 32));
    behind->setPosition(CCPoint(8, 8));
    tinted->addChild(behind, -1);
    CCSprite* front = make(CCRect(0, 32, 16, 16));
    front->setPosition(CCPoint(24, 24));
    front->setFlipY(true);
    tinted->addChild(front, 1);
}

}  // namespace

TEST_F(SpriteBatchNodeTest, ASceneDrawsTheSamePixelsBatchedAndUnbatchedWithOneCallForTheBatch) {
    CCNode* plain = CCNode::create();
    buildScene(plain, sheet);
    GLCallRecorder gl;
    std::vector<unsigned char> unbatched = render(plain);
    // Unbatched, each of the five sprites issues its own draw.
    EXPECT_EQ(gl.count("glDrawArrays"), 5);
    saveFrame("scene_unbatched");

    gl.clear();
    buildScene(batch, sheet);
    std::vector<unsigned char> batched = render(batch);
    EXPECT_EQ(gl.count("glDrawArrays"), 0);
    EXPECT_EQ(gl.count("glDrawElements"), 1);
    saveFrame("scene_batched");
    // Under the batch, the same scene is one indexed draw and gives identical pixels.
    EXPECT_EQ(batched, unbatched);

    // Moving a sprite rewrites its quad only; the next frame still matches its unbatched twin.
    static_cast<CCNode*>(batch->getChildren()->objectAtIndex(1))->setPosition(CCPoint(40, 30));
    static_cast<CCNode*>(plain->getChildren()->objectAtIndex(1))->setPosition(CCPoint(40, 30));
    EXPECT_EQ(render(batch), render(plain));
}

TEST_F(SpriteBatchNodeTest, ASpriteThatOutlivesItsBatchDrawsAloneAgain) {
    // Built with new and init rather than create, so this release is the only reference and
    // destroys the batch.
    CCSpriteBatchNode* shortLived = new CCSpriteBatchNode();
    ASSERT_TRUE(shortLived->initWithTexture(sheet, 4));
    CCSprite* kept = sprite(1);
    kept->retain();
    shortLived->addChild(kept);
    ASSERT_EQ(kept->getBatchNode(), shortLived);
    shortLived->release();
    // Destroying the batch detaches the retained sprite from it, its atlas and its slot.
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    EXPECT_EQ(kept->getTextureAtlas(), nullptr);
    EXPECT_EQ(kept->getAtlasIndex(), kNoIndex);
    kept->release();
}
