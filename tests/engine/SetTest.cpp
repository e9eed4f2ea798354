/*
 * Tests the reference-counted set. It retains each member once on insertion and releases it on
 * removal. It ignores null with a log line, walks its members in ascending pointer order, and
 * shares its members with its copies. The fixture pushes an autorelease pool before each test and
 * purges the pool manager after it, so objects from obj() and newSet() live for the whole test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"

using namespace tessera;

namespace {

class SetTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // An autoreleased object starts at retain count 1, held for the pool, and the counts below are
    // measured from this baseline.
    static CCObject* obj() { return (new CCObject())->autorelease(); }
    static CCSet* newSet() { return static_cast<CCSet*>((new CCSet())->autorelease()); }
};

// Removes itself from a set when destroyed, as a touch owned by its set might.
class SelfRemoving : public CCObject {
public:
    explicit SelfRemoving(CCSet* set) : m_set(set) {}
    // Records how many members the set still has when this object dies, so a test can see whether
    // it was taken out before its last release.
    ~SelfRemoving() override { seen = m_set->count(); }
    CCSet* m_set;
    static int seen;
};
int SelfRemoving::seen = -1;

}  // namespace

TEST_F(SetTest, HoldsOneReferencePerMember) {
    CCSet* s = newSet();
    CCObject* a = obj();
    s->addObject(a);
    s->addObject(a);
    EXPECT_EQ(s->count(), 1);
    EXPECT_EQ(a->retainCount(), 2u);  // retained on insertion only

    s->removeObject(a);
    EXPECT_EQ(s->count(), 0);
    EXPECT_EQ(a->retainCount(), 1u);
    s->removeObject(a);  // not held: nothing is released
    EXPECT_EQ(a->retainCount(), 1u);
    s->removeObject(nullptr);
}

TEST_F(SetTest, NullIsNeverStored) {
    CCSet* s = newSet();
    testing::internal::CaptureStdout();
    s->addObject(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Tessera: CCSet::addObject: null object ignored\n");
    EXPECT_EQ(s->count(), 0);
    EXPECT_FALSE(s->containsObject(nullptr));
    EXPECT_EQ(s->anyObject(), nullptr);
}

TEST_F(SetTest, WalksInAddressOrder) {
    CCSet* s = newSet();
    std::vector<CCObject*> objs;
    for (int i = 0; i < 5; ++i)
        objs.push_back(obj());
    for (auto it = objs.rbegin(); it != objs.rend(); ++it)
        s->addObject(*it);
    std::vector<CCObject*> sorted = objs;
    // The expected walk is the pointers sorted ascending, whatever the insertion order.
    std::sort(sorted.begin(), sorted.end(), std::less<CCObject*>());

    std::vector<CCObject*> walked;
    for (CCSetIterator it = s->begin(); it != s->end(); ++it)
        walked.push_back(*it);
    EXPECT_EQ(walked, sorted);
    EXPECT_EQ(s->anyObject(), sorted.front());
    for (CCObject* o : objs)
        EXPECT_TRUE(s->containsObject(o));
    EXPECT_FALSE(s->containsObject(obj()));
}

TEST_F(SetTest, RemoveAllThenDestroyReleasesNothingMore) {
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    // Made with new rather than autoreleased, so release destroys the set inside the test and the
    // counts after it can be checked.
    CCSet* s = new CCSet();
    s->addObject(a);
    s->addObject(b);
    s->removeAllObjects();
    EXPECT_EQ(s->count(), 0);
    EXPECT_EQ(s->anyObject(), nullptr);
    EXPECT_EQ(a->retainCount(), 1u);
    s->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}

TEST_F(SetTest, CopiesShareMembersAndReleaseOnlyTheirOwnReferences) {
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    CCSet* s = new CCSet();
    s->addObject(a);
    s->addObject(b);

    CCSet* c = s->copy();
    CCSet* m = s->mutableCopy();
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(c->count(), 2);
    EXPECT_TRUE(m->containsObject(a));
    // One reference from the test, one from s and one each from the two copies: 4.
    EXPECT_EQ(a->retainCount(), 4u);
    c->release();
    m->release();
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(b->retainCount(), 2u);
    EXPECT_EQ(s->count(), 2);

    // Copy construction retains each member once more, so 2 + 1 = 3.
    CCSet onStack(*s);
    EXPECT_EQ(onStack.count(), 2);
    EXPECT_EQ(a->retainCount(), 3u);
    // Emptying it now means its destructor at scope end has nothing to release after a and b are
    // freed below.
    onStack.removeAllObjects();

    s->release();
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
    b->release();
}

TEST_F(SetTest, MemberDestroyedDuringRemoveAllSeesAnEmptySet) {
    CCSet* s = new CCSet();
    SelfRemoving* r = new SelfRemoving(s);
    s->addObject(r);
    // From here the set holds the only reference, so removeAllObjects destroys r.
    r->release();
    s->removeAllObjects();
    // 0 means r had already been taken out of the set when its last release ran.
    EXPECT_EQ(SelfRemoving::seen, 0);
    s->release();
}
