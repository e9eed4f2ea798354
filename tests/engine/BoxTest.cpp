/*
 * Tests the boxed value types and visitor dispatch. The boxes must hold their values exactly,
 * return null from copy, and compare by identity. Each value type's acceptVisitor must reach the
 * visitor overload for its own kind and pass the object itself. Each test runs inside its own
 * autorelease pool, which is purged at teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"

using namespace tessera;

namespace {

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }
};

// Records which visit each object's acceptVisitor reached, and with which object.
class RecordingVisitor : public CCDataVisitor {
public:
    // Each overload records the kind it was reached as and the object pointer, in call order.
    void visitObject(const CCObject* p) override { add("object", p); }
    void visit(const CCBool* p) override { add("bool", p); }
    void visit(const CCInteger* p) override { add("integer", p); }
    void visit(const CCFloat* p) override { add("float", p); }
    void visit(const CCDouble* p) override { add("double", p); }
    void visit(const CCString* p) override { add("string", p); }
    void visit(const CCArray* p) override { add("array", p); }
    void visit(const CCDictionary* p) override { add("dictionary", p); }
    void visit(const CCSet* p) override { add("set", p); }

    std::vector<std::string> kinds;
    std::vector<const CCObject*> objects;

private:
    void add(const char* kind, const CCObject* p) {
        kinds.push_back(kind);
        objects.push_back(p);
    }
};

}  // namespace

TEST_F(BoxTest, BoxesHoldTheirValues) {
    // The lowest int is written this way because 2147483648 does not fit in an int, so negating
    // that literal would not give an int.
    EXPECT_EQ(CCInteger::create(-2147483647 - 1)->getValue(), -2147483647 - 1);
    EXPECT_EQ(CCInteger::create(42)->value, 42);
    EXPECT_TRUE(CCBool::create(true)->getValue());
    EXPECT_FALSE(CCBool::create(false)->getValue());
    EXPECT_EQ(CCDouble::create(0.1)->getValue(), 0.1);
    EXPECT_EQ(CCFloat::create(0.1f)->getValue(), 0.1f);
    CCInteger* i = CCInteger::create(3);
    // A freshly created box is autoreleased at a count of 1.
    EXPECT_EQ(i->retainCount(), 1u);
    EXPECT_EQ(i->copy(), nullptr);                   // boxes do not copy
    EXPECT_FALSE(i->isEqual(CCInteger::create(3)));  // identity
    EXPECT_TRUE(i->isEqual(i));
}

TEST_F(BoxTest, EachValueVisitsItsOwnKind) {
    CCSet* set = new CCSet();
    // Created with new and not autoreleased, so each one is released at the end of the test.
    CCObject* values[] = {
        new CCObject(),    new CCBool(true),   new CCInteger(1),
        new CCFloat(1.0f), new CCDouble(1.0),  new CCString("s"),
        new CCArray(),     new CCDictionary(), set,
    };
    RecordingVisitor v;
    // A plain CCObject reaches visitObject; each other type reaches its own overload.
    for (CCObject* o : values)
        o->acceptVisitor(v);
    EXPECT_EQ(v.kinds, (std::vector<std::string>{"object", "bool", "integer", "float", "double", "string",
                                                 "array", "dictionary", "set"}));
    // The visitor receives the same object that accepted it, not a copy.
    for (size_t i = 0; i < v.objects.size(); ++i)
        EXPECT_EQ(v.objects[i], values[i]);
    for (CCObject* o : values)
        o->release();
}
