/*
 * Tests the engine's text helpers: UTF-8 to UTF-16 conversion that yields one 16-bit unit per
 * character, strict UTF-8 checks with counting and stepping, detection and trimming of Unicode
 * spaces, base64 decoding, and rounding up to a power of two. Inputs are placed in heap buffers of
 * exactly their own size, so a read past the end is caught by memory tools. Table-driven tests
 * pair each input with a label that is printed on failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/base64.h"
#include "engine/base/ccUTF8.h"
#include "engine/base/ccUtils.h"

using namespace tessera;

namespace {

using Units = std::vector<unsigned short>;

// Converts from a heap copy of exactly the text and its zero, so a read past the terminator is caught.
Units convert(const std::string& utf8, int* count = nullptr, int maxLength = -1) {
    // The vector's storage is heap memory exactly one byte longer than the text, holding the
    // terminator.
    std::vector<char> exact(utf8.begin(), utf8.end());
    exact.push_back('\0');
    // A maxLength of -1 means the conversion reads up to the zero byte.
    unsigned short* out = ccUTF8ToUTF16(exact.data(), maxLength, count);
    // The result is zero-terminated; the vector takes the units before that zero, and the length
    // check below confirms ccUTF16Length agrees.
    Units units = ccUTF16VectorFromString(out);
    EXPECT_EQ(ccUTF16Length(out), static_cast<int>(units.size()));
    // The converter allocates with new[], so the caller frees with delete[].
    delete[] out;
    return units;
}

struct Utf8Case {
    const char* label;
    std::string utf8;
    Units expected;
};

}  // namespace

TEST(TextUtilsTest, Utf8ToUtf16DecodesEachCharacterToOneUnit) {
    // A malformed sequence produces a single 0xFFFF. In the bad continuation case the lead byte's
    // length from the table is honoured, so the byte after it is consumed along with it and only
    // 'b' follows the replacement.
    const Utf8Case cases[] = {
        {"empty", "", {}},
        {"ascii", "abc", {'a', 'b', 'c'}},
        {"two-byte e acute", "\xC3\xA9", {0x00E9}},
        {"three-byte CJK", "\xE4\xB8\xAD", {0x4E2D}},
        {"four-byte keeps low 16 bits", "\xF0\x9F\x98\x80", {0xF600}},
        {"six-byte form", "\xFC\x80\x80\x80\x80\x81", {0x0001}},
        {"lone continuation byte", "\x80", {0xFFFF}},
        {"byte 0xFE",
         "\xFE"
         "a",
         {0xFFFF, 'a'}},
        {"bad continuation skips the table length",
         "\xC3\x41"
         "b",
         {0xFFFF, 'b'}},
        {"mixed", "a\xC3\xA9z", {'a', 0x00E9, 'z'}},
    };
    for (const Utf8Case& c : cases) {
        // Starting at -1 proves the converter actually wrote the count.
        int count = -1;
        EXPECT_EQ(convert(c.utf8, &count), c.expected) << c.label;
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.label;
    }
}

// Every case ends inside a sequence; the output has exactly one replacement for it, and nothing
// past the terminator is read.
TEST(TextUtilsTest, Utf8SequenceCutByTheEndGivesOneReplacementAndStopsAtTheZero) {
    const Utf8Case cases[] = {
        {"two-byte lead alone", "\xC3", {0xFFFF}},
        {"three-byte cut after two", "a\xE4\xB8", {'a', 0xFFFF}},
        {"four-byte cut after one", "ab\xF0", {'a', 'b', 0xFFFF}},
        {"six-byte cut after three", "\xFC\x80\x80", {0xFFFF}},
    };
    for (const Utf8Case& c : cases) {
        int count = -1;
        EXPECT_EQ(convert(c.utf8, &count), c.expected) << c.label;
        EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.label;
    }
}

TEST(TextUtilsTest, Utf8MaxLengthLimitsTheBytesReadAndNullGivesNull) {
    int count = -1;
    // A limit of 2 reads two bytes of "abc", so the count is 2 as well.
    EXPECT_EQ(convert("abc", &count, 2), (Units{'a', 'b'}));
    EXPECT_EQ(count, 2);
    // A limit inside a sequence cuts it like the terminator does.
    EXPECT_EQ(convert("\xC3\xA9x", &count, 1), (Units{0xFFFF}));
    // Null input gives a null result and sets the count to 0.
    EXPECT_EQ(ccUTF8ToUTF16(nullptr, -1, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ccUTF16Length(nullptr), 0);
}

TEST(TextUtilsTest, StrictUtf8CheckCountsAndFindsTheLastCharacter) {
    // For well-formed input utf16Units counts a four-byte character as two units: the mixed case
    // has 4 characters and 5 units. characters counts lead and ASCII bytes only, so two bare
    // continuation bytes count as 0, and lastStart is the offset of the last of those bytes.
    const struct {
        const char* label;
        std::string text;
        int utf16Units;  // -1: not well-formed
        int characters;
        size_t lastStart;
    } cases[] = {
        {"empty", "", 0, 0, 0},
        {"ascii with a zero byte", std::string("a\0b", 3), 3, 3, 2},
        {"two, three and four bytes", "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", 5, 4, 6},
        {"highest character", "\xF4\x8F\xBF\xBF", 2, 1, 0},
        {"overlong two-byte", "\xC0\x80", -1, 1, 0},
        {"overlong three-byte", "\xE0\x9F\xBF", -1, 1, 0},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", -1, 1, 0},
        {"surrogate", "\xED\xA0\x80", -1, 1, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", -1, 1, 0},
        {"lead byte 0xF5", "\xF5\x80\x80\x80", -1, 1, 0},
        {"cut at the end", "ab\xE4\xBD", -1, 3, 2},
        {"bad continuation", "\xC3\x41", -1, 2, 1},
        {"only continuation bytes", "\x80\x80", -1, 0, 0},
    };
    for (const auto& c : cases) {
        const char* data = c.text.data();
        // The well-formed check and the -1 from the unit count must agree on every case.
        EXPECT_EQ(ccIsWellFormedUTF8(data, c.text.size()), c.utf16Units >= 0) << c.label;
        EXPECT_EQ(ccUTF8UTF16Count(data, c.text.size()), c.utf16Units) << c.label;
        EXPECT_EQ(ccUTF8CharacterCount(data, c.text.size()), c.characters) << c.label;
        EXPECT_EQ(ccUTF8LastCharacterStart(data, c.text.size()), c.lastStart) << c.label;
    }
    // The length bounds the check: a sequence cut by it is malformed even when the bytes after it complete
    // it.
    EXPECT_FALSE(ccIsWellFormedUTF8("\xC3\xA9", 1));
    // ccUTF8Next reads the character starting at pos; on success it moves pos past it (from 1 to 4
    // here) and sets the code point.
    size_t pos = 1;
    unsigned int cp = 0;
    EXPECT_TRUE(ccUTF8Next("a\xE4\xBD\xA0", 4, pos, cp));
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(cp, 0x4F60u);
    pos = 1;
    // With the length cut to 3 the sequence is incomplete, so the call fails and pos stays at 1.
    EXPECT_FALSE(ccUTF8Next("a\xE4\xBD\xA0", 3, pos, cp));
    EXPECT_EQ(pos, 1u);
}

TEST(TextUtilsTest, UnicodeSpaceMatchesTheListAndItsEdges) {
    const struct {
        unsigned short unit;
        bool space;
    } cases[] = {
        {0x0008, false}, {0x0009, true}, {0x000D, true},  {0x000E, false}, {0x0020, true},
        {0x0021, false}, {0x0085, true}, {0x00A0, true},  {0x1680, true},  {0x1FFF, false},
        {0x2000, true},  {0x200A, true}, {0x200B, false}, {0x2028, true},  {0x2029, true},
        {0x202F, true},  {0x205F, true}, {0x3000, true},  {0x3001, false}, {'a', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ccIsUnicodeSpace(c.unit), c.space) << std::hex << c.unit;
}

TEST(TextUtilsTest, FindLastNotCharAndTrimTrailingSpace) {
    // The result is the index of the last unit that differs from the given one, or -1 when there
    // is none, as for an empty vector.
    EXPECT_EQ(ccUTF16FindLastNotChar({}, ' '), -1);
    EXPECT_EQ(ccUTF16FindLastNotChar({' ', ' '}, ' '), -1);
    EXPECT_EQ(ccUTF16FindLastNotChar({'a', ' ', ' '}, ' '), 0);
    EXPECT_EQ(ccUTF16FindLastNotChar({'a', 'b', ' '}, ' '), 1);

    const struct {
        Units before;
        Units after;
    } trims[] = {
        {{'a', ' ', 0x3000}, {'a'}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{' ', ' ', ' '}, {}},
        {{}, {}},
        {{' ', 'a', '\n', 0x00A0, '\t'}, {' ', 'a'}},
    };
    // Trimming removes any trailing units that ccIsUnicodeSpace accepts, including 0x3000, 0x00A0,
    // newline and tab, and keeps spaces that sit before a non-space unit.
    for (const auto& t : trims) {
        Units text = t.before;
        ccUTF16TrimTrailingSpace(text);
        EXPECT_EQ(text, t.after);
    }
}

TEST(TextUtilsTest, Base64DecodesStandardTextAndRejectsALoneCharacterBeforePadding) {
    const struct {
        const char* in;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"aGVsbG8=", true, "hello"},
        {"aGVsbG8", true, "hel"},  // incomplete last group without "=" is dropped
        {"aGVs bG8=", true, "hello"},
        {"aGVs\nbG8=", true, "hello"},
        {"aGk=", true, "hi"},
        {"YQ==", true, "a"},
        {"YWJj", true, "abc"},
        {"/+8=", true, "\xFF\xEF"},
        {"+/+/", true, "\xFB\xFF\xBF"},
        {"YW=Jj", true, "a"},  // the first "=" ends the input
        {"", true, ""},
        {"a=", false, ""},
        {"YWJja=", false, ""},
    };
    for (const auto& c : cases) {
        // The input is copied without a terminator so an over-read is caught.
        const size_t length = std::strlen(c.in);
        std::vector<unsigned char> in(c.in, c.in + length);
        // A non-null sentinel shows that a failed decode writes null itself rather than leaving
        // the pointer alone.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        int n = base64Decode(in.data(), static_cast<unsigned int>(length), &out);
        if (c.ok) {
            ASSERT_NE(out, nullptr) << c.in;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)), c.bytes) << c.in;
            // The decoded size never exceeds three bytes for every four input characters, plus
            // one.
            EXPECT_LE(static_cast<size_t>(n), length * 3 / 4 + 1) << c.in;
        } else {
            EXPECT_EQ(out, nullptr) << c.in;
            EXPECT_EQ(n, 0) << c.in;
        }
        // The output buffer comes from the C allocator; freeing null on the failure path is
        // allowed.
        std::free(out);
    }
}

TEST(TextUtilsTest, NextPowerOfTwo) {
    const struct {
        uint32_t x;
        uint32_t pot;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {64, 64},
        {65, 128},
        {1000, 1024},
        {0x40000000, 0x40000000},
        {0x40000001, 0x80000000},
        {0x80000000, 0x80000000},
        {0x80000001, 0},
        {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ccNextPOT(c.x), c.pot) << c.x;
}
