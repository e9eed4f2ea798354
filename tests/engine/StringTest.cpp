/*
 * Checks how CCString converts its text to numbers and booleans, keeps embedded zero bytes,
 * compares and copies, and builds text from printf-style formats. Each test runs inside an
 * autorelease pool that the fixture pushes and purges, so objects from create() and
 * createWithFormat() need no explicit release. Only objects the test owns outright, such as a
 * copy() result or an extra retain(), are released by hand.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "tests/support/CommaDecimalLocale.h"

using namespace tessera;

namespace {

// Purging the pool in TearDown frees every autoreleased string a test made, so a leak or double
// release shows up within that test.
class StringTest : public ::testing::Test {
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }
};

struct ConversionCase {
    const char* text;
    int intValue;
    unsigned int uintValue;
    double doubleValue;
    bool boolValue;
};

}  // namespace

TEST_F(StringTest, Conversions) {
    // In every row uintValue is intValue converted to unsigned: -1 gives 4294967295u, -2.75
    // truncates to -2 and gives 4294967294u, and INT_MIN gives 2147483648u. The integer parse
    // stops at the first character it cannot use, so "1e3" gives 1 and "0x10" gives 0, while the
    // double parse reads the whole of both. In the table only "", "0" and "false" read as false.
    const ConversionCase cases[] = {
        {"", 0, 0u, 0.0, false},
        {"0", 0, 0u, 0.0, false},
        {"false", 0, 0u, 0.0, false},
        {"FALSE", 0, 0u, 0.0, true},
        {"False", 0, 0u, 0.0, true},
        {"00", 0, 0u, 0.0, true},
        {"no", 0, 0u, 0.0, true},
        {" 0", 0, 0u, 0.0, true},
        {"abc", 0, 0u, 0.0, true},
        {"12abc", 12, 12u, 12.0, true},
        {"  42", 42, 42u, 42.0, true},
        {"+7", 7, 7u, 7.0, true},
        {"-1", -1, 4294967295u, -1.0, true},
        {"1.5", 1, 1u, 1.5, true},
        {"-2.75", -2, 4294967294u, -2.75, true},
        {"3.25e-2", 3, 3u, 0.0325, true},
        {"1e3", 1, 1u, 1000.0, true},
        {"0x10", 0, 0u, 16.0, true},
        {"2147483647", INT_MAX, 2147483647u, 2147483647.0, true},
        // Past the int range the integer saturates instead of wrapping.
        {"99999999999", INT_MAX, 2147483647u, 99999999999.0, true},
        {"-99999999999", INT_MIN, 2147483648u, -99999999999.0, true},
        {"true", 0, 0u, 0.0, true},
    };
    for (const ConversionCase& c : cases) {
        CCString s(c.text);
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(s.intValue(), c.intValue);
        EXPECT_EQ(s.uintValue(), c.uintValue);
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.doubleValue);
        // The float is checked against the row's double narrowed to float, so one column covers
        // both getters.
        EXPECT_FLOAT_EQ(s.floatValue(), static_cast<float>(c.doubleValue));
        EXPECT_EQ(s.boolValue(), c.boolValue);
    }
    // Beyond the float range the narrowing gives an infinity, not undefined behaviour.
    EXPECT_EQ(CCString("1e40").floatValue(), HUGE_VALF);
    EXPECT_EQ(CCString("-1e40").floatValue(), -HUGE_VALF);
    EXPECT_DOUBLE_EQ(CCString("1e40").doubleValue(), 1e40);
}

TEST_F(StringTest, NumbersIgnoreTheProcessLocale) {
    // The helper switches the process locale to one with a comma decimal separator while it is in
    // scope, and ok() reports whether that worked.
    test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.ok()) << comma.error();
    // The C library now reads "1.5" as 1: the engine must not.
    ASSERT_EQ(std::atof("1.5"), 1.0);
    EXPECT_DOUBLE_EQ(CCString("1.5").doubleValue(), 1.5);
    EXPECT_FLOAT_EQ(CCString("-0.25").floatValue(), -0.25f);
    // Under the engine's own parser the comma ends the number, so "1,5" reads as 1 rather than
    // 1.5.
    EXPECT_DOUBLE_EQ(CCString("1,5").doubleValue(), 1.0);
}

TEST_F(StringTest, BytesWithZeros) {
    const unsigned char bytes[] = {'a', 0, 'b'};
    CCString* s = CCString::createWithData(bytes, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length(), 3u);
    // getCString() stops at the first zero byte, while length() and text keep all three bytes.
    EXPECT_STREQ(s->getCString(), "a");
    EXPECT_EQ(s->text, std::string("a\0b", 3));

    // A copy keeps every byte.
    CCString* c = static_cast<CCString*>(s->copy());
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(c->length(), 3u);
    EXPECT_TRUE(c->isEqual(s));
    // "a" matches s only up to the zero byte, so the comparison has to cover the full length.
    EXPECT_FALSE(CCString::create("a")->isEqual(s));
    c->release();

    // Null data gives no object at all; zero length with valid data gives an empty string.
    EXPECT_EQ(CCString::createWithData(nullptr, 4), nullptr);
    EXPECT_EQ(CCString::createWithData(bytes, 0)->length(), 0u);
}

TEST_F(StringTest, EqualityAndComparison) {
    CCString* a = CCString::create("same");
    CCString* b = CCString::create("same");
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_TRUE(b->isEqual(a));
    EXPECT_FALSE(a->isEqual(CCString::create("other")));
    EXPECT_FALSE(a->isEqual(nullptr));
    // isEqual is false for an object of another type even when its printed form matches.
    EXPECT_FALSE(CCString::create("1")->isEqual(CCInteger::create(1)));

    EXPECT_EQ(a->compare("same"), 0);
    EXPECT_LT(a->compare("t"), 0);
    EXPECT_GT(a->compare("r"), 0);
    EXPECT_GT(a->compare(nullptr), 0);  // null reads as the empty text
    EXPECT_EQ(CCString().compare(nullptr), 0);
}

TEST_F(StringTest, ConstructionAndAssignment) {
    EXPECT_EQ(CCString().length(), 0u);
    EXPECT_EQ(CCString(static_cast<const char*>(nullptr)).length(), 0u);
    EXPECT_STREQ(CCString(std::string("xy")).getCString(), "xy");

    CCString* a = CCString::create("first");
    CCString* b = CCString::create("second");
    // The id and the extra retain show that assignment leaves object identity and reference count
    // alone.
    unsigned int id = a->m_uID;
    a->retain();
    *a = *b;
    EXPECT_STREQ(a->getCString(), "second");
    EXPECT_EQ(a->m_uID, id);  // only the text is copied
    // One reference from the pool plus the retain above; the release below balances that retain.
    EXPECT_EQ(a->retainCount(), 2u);
    a->release();
}

TEST_F(StringTest, CreateWithFormat) {
    CCString* s = CCString::createWithFormat("%s-%03d-%.2f", "x", 7, 1.5);
    EXPECT_STREQ(s->getCString(), "x-007-1.50");
    // The result is autoreleased, so the pool's reference is its only one.
    EXPECT_EQ(s->retainCount(), 1u);

    // Output longer than the 102400-byte scratch buffer is cut to its first 102399 bytes.
    std::string big(200000, 'z');
    CCString* cut = CCString::createWithFormat("%s", big.c_str());
    EXPECT_EQ(cut->length(), 102399u);
    EXPECT_EQ(cut->text, big.substr(0, 102399));

    // An empty format result gives an empty string, not null.
    EXPECT_EQ(CCString::createWithFormat("%s", "")->length(), 0u);
}
