/*
 * Tests a dictionary that maps either text keys or integer keys to reference-counted objects. Each
 * test runs inside its own autorelease pool, so objects made with obj() or create() start with one
 * pending reference and are released when the test ends. The checks cover several behaviours:
 * insertion order as seen through allKeys and CCDICT_FOREACH, the exact retain counts after
 * setting, replacing and removing, the log lines printed when a call is refused, copying, and
 * teardown. The first key a dictionary accepts fixes its key kind, and that kind survives later
 * removals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"

using namespace tessera;

namespace {

// A pool per test so created objects are drained at the end.
class DictionaryTest : public ::testing::Test {
protected:
    // SetUp pushes a fresh pool so every autorelease during the test lands in it. TearDown purges
    // the manager, so those objects are released at the end of the test.
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // The only reference is the pending autorelease, so retainCount starts at 1. Each entry a
    // dictionary holds for the object adds one.
    static CCObject* obj() { return (new CCObject())->autorelease(); }

    // Casting to CCString assumes the dictionary has text keys. The null check covers an empty
    // dictionary, for which allKeys returns null.
    static std::vector<std::string> textKeys(CCDictionary* d) {
        std::vector<std::string> keys;
        CCArray* a = d->allKeys();
        for (unsigned i = 0; a && i < a->count(); ++i)
            keys.push_back(static_cast<CCString*>(a->objectAtIndex(i))->text);
        return keys;
    }
    // The integer counterpart of textKeys: it reads each key through CCInteger::getValue, in
    // allKeys order.
    static std::vector<int> intKeys(CCDictionary* d) {
        std::vector<int> keys;
        CCArray* a = d->allKeys();
        for (unsigned i = 0; a && i < a->count(); ++i)
            keys.push_back(static_cast<CCInteger*>(a->objectAtIndex(i))->getValue());
        return keys;
    }
    // Collects values in CCDICT_FOREACH order. The tests compare this against insertion order, not
    // key or hash order.
    static std::vector<CCObject*> walk(CCDictionary* d) {
        std::vector<CCObject*> v;
        CCDictElement* el = nullptr;
        CCDICT_FOREACH(d, el) v.push_back(el->getObject());
        return v;
    }
};

}  // namespace

// On an empty dictionary, lookups, allKeys and allKeysForObject all return null. valueForKey
// returns a non-null string of length 0 rather than null.
TEST_F(DictionaryTest, NewDictionaryIsEmptyEverywhere) {
    CCDictionary* d = CCDictionary::create();
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(d->keyType, kCCDictKeyNone);
    EXPECT_EQ(d->objectForKey("a"), nullptr);
    EXPECT_EQ(d->objectForKey(intptr_t(1)), nullptr);
    EXPECT_EQ(d->allKeys(), nullptr);
    EXPECT_EQ(d->allKeysForObject(obj()), nullptr);
    // Removals on an empty dictionary are no-ops and must not fix a key kind, as the check on
    // keyType that follows shows.
    d->removeObjectForKey("a");
    d->removeObjectForKey(intptr_t(1));
    EXPECT_EQ(d->keyType, kCCDictKeyNone);
    ASSERT_NE(d->valueForKey("a"), nullptr);
    EXPECT_EQ(d->valueForKey("a")->length(), 0u);
    EXPECT_EQ(d->elements, nullptr);
}

// Key names run from key199 down to key0, so insertion order and name order disagree. The expected
// front "key199" and back "key0" can only come from insertion order.
TEST_F(DictionaryTest, TextKeysKeepInsertionOrderAndRetainOnce) {
    CCDictionary* d = CCDictionary::create();
    std::vector<CCObject*> objs;
    // Enough entries to make the hash table grow past its first 32 buckets.
    for (int i = 0; i < 200; ++i) {
        objs.push_back(obj());
        d->setObject(objs.back(), "key" + std::to_string(199 - i));
    }
    EXPECT_EQ(d->keyType, kCCDictKeyText);
    EXPECT_EQ(d->count(), 200u);
    EXPECT_EQ(walk(d), objs);
    std::vector<std::string> keys = textKeys(d);
    ASSERT_EQ(keys.size(), 200u);
    EXPECT_EQ(keys.front(), "key199");
    EXPECT_EQ(keys.back(), "key0");
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(d->objectForKey("key" + std::to_string(199 - i)), objs[i]);
        // 2 is the pending autorelease plus one retain by the dictionary, so growing the table did
        // not retain any object again.
        EXPECT_EQ(objs[i]->retainCount(), 2u);
    }
    EXPECT_EQ(d->objectForKey("key200"), nullptr);
    EXPECT_EQ(d->objectForKey(""), nullptr);

    // objs[5] is now under both "key194" and "", and each entry holds its own retain: 1 + 1 + 1 =
    // 3.
    d->setObject(objs[5], "");  // the empty text is a key like any other
    EXPECT_EQ(d->objectForKey(""), objs[5]);
    EXPECT_EQ(objs[5]->retainCount(), 3u);
}

TEST_F(DictionaryTest, ReplacingAnObject) {
    CCDictionary* d = CCDictionary::create();
    CCObject* a = obj();
    CCObject* b = obj();
    CCObject* c = obj();
    d->setObject(a, "a");
    d->setObject(b, "b");
    d->setObject(c, "c");

    // The same object again: nothing changes.
    d->setObject(a, "a");
    // Setting the same object under its own key neither retains again nor moves the key to the
    // end.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"a", "b", "c"}));

    // Another object: the old one is released once and the key moves to the end.
    d->setObject(c, "a");
    // c replaced a under "a": a drops back to its autorelease reference, c is held by the "c" and
    // "a" entries plus autorelease (3), and "a" is appended after "c".
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 3u);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(d->objectForKey("a"), c);
    EXPECT_EQ(d->count(), 3u);
}

TEST_F(DictionaryTest, ReplacedObjectSurvivesUntilTheNewEntryIsIn) {
    // The dictionary holds the only reference to the old object, which owns the new one.
    CCDictionary* d = CCDictionary::create();
    // After the two releases below, owner holds the only reference to inner, and the dictionary
    // holds the only reference to owner.
    CCArray* owner = new CCArray();
    CCObject* inner = new CCObject();
    owner->addObject(inner);
    inner->release();
    d->setObject(owner, "k");
    owner->release();
    // Replacing owner frees it, and with it owner's hold on inner. inner survives with count 1
    // only because the new entry retained it before the old value was released.
    d->setObject(inner, "k");
    EXPECT_EQ(d->objectForKey("k"), inner);
    EXPECT_EQ(inner->retainCount(), 1u);
}

// Both keys are 300 characters long and differ only at index 43 ('p' against 'q'). Keeping only
// the trailing 256 characters would merge them, so a count of 2 shows the whole key is compared.
TEST_F(DictionaryTest, LongTextKeysAreStoredWhole) {
    CCDictionary* d = CCDictionary::create();
    std::string prefix(44, 'p');
    std::string tail(256, 't');
    CCObject* a = obj();
    CCObject* b = obj();
    d->setObject(a, prefix + tail);
    EXPECT_EQ(d->objectForKey(prefix + tail), a);
    EXPECT_EQ(d->objectForKey(tail), nullptr);
    d->setObject(b, std::string(43, 'p') + "q" + tail);  // differs only before the last 256 characters
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(d->objectForKey(prefix + tail), a);
    EXPECT_EQ(textKeys(d).front(), prefix + tail);
    EXPECT_EQ(std::string(d->elements->getKeyText()), prefix + tail);

    // Keys are byte strings: a zero byte does not end them.
    CCDictionary* z = CCDictionary::create();
    // Three bytes with a zero in the middle. If keys were cut at the first zero byte, this key
    // would collide with "a" below and the count would be 1.
    z->setObject(a, std::string("a\0b", 3));
    z->setObject(b, "a");
    EXPECT_EQ(z->count(), 2u);
    EXPECT_EQ(z->objectForKey(std::string("a\0b", 3)), a);
    EXPECT_EQ(textKeys(z), (std::vector<std::string>{std::string("a\0b", 3), "a"}));
}

// Integer keys include negative values and zero. Zero is an ordinary key, not an "absent" marker.
TEST_F(DictionaryTest, IntegerKeys) {
    CCDictionary* d = CCDictionary::create();
    CCObject* a = obj();
    CCObject* b = obj();
    CCObject* c = obj();
    d->setObject(a, intptr_t(7));
    d->setObject(b, intptr_t(-3));
    d->setObject(c, intptr_t(0));
    EXPECT_EQ(d->keyType, kCCDictKeyInteger);
    EXPECT_EQ(intKeys(d), (std::vector<int>{7, -3, 0}));
    EXPECT_EQ(d->objectForKey(intptr_t(-3)), b);
    EXPECT_EQ(d->objectForKey(intptr_t(0)), c);
    EXPECT_EQ(d->objectForKey(intptr_t(8)), nullptr);
    // An element with an integer key reports empty text from getKeyText and the key itself from
    // getKeyInteger.
    EXPECT_EQ(std::string(d->elements->getKeyText()), "");
    EXPECT_EQ(d->elements->getKeyInteger(), 7);

    // Key 7 now holds c, so it moves to the end (-3, 0, 7). a is released back to 1, and c is held
    // under 0 and 7 plus autorelease (3).
    d->setObject(c, intptr_t(7));
    EXPECT_EQ(intKeys(d), (std::vector<int>{-3, 0, 7}));
    EXPECT_EQ(a->retainCount(), 1u);

    // Dropping key 0 releases one of c's two entries: 3 → 2.
    d->removeObjectForKey(intptr_t(0));
    EXPECT_EQ(intKeys(d), (std::vector<int>{-3, 7}));
    EXPECT_EQ(c->retainCount(), 2u);
}

// A dictionary with text keys refuses integer keys for set, get and remove. Each refusal prints
// exactly one line to stdout and leaves the contents untouched.
TEST_F(DictionaryTest, MixingKeyKindsIsRefusedWithALogLine) {
    CCDictionary* d = CCDictionary::create();
    CCObject* a = obj();
    d->setObject(a, "1");

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* logLine;
    };
    // Each case runs under its own stdout capture, so the captured text must equal that case's
    // single log line.
    const Case cases[] = {
        {"set", [&] { d->setObject(obj(), intptr_t(1)); },
         "Tessera: CCDictionary::setObject: integer key refused by a dictionary with text keys\n"},
        {"get", [&] { EXPECT_EQ(d->objectForKey(intptr_t(1)), nullptr); },
         "Tessera: CCDictionary::objectForKey: integer key refused by a dictionary with text keys\n"},
        {"remove", [&] { d->removeObjectForKey(intptr_t(1)); },
         "Tessera: CCDictionary::removeObjectForKey: integer key refused by a dictionary with text keys\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logLine) << c.what;
    }
    EXPECT_EQ(d->count(), 1u);
    EXPECT_EQ(d->objectForKey("1"), a);

    // The reverse direction: a dictionary whose first key was an integer.
    CCDictionary* n = CCDictionary::create();
    n->setObject(a, intptr_t(1));
    testing::internal::CaptureStdout();
    // valueForKey goes through objectForKey, so the refused lookup prints a second line. It then
    // returns the empty string, not null.
    n->setObject(obj(), "1");
    EXPECT_EQ(n->valueForKey("1")->length(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: CCDictionary::setObject: text key refused by a dictionary with integer keys\n"
              "Tessera: CCDictionary::objectForKey: text key refused by a dictionary with integer keys\n");
    EXPECT_EQ(n->count(), 1u);
    // a is held by its autorelease, d's "1" entry and n's key 1: 1 + 1 + 1 = 3. None of the
    // refused calls retained it.
    EXPECT_EQ(a->retainCount(), 3u);
}

// A null object is refused with a line naming the key: text keys are quoted and integer keys are
// bare. keyType stays None, so a refused first insertion does not fix the key kind.
TEST_F(DictionaryTest, NullObjectIsRefused) {
    CCDictionary* d = CCDictionary::create();
    testing::internal::CaptureStdout();
    d->setObject(nullptr, "k");
    d->setObject(nullptr, intptr_t(2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: CCDictionary::setObject: null object refused for key \"k\"\n"
              "Tessera: CCDictionary::setObject: null object refused for key 2\n");
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(d->keyType, kCCDictKeyNone);
}

// valueForKey returns the stored object only when it is a CCString. For a CCInteger or a missing
// key it returns an empty string, whose intValue is 0.
TEST_F(DictionaryTest, ValueForKeyGivesStringsOnly) {
    CCDictionary* d = CCDictionary::create();
    CCString* s = CCString::create("12");
    d->setObject(s, "s");
    d->setObject(CCInteger::create(5), "i");
    EXPECT_EQ(d->valueForKey("s"), s);
    const CCString* notString = d->valueForKey("i");
    ASSERT_NE(notString, nullptr);
    EXPECT_EQ(notString->length(), 0u);
    EXPECT_EQ(d->valueForKey("missing")->intValue(), 0);
}

// Keys come back in insertion order, as new CCString objects held only by the returned array. On a
// non-empty dictionary an unknown object yields an empty array, not the null returned by an empty
// dictionary.
TEST_F(DictionaryTest, AllKeysForObject) {
    CCDictionary* d = CCDictionary::create();
    CCObject* a = obj();
    CCObject* b = obj();
    d->setObject(a, "x");
    d->setObject(b, "y");
    d->setObject(a, "z");
    CCArray* keys = d->allKeysForObject(a);
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_EQ(static_cast<CCString*>(keys->objectAtIndex(0))->text, "x");
    EXPECT_EQ(static_cast<CCString*>(keys->objectAtIndex(1))->text, "z");
    EXPECT_EQ(keys->objectAtIndex(0)->retainCount(), 1u);  // the array holds the only reference
    CCArray* none = d->allKeysForObject(obj());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0u);
}

// Removal releases the value, and a missing key is ignored. removeAllObjects leaves elements null
// but keeps the text key kind.
TEST_F(DictionaryTest, RemovalReleasesAndKeepsTheKeyType) {
    CCDictionary* d = CCDictionary::create();
    CCObject* a = obj();
    CCObject* b = obj();
    CCObject* c = obj();
    d->setObject(a, "a");
    d->setObject(b, "b");
    d->setObject(c, "c");
    d->removeObjectForKey("b");
    d->removeObjectForKey("missing");
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"a", "c"}));

    d->setObject(b, "b");
    // removeObjectsForKeys takes its keys as CCString objects in an array; the null argument ends
    // CCArray::create's list.
    d->removeObjectsForKeys(CCArray::create(CCString::create("a"), CCString::create("c"), nullptr));
    EXPECT_EQ(textKeys(d), (std::vector<std::string>{"b"}));
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 1u);

    d->setObject(a, "a");
    d->removeAllObjects();
    EXPECT_EQ(d->count(), 0u);
    EXPECT_EQ(d->elements, nullptr);
    EXPECT_EQ(d->keyType, kCCDictKeyText);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
}

// Values 0 to 5 are stored under keys 0 to 5, and the walk removes the even ones while standing on
// them. The walk must still reach every odd entry, leaving 1, 3 and 5.
TEST_F(DictionaryTest, WalkMayRemoveTheEntryItStandsOn) {
    CCDictionary* d = CCDictionary::create();
    for (int i = 0; i < 6; ++i)
        d->setObject(CCInteger::create(i), intptr_t(i));
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(d, el) {
        if (static_cast<CCInteger*>(el->getObject())->getValue() % 2 == 0)
            d->removeObjectForElement(el);
    }
    EXPECT_EQ(intKeys(d), (std::vector<int>{1, 3, 5}));

    CCDictionary* none = nullptr;
    int visits = 0;
    // On a null dictionary pointer the loop body runs zero times.
    CCDICT_FOREACH(none, el)++ visits;
    EXPECT_EQ(visits, 0);
}

// An element belonging to another dictionary is refused with a log line and neither dictionary
// changes. A null element is ignored as well.
TEST_F(DictionaryTest, ElementOfAnotherDictionaryIsNotUnlinked) {
    CCDictionary* d = CCDictionary::create();
    CCDictionary* e = CCDictionary::create();
    CCObject* a = obj();
    d->setObject(a, "k");
    e->setObject(a, "k");
    testing::internal::CaptureStdout();
    d->removeObjectForElement(e->elements);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: CCDictionary::removeObjectForElement: entry of another dictionary ignored\n");
    EXPECT_EQ(d->count(), 1u);
    EXPECT_EQ(e->count(), 1u);
    d->removeObjectForElement(nullptr);
    EXPECT_EQ(d->count(), 1u);
}

// copy returns a dictionary owned by the caller (retainCount 1, released by hand below). It has
// the same key kind and order, and each value is a separate copy that is equal to the original and
// held only by the new dictionary.
TEST_F(DictionaryTest, CopyCopiesEachObjectUnderTheSameKeys) {
    CCDictionary* d = CCDictionary::create();
    CCString* s = CCString::create("one");
    d->setObject(s, "b");
    d->setObject(CCString::create("two"), "a");

    CCDictionary* c = static_cast<CCDictionary*>(d->copy());
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(c->keyType, kCCDictKeyText);
    EXPECT_EQ(textKeys(c), (std::vector<std::string>{"b", "a"}));
    CCObject* copied = c->objectForKey("b");
    EXPECT_NE(copied, s);
    EXPECT_TRUE(s->isEqual(copied));
    EXPECT_EQ(copied->retainCount(), 1u);  // the copy holds the only reference
    c->release();

    CCDictionary* n = CCDictionary::create();
    n->setObject(CCString::create("x"), intptr_t(4));
    // createWithDictionary copies the same way, here keeping the integer key kind.
    CCDictionary* nc = CCDictionary::createWithDictionary(n);
    EXPECT_EQ(nc->keyType, kCCDictKeyInteger);
    EXPECT_EQ(static_cast<CCString*>(nc->objectForKey(intptr_t(4)))->text, "x");

    CCDictionary* empty = static_cast<CCDictionary*>(CCDictionary::create()->copy());
    EXPECT_EQ(empty->keyType, kCCDictKeyNone);
    EXPECT_EQ(empty->count(), 0u);
    empty->release();
    // Copying an empty dictionary keeps kind None, and createWithDictionary(nullptr) returns null.
    EXPECT_EQ(CCDictionary::createWithDictionary(nullptr), nullptr);
}

// A plain CCObject cannot be copied. Its entry is left out with one log line naming the key, while
// the copyable entry is kept.
TEST_F(DictionaryTest, CopyLeavesOutObjectsThatCannotBeCopied) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(obj(), "plain");
    d->setObject(CCString::create("s"), "text");
    testing::internal::CaptureStdout();
    CCDictionary* c = CCDictionary::createWithDictionary(d);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Tessera: CCDictionary::copy: object under key \"plain\" cannot be copied; left out\n");
    EXPECT_EQ(textKeys(c), (std::vector<std::string>{"text"}));
}

// These objects are created without autorelease, so counts are exact: each is 1 when created, 2
// inside the dictionary, and back to 1 once the dictionary's last release destroys it.
TEST_F(DictionaryTest, DestructionReleasesEveryObject) {
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    CCDictionary* d = new CCDictionary();
    d->setObject(a, "a");
    d->setObject(b, "b");
    d->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}
