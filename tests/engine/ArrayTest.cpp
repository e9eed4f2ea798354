/*
 * Tests CCArray and the raw ccCArray underneath it. The CCArray tests cover lookups that miss,
 * retain counts per slot, capacity growth and shrinking, reordering, reversal, removing in bulk,
 * comparison, appending an array to itself, and reinitialising. Each test pushes its own
 * autorelease pool and purges the pool manager at teardown, so every object made by obj() is
 * drained then.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"

using namespace tessera;

namespace {

// A pool per test so created objects are drained at the end.
class ArrayTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // The pool adds no count: the object starts at a retain count of 1, and each array slot adds
    // one.
    static CCObject* obj() { return (new CCObject())->autorelease(); }
    static std::vector<CCObject*> items(CCArray* a) {
        std::vector<CCObject*> v;
        for (unsigned i = 0; i < a->count(); ++i)
            v.push_back(a->objectAtIndex(i));
        return v;
    }
};

}  // namespace

TEST_F(ArrayTest, AbsentObjectsAndEmptyArrays) {
    CCArray* a = CCArray::create();
    CCObject* x = obj();
    // A miss gives the all-ones unsigned index.
    EXPECT_EQ(a->indexOfObject(x), 0xFFFFFFFFu);
    EXPECT_FALSE(a->containsObject(x));
    EXPECT_EQ(a->lastObject(), nullptr);
    EXPECT_EQ(a->randomObject(), nullptr);
    EXPECT_EQ(CCArray::create(nullptr), nullptr);
    // A requested capacity of 0 is raised to 1.
    EXPECT_EQ(CCArray::createWithCapacity(0)->capacity(), 1u);
    EXPECT_EQ(a->objectAtIndex(3), nullptr);  // checked, logged
    a->removeObjectAtIndex(3);                // checked, logged
    // Removing the last object of an empty array leaves it empty.
    a->removeLastObject();
    EXPECT_EQ(a->count(), 0u);
}

TEST_F(ArrayTest, RetainsPerSlotAndRemovesFirstOccurrence) {
    CCArray* a = CCArray::create();
    CCObject* x = obj();
    a->addObject(x);
    a->addObject(x);
    // 1 from the creation plus 1 for each of the two slots.
    EXPECT_EQ(x->retainCount(), 3u);
    // Only the first of the two occurrences goes, and its retain is released.
    a->removeObject(x);
    EXPECT_EQ(x->retainCount(), 2u);
    EXPECT_EQ(a->count(), 1u);
    a->removeObject(x, false);  // the pool's way: no release
    EXPECT_EQ(x->retainCount(), 2u);
    // Balances the retain the array kept when it removed the object without releasing it, so that
    // draining the pool frees it.
    x->release();
}

TEST_F(ArrayTest, CapacityDoublesAndShrinks) {
    CCArray* a = CCArray::createWithCapacity(2);
    for (int i = 0; i < 5; ++i)
        a->addObject(obj());
    // Starting at 2, five adds grow the capacity 2 -> 4 -> 8.
    EXPECT_EQ(a->capacity(), 8u);
    a->reduceMemoryFootprint();
    // Shrinks to the count, but an empty array keeps one slot, as the check below shows.
    EXPECT_EQ(a->capacity(), 5u);
    CCArray* e = CCArray::createWithCapacity(8);
    e->reduceMemoryFootprint();
    EXPECT_EQ(e->capacity(), 1u);
}

TEST_F(ArrayTest, OrderChangingOperations) {
    CCObject *a = obj(), *b = obj(), *c = obj(), *d = obj();
    CCArray* arr = CCArray::create(a, b, c, d, nullptr);
    // The last object moves into the gap, so the order is a, d, c.
    arr->fastRemoveObjectAtIndex(1);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{a, d, c}));
    arr->removeObjectAtIndex(0);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{d, c}));
    arr->insertObject(a, 1);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{d, a, c}));
    // Swaps the positions of the two objects and keeps the rest.
    arr->exchangeObject(d, c);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{c, a, d}));
    arr->exchangeObject(d, b);  // b absent: nothing
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{c, a, d}));
    arr->replaceObjectAtIndex(1, b);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{c, b, d}));
    // a lost its retains through the removal at index 0 and the replacement, leaving only its
    // creation count.
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(ArrayTest, ReverseOddEvenAndSingle) {
    struct Case {
        int n;
    };
    // An odd count, an even count, and a single element test the middle and the edges of the swap.
    for (int n : {1, 3, 4}) {
        std::vector<CCObject*> v;
        CCArray* arr = CCArray::create();
        for (int i = 0; i < n; ++i) {
            v.push_back(obj());
            arr->addObject(v.back());
        }
        arr->reverseObjects();
        EXPECT_EQ(items(arr), std::vector<CCObject*>(v.rbegin(), v.rend())) << "n=" << n;
    }
}

TEST_F(ArrayTest, RemoveObjectsInArrayRemovesOneOccurrencePerItem) {
    CCObject *a = obj(), *b = obj();
    CCArray* arr = CCArray::create(a, a, b, a, nullptr);
    // Each item removes only its first occurrence: one a and the b, leaving two a.
    arr->removeObjectsInArray(CCArray::create(a, b, nullptr));
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{a, a}));
}

TEST_F(ArrayTest, IsEqualToArrayComparesOverThisCountOnly) {
    CCObject *a = obj(), *b = obj();
    CCArray* shortArr = CCArray::create(a, nullptr);
    CCArray* longArr = CCArray::create(a, b, nullptr);
    // Only indices below the receiver's own count are compared, so a shorter prefix counts as
    // equal and the reverse does not.
    EXPECT_TRUE(shortArr->isEqualToArray(longArr));
    EXPECT_FALSE(longArr->isEqualToArray(shortArr));
}

TEST_F(ArrayTest, AppendingAnArrayToItselfDoublesIt) {
    CCObject *a = obj(), *b = obj();
    CCArray* arr = CCArray::create(a, b, nullptr);
    // The source's count is taken before appending, so the array doubles once instead of growing
    // forever.
    arr->addObjectsFromArray(arr);
    EXPECT_EQ(items(arr), (std::vector<CCObject*>{a, b, a, b}));
}

TEST_F(ArrayTest, ReinitialisingEmptiesAndReleases) {
    CCObject* a = obj();
    CCArray* arr = CCArray::create(a, nullptr);
    EXPECT_EQ(a->retainCount(), 2u);
    // init drops every element and releases each one's slot retain.
    arr->init();
    EXPECT_EQ(arr->count(), 0u);
    EXPECT_EQ(a->retainCount(), 1u);
}

// The raw array grows once it is full, doubling its capacity: 1 becomes 2 after one value, and 4
// becomes 8 after four.
TEST(CArray, GrowthKeepsOneFreeSlot) {
    ccCArray* one = ccCArrayNew(1);
    int x = 0;
    ccCArrayAppendValue(one, &x);
    EXPECT_EQ(one->capacity, 2u);
    ccCArrayFree(one);

    ccCArray* four = ccCArrayNew(4);
    int v[4] = {};
    for (int& i : v)
        ccCArrayAppendValue(four, &i);
    EXPECT_EQ(four->capacity, 8u);
    // Inserting at 0 shifts the rest up by one.
    ccCArrayInsertValueAtIndex(four, &x, 0);
    EXPECT_EQ(four->items[0], &x);
    EXPECT_EQ(four->items[1], &v[0]);
    // Removal closes the gap: the count goes from 5 to 4, and v[1] moves to index 1.
    ccCArrayRemoveValue(four, &v[0]);
    EXPECT_EQ(four->count, 4u);
    EXPECT_EQ(four->items[1], &v[1]);
    EXPECT_TRUE(ccCArrayContainsValue(four, &v[3]));
    ccCArrayFree(four);
}
