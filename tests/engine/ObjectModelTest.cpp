#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCObject.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

namespace {

// Counts destructions so tests can see exactly when the pool lets an object go.
struct Tracked : CCObject {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

}  // namespace

TEST(ObjectModel, NewObjectHasCountOneAndNextIdIsOneHigher) {
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(a->isSingleReference());
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    EXPECT_EQ(a->m_nLuaID, 0);
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_TRUE(a->isEqual(a));
    a->release();
    b->release();
}

TEST(ObjectModel, AutoreleaseThenDrainDestroysUnretainedObject) {
    int deaths = 0;
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    Tracked* kept = new Tracked(&deaths);
    Tracked* dropped = new Tracked(&deaths);
    kept->autorelease();
    kept->retain();
    dropped->autorelease();
    EXPECT_EQ(dropped->retainCount(), 1u);
    pm->pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
    CCPoolManager::purgePoolManager();
}

TEST(ObjectModel, ObjectAutoreleasedTwiceIsReleasedTwiceAtDrain) {
    int deaths = 0;
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    Tracked* t = new Tracked(&deaths);
    t->retain();  // count 2
    t->autorelease();
    t->autorelease();
    EXPECT_EQ(t->retainCount(), 2u);
    pm->pop();
    EXPECT_EQ(deaths, 1);
    CCPoolManager::purgePoolManager();
}

TEST(ObjectModel, PopWithOnePoolKeepsItAndWithTwoDropsTheTop) {
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    CCAutoreleasePool* bottom = pm->getCurReleasePool();
    pm->pop();
    EXPECT_EQ(pm->getCurReleasePool(), bottom);
    EXPECT_EQ(pm->poolCount(), 1u);
    pm->push();
    EXPECT_NE(pm->getCurReleasePool(), bottom);
    EXPECT_EQ(pm->poolCount(), 2u);
    pm->pop();
    EXPECT_EQ(pm->getCurReleasePool(), bottom);
    EXPECT_EQ(pm->poolCount(), 1u);
    CCPoolManager::purgePoolManager();
}

// An object autoreleased before the director pushes its pool sits in a pool that addObject pushed;
// the director's pool is dropped by the first frame's pop and the early object dies at the second.
TEST(ObjectModel, EarlyAutoreleaseLandsInFirstPoolAndDiesAtSecondFrame) {
    int deaths = 0;
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    (new Tracked(&deaths))->autorelease();
    EXPECT_EQ(pm->poolCount(), 1u);
    pm->push();  // director init
    pm->pop();   // first frame
    EXPECT_EQ(deaths, 0);
    pm->pop();   // second frame
    EXPECT_EQ(deaths, 1);
    CCPoolManager::purgePoolManager();
}

TEST(ObjectModel, PoolRemoveObjectTakesEveryEntryOutWithoutReleasing) {
    int deaths = 0;
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    Tracked* t = new Tracked(&deaths);
    t->retain();
    t->retain();  // count 3
    t->autorelease();
    t->autorelease();
    EXPECT_EQ(t->retainCount(), 3u);
    pm->removeObject(t);  // the pool's two entries go without a release
    EXPECT_EQ(t->retainCount(), 3u);
    pm->pop();  // nothing left in the pool for t
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->retainCount(), 3u);
    t->release();
    t->release();
    t->release();
    EXPECT_EQ(deaths, 1);
    CCPoolManager::purgePoolManager();
}

TEST(ObjectModel, DestructionReportsScriptSeenObjectsToTheEngine) {
    auto* engine = test::RecordingScriptEngine::install(kScriptTypeLua);
    CCObject* unseen = new CCObject();
    CCObject* seen = new CCObject();
    seen->m_nLuaID = static_cast<int>(seen->m_uID);
    unseen->release();
    seen->release();
    ASSERT_EQ(engine->removedObjects.size(), 1u);
    EXPECT_EQ(engine->removedObjects[0], seen);
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}

TEST(ObjectModel, EngineOfTypeTwoHearsEveryDestruction) {
    auto* engine = test::RecordingScriptEngine::install(kScriptTypeOther);
    CCObject* unseen = new CCObject();
    unseen->release();
    EXPECT_EQ(engine->removedObjects.size(), 1u);
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}
