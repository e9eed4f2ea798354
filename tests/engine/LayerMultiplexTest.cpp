/*
 * Tests CCLayerMultiplex, which keeps an indexed list of layers and shows at most one of them as
 * its child. The shown() helper reports that single child, or null. SetUp pushes a pool and makes
 * three layers with create, and TearDown purges the pools so each test's objects are freed. The
 * tests cover switching, giving up a layer, refused indexes, filling an empty multiplex with
 * addLayer, and building one from an array.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/CCLayerMultiplex.h"

using namespace tessera;

namespace {

class LayerMultiplexTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCPoolManager::sharedPoolManager()->push();
        a = CCLayer::create();
        b = CCLayer::create();
        c = CCLayer::create();
    }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // The one child the multiplex shows, or null.
    static CCNode* shown(CCLayerMultiplex* m) {
        CCArray* children = m->getChildren();
        // A missing child array and more than one child both count as nothing shown, so two layers
        // attached at once would also fail the checks.
        if (!children || children->count() != 1)
            return nullptr;
        return static_cast<CCNode*>(children->objectAtIndex(0));
    }

    CCLayer *a = nullptr, *b = nullptr, *c = nullptr;
};

}  // namespace

TEST_F(LayerMultiplexTest, SwitchesBetweenLayers) {
    CCLayerMultiplex* m = CCLayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(shown(m), a);
    m->switchTo(1);
    EXPECT_EQ(shown(m), b);
    // Switching detaches the previously shown layer rather than only hiding it.
    EXPECT_EQ(a->getParent(), nullptr);
    m->switchTo(0);
    EXPECT_EQ(shown(m), a);
}

TEST_F(LayerMultiplexTest, SwitchToAndReleaseMeGivesUpTheShownLayer) {
    CCLayerMultiplex* m = CCLayerMultiplex::create(a, b, c, nullptr);
    m->switchTo(1);
    // The extra retain keeps b alive after the multiplex gives it up, so its count can still be
    // compared.
    b->retain();
    const unsigned int before = b->retainCount();
    m->switchToAndReleaseMe(0);
    EXPECT_EQ(shown(m), a);
    EXPECT_EQ(b->retainCount(), before - 2);  // neither a child nor held in the list any more
    b->release();
    // Other positions keep their numbers; the emptied one cannot be shown again.
    m->switchTo(2);
    EXPECT_EQ(shown(m), c);
    // Position 1 was emptied, so the switch is refused and c stays shown; giving up that empty
    // position is refused as well.
    m->switchTo(1);
    EXPECT_EQ(shown(m), c);
    m->switchToAndReleaseMe(1);
    EXPECT_EQ(shown(m), c);
}

TEST_F(LayerMultiplexTest, BadIndexesAreRefused) {
    CCLayerMultiplex* m = CCLayerMultiplex::createWithLayer(a);
    ASSERT_NE(m, nullptr);
    // Every one of these indexes is past the single-layer list, including the largest unsigned
    // value, so both calls are refused and a stays shown.
    for (unsigned int n : {1u, 2u, 100u, 0xffffffffu}) {
        m->switchTo(n);
        m->switchToAndReleaseMe(n);
        EXPECT_EQ(shown(m), a) << n;
    }
    // Releasing the shown layer and showing it at once is refused too.
    m->switchToAndReleaseMe(0);
    EXPECT_EQ(shown(m), a);

    // Standard output is captured to check that the refusal message names both the index and the
    // layer count.
    testing::internal::CaptureStdout();
    m->switchTo(7);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("CCLayerMultiplex::switchTo: index 7 out of range (1 layers)"), std::string::npos)
        << log;
}

TEST_F(LayerMultiplexTest, EmptyMultiplexFillsThroughAddLayer) {
    CCLayerMultiplex* m = CCLayerMultiplex::create();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(shown(m), nullptr);
    m->switchTo(0);
    m->switchToAndReleaseMe(0);
    EXPECT_EQ(shown(m), nullptr);
    // The null argument takes no position, because b is reached at index 1 after a at index 0.
    m->addLayer(nullptr);
    m->addLayer(a);
    m->addLayer(b);
    EXPECT_EQ(shown(m), nullptr);  // added, not shown
    m->switchTo(1);
    EXPECT_EQ(shown(m), b);
}

TEST_F(LayerMultiplexTest, ArraysMustHoldLayers) {
    CCArray* layers = CCArray::create(a, b, nullptr);
    CCLayerMultiplex* m = CCLayerMultiplex::createWithArray(layers);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(shown(m), a);
    m->switchTo(1);
    EXPECT_EQ(shown(m), b);

    // A null array, an empty array and an array holding a non-layer all give null. create(nullptr)
    // also gives null, unlike the argument-less create above, which returns an empty multiplex.
    EXPECT_EQ(CCLayerMultiplex::createWithArray(nullptr), nullptr);
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create()), nullptr);
    CCObject* notALayer = new CCObject();
    notALayer->autorelease();
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create(a, notALayer, nullptr)), nullptr);
    EXPECT_EQ(CCLayerMultiplex::create(nullptr), nullptr);
}
