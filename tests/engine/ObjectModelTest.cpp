/*
 * Tests the reference-counted object model: starting counts and ids, autorelease pools and the
 * manager's pool stack, notices of destruction to the script engine depending on its type, strong
 * and weak holders, and the create helper. Tracked adds one to a counter owned by the test when it
 * is destroyed, so each test can see the exact step at which an object dies.
 */
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRefPtr.h"
#include "tests/support/RecordingScriptEngine.h"

using namespace tessera;

namespace {

// Counts destructions so tests can see exactly when the pool lets an object go.
struct Tracked : CCObject {
    // deaths must outlive the object, since the destructor writes through it.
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
    // Two objects made one after the other get consecutive ids, and the Lua id starts at 0.
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    EXPECT_EQ(a->m_nLuaID, 0);
    // isEqual compares identity here: a distinct object is never equal.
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
    // kept is at count 2 after the retain, and the drain takes it back to 1. dropped goes from 1
    // to 0 and is the single death.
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
    // autorelease leaves the count alone but adds an entry to the pool each time, so the drain
    // releases twice: 2 → 0.
    EXPECT_EQ(t->retainCount(), 2u);
    pm->pop();
    EXPECT_EQ(deaths, 1);
    CCPoolManager::purgePoolManager();
}

TEST(ObjectModel, PopWithOnePoolKeepsItAndWithTwoDropsTheTop) {
    CCPoolManager* pm = CCPoolManager::sharedPoolManager();
    pm->push();
    CCAutoreleasePool* bottom = pm->getCurReleasePool();
    // With one pool, pop keeps it as the current pool. With two, it drops the top and the bottom
    // one is current again.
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
    // No pool was pushed, so the autorelease itself created the single pool.
    EXPECT_EQ(pm->poolCount(), 1u);
    pm->push();  // director init
    pm->pop();   // first frame
    // The first pop drops the director's empty pool, and the second, with one pool left, releases
    // the early object.
    EXPECT_EQ(deaths, 0);
    pm->pop();  // second frame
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
    // Both entries go, so t needs three explicit releases to reach 0.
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
    // Giving the object a Lua id marks it as seen by scripts: only that object is reported when
    // destroyed.
    seen->m_nLuaID = static_cast<int>(seen->m_uID);
    unseen->release();
    seen->release();
    ASSERT_EQ(engine->removedObjects.size(), 1u);
    EXPECT_EQ(engine->removedObjects[0], seen);
    // Clears the engine so later tests do not report to this recorder.
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}

TEST(ObjectModel, EngineOfTypeTwoHearsEveryDestruction) {
    // Unlike the Lua engine, this one is told of every destruction, even with no Lua id set.
    auto* engine = test::RecordingScriptEngine::install(kScriptTypeOther);
    CCObject* unseen = new CCObject();
    unseen->release();
    EXPECT_EQ(engine->removedObjects.size(), 1u);
    CCScriptEngineManager::sharedManager()->setScriptEngine(nullptr);
}

// The holder retains before it releases: assigning the value the old one alone keeps alive must not free it.
TEST(ObjectModel, HolderRetainsBeforeReleasingAndReleasesOnDestruction) {
    int deaths = 0;
    auto* inner = new Tracked(&deaths);
    {
        CCRefPtr<Tracked> holder(inner);
        inner->release();  // the holder's reference is the last one
        EXPECT_EQ(inner->retainCount(), 1u);
        // Assigning the held pointer to itself retains before it releases, so the count stays 1
        // and the object lives.
        holder = holder.get();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(inner->retainCount(), 1u);
        CCRefPtr<Tracked> copy = holder;
        EXPECT_EQ(inner->retainCount(), 2u);
        // copy still holds the object, which dies only when copy leaves the scope.
        holder = nullptr;
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectModel, WeakPointerReadsNullOnceItsObjectIsGone) {
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    CCWeakPtr<Tracked> weak(object);
    CCWeakPtr<Tracked> second;
    second = weak;
    EXPECT_EQ(weak.get(), object);
    EXPECT_EQ(object->retainCount(), 1u);  // weak pointers hold nothing
    object->release();
    EXPECT_EQ(deaths, 1);
    // Both the weak pointer and its copy read null once the object is destroyed.
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    weak = nullptr;
}

TEST(ObjectModel, WeakDelegateReadsNullOnceTheObjectBehindItIsGone) {
    struct Listener {
        virtual ~Listener() = default;
    };
    struct Watched : CCObject, Listener {};
    struct Plain : Listener {};

    auto* watched = new Watched;
    Listener* asListener = watched;
    // The object behind the interface pointer is an engine object, so the delegate follows it and
    // reads null after its destruction.
    CCWeakDelegate<Listener> weak(asListener);
    EXPECT_EQ(weak.get(), asListener);
    EXPECT_EQ(watched->retainCount(), 1u);
    watched->release();
    EXPECT_EQ(weak.get(), nullptr);

    Plain plain;
    // A non-engine object is not tracked: the delegate returns the raw pointer until it is
    // reassigned.
    weak = &plain;  // not an engine object: kept as given
    EXPECT_EQ(weak.get(), &plain);
    weak = nullptr;
    EXPECT_EQ(weak.get(), nullptr);
}

TEST(ObjectModel, CreateHelperReleasesWhatFailsItsInit) {
    CCPoolManager::sharedPoolManager()->push();
    // ccCreate runs the init function on a new object. true returns the object, and false makes
    // the helper release it and return null, which watch shows by reading null.
    CCObject* made = ccCreate<CCObject>([](CCObject*) { return true; });
    ASSERT_NE(made, nullptr);
    CCWeakPtr<CCObject> watch(made);
    CCObject* refused = ccCreate<CCObject>([&](CCObject* o) {
        watch = o;
        return false;
    });
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(watch.get(), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
}
