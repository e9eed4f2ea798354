/*
 * Checks the text CCPrettyPrinter builds when objects accept it as a visitor: scalars, strings,
 * plain objects shown by address, and arrays, dictionaries and sets shown as tagged blocks with
 * one tab per nesting level. Each test runs inside an autorelease pool pushed in SetUp and purged
 * in TearDown, so objects made with create() stay alive until the test ends. The print helper
 * builds a fresh printer at a chosen starting level for every call. Later tests drive one printer
 * directly to check setIndentLevel and how results accumulate.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCPrettyPrinter.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "tests/support/CommaDecimalLocale.h"

using namespace tessera;

namespace {

class PrettyPrinterTest : public ::testing::Test {
protected:
    // The pool must be pushed before any create() call so that autoreleased objects have a pool to
    // land in.
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }

    // A fresh printer per call keeps earlier output out of the result, since a printer's result
    // accumulates until it is cleared.
    static std::string print(CCObject* object, int level = 0) {
        CCPrettyPrinter p(level);
        object->acceptVisitor(p);
        return p.getResult();
    }
    // Formats with %p to match the text expected for a plain CCObject; 32 bytes holds any pointer.
    static std::string address(const void* p) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%p", p);
        return buf;
    }
};

}  // namespace

TEST_F(PrettyPrinterTest, Values) {
    // Four bytes with an embedded zero. The expected text "ab" shows that string output stops at
    // the zero.
    const unsigned char bytes[] = {'a', 'b', 0, 'c'};
    struct Case {
        CCObject* value;
        std::string text;
    };
    CCObject* plain = (new CCObject())->autorelease();
    // Floats and doubles are expected with six decimals in positional form, so 1e20 prints as all
    // of its digits.
    const Case cases[] = {
        {CCBool::create(true), "true"},
        {CCBool::create(false), "false"},
        {CCInteger::create(-17), "-17"},
        {CCFloat::create(1.5f), "1.500000"},
        {CCDouble::create(-0.25), "-0.250000"},
        {CCDouble::create(1e20), "100000000000000000000.000000"},
        {CCString::create("text"), "text"},
        {CCString::createWithData(bytes, 4), "ab"},
        {plain, address(plain)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print(c.value), c.text);
}

TEST_F(PrettyPrinterTest, FloatsIgnoreTheProcessLocale) {
    // The test switches the process locale to one with a comma decimal separator for this scope,
    // and fails at once if that locale cannot be set.
    test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.ok()) << comma.error();
    EXPECT_EQ(print(CCDouble::create(1.5)), "1.500000");
    EXPECT_EQ(print(CCFloat::create(-2.25f)), "-2.250000");
}

TEST_F(PrettyPrinterTest, Array) {
    CCArray* a = CCArray::create(CCInteger::create(1), CCString::create("a"), nullptr);
    // Each element sits on its own line as a two-digit zero-padded index, a colon and the value.
    // An empty array still has a blank line between its tags.
    EXPECT_EQ(print(a), "\n<array>\n\t00: 1\n\t01: a\n</array>");
    EXPECT_EQ(print(CCArray::create()), "\n<array>\n\n</array>");

    CCArray* many = CCArray::create();
    for (int i = 0; i < 11; ++i)
        many->addObject(CCInteger::create(i));
    std::string text = print(many);
    // Eleven elements show that index 10 prints as "10", so the padding is a minimum width, not a
    // fixed one.
    EXPECT_NE(text.find("\n\t09: 9\n\t10: 10\n</array>"), std::string::npos) << text;
}

TEST_F(PrettyPrinterTest, NestedArrayIsIndentedOneLevelMore) {
    CCArray* inner = CCArray::create(CCString::create("x"), CCString::create("y"), nullptr);
    CCArray* outer = CCArray::create(inner, CCBool::create(false), nullptr);
    // A nested container follows its "00: " on a new line, with its tags one tab deeper and its
    // elements two tabs deeper.
    EXPECT_EQ(print(outer), "\n<array>\n"
                            "\t00: \n\t<array>\n\t\t00: x\n\t\t01: y\n\t</array>\n"
                            "\t01: false\n"
                            "</array>");
}

TEST_F(PrettyPrinterTest, Dictionary) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCInteger::create(7), "k");
    EXPECT_EQ(print(d), "\n<dict>\n\tk: 7\n</dict>");

    d->setObject(CCString::create("v"), "");
    d->setObject(CCArray::create(CCInteger::create(2), nullptr), "list");
    // The expected text lists the keys in insertion order. An empty key prints as nothing before
    // the colon.
    EXPECT_EQ(print(d), "\n<dict>\n"
                        "\tk: 7\n"
                        "\t: v\n"
                        "\tlist: \n\t<array>\n\t\t00: 2\n\t</array>\n"
                        "</dict>");
}

TEST_F(PrettyPrinterTest, IntegerKeysHaveNoKeyText) {
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCString::create("x"), intptr_t(4));
    d->setObject(CCString::create("y"), intptr_t(-1));
    // Integer keys print no key text, so both entries begin with ": ".
    EXPECT_EQ(print(d), "\n<dict>\n\t: x\n\t: y\n</dict>");
}

TEST_F(PrettyPrinterTest, Set) {
    // The set is made with new rather than create, so it is released by hand at the end. Set
    // output, unlike array and dictionary output, ends with a newline.
    CCSet* s = new CCSet();
    EXPECT_EQ(print(s), "\n<set>\n\n</set>\n");

    CCInteger* a = CCInteger::create(1);
    CCInteger* b = CCInteger::create(2);
    s->addObject(a);
    s->addObject(b);
    // The expected order follows the elements' addresses, so this line predicts it by comparing
    // the pointers.
    std::string first = a < b ? "1" : "2";
    std::string second = a < b ? "2" : "1";
    EXPECT_EQ(print(s), "\n<set>\n\t" + first + "\n\t" + second + "\n</set>\n");
    s->release();
}

TEST_F(PrettyPrinterTest, StartingLevelAndIndentChanges) {
    CCArray* a = CCArray::create(CCInteger::create(1), nullptr);
    // Starting level 2 puts two tabs before the tag lines and three before the elements.
    EXPECT_EQ(print(a, 2), "\n\t\t<array>\n\t\t\t00: 1\n\t\t</array>");

    CCPrettyPrinter p;
    // A negative level leaves the indent empty rather than failing.
    p.setIndentLevel(-3);
    EXPECT_EQ(p.indentStr, "");
    p.setIndentLevel(3);
    EXPECT_EQ(p.indentStr, "\t\t\t");
    EXPECT_EQ(p.indentLevel, 3);
}

TEST_F(PrettyPrinterTest, ResultAccumulatesUntilCleared) {
    CCPrettyPrinter p;
    CCInteger::create(1)->acceptVisitor(p);
    CCString::create("b")->acceptVisitor(p);
    // Output from separate visits is joined with no separator: "1" then "b" gives "1b".
    EXPECT_EQ(p.getResult(), "1b");
    p.clear();
    EXPECT_EQ(p.getResult(), "");
}

TEST_F(PrettyPrinterTest, LongLinesAreWhole) {
    // 5000 characters must come through in one piece, with no truncation.
    std::string longText(5000, 'w');
    CCArray* a = CCArray::create(CCString::create(longText), nullptr);
    EXPECT_EQ(print(a), "\n<array>\n\t00: " + longText + "\n</array>");
}
