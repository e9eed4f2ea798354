/*
 * Converts and measures UTF-8 text in two ways. ccUTF8ToUTF16 uses lenient helpers: sequenceLength
 * picks a length from the first byte alone, spanAt cuts that length at the terminator or byte
 * limit, and decodeAt turns the span into one unit or 0xFFFF. ccIsWellFormedUTF8 and
 * ccUTF8UTF16Count step through the strict ccUTF8Next. ccUTF8CharacterCount and
 * ccUTF8LastCharacterStart only test for continuation bytes and validate nothing.
 */
#include "engine/base/ccUTF8.h"

#include <cstddef>
#include <cstdint>

namespace tessera {

namespace {

// Sequence length by first byte: 0x00-0xBF 1, 0xC0-0xDF 2, 0xE0-0xEF 3, 0xF0-0xF7 4, 0xF8-0xFB 5,
// 0xFC-0xFD 6, 0xFE-0xFF 1.
int sequenceLength(unsigned char first) {
    if (first < 0xC0)
        return 1;
    if (first < 0xE0)
        return 2;
    if (first < 0xF0)
        return 3;
    if (first < 0xF8)
        return 4;
    if (first < 0xFC)
        return 5;
    if (first < 0xFE)
        return 6;
    return 1;
}

// Bytes the character at p really spans: the table's length, cut short at the terminating zero or the byte
// limit so that a sequence cut by the end of the text never reads beyond it.
size_t spanAt(const unsigned char* p, size_t remaining) {
    // For example, E4 B8 followed by the zero gives want 3 but a span of 2, which decodeAt then
    // reports as 0xFFFF.
    size_t want = static_cast<size_t>(sequenceLength(p[0]));
    size_t n = 1;
    while (n < want && n < remaining && p[n] != 0)
        ++n;
    return n;
}

unsigned short decodeAt(const unsigned char* p, size_t span) {
    unsigned char first = p[0];
    if (first < 0x80)
        return first;
    int length;
    unsigned int value;
    // A stray continuation byte (0x80 to 0xBF) or 0xFE/0xFF as the first byte matches no branch
    // and gives 0xFFFF over a span of 1.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
    } else if ((first & 0xFC) == 0xF8) {
        length = 5;
        value = first & 0x03;
    } else if ((first & 0xFE) == 0xFC) {
        length = 6;
        value = first & 0x01;
    } else
        return 0xFFFF;
    if (span < static_cast<size_t>(length))
        return 0xFFFF;
    // The span comes from the first byte alone, so a bad continuation byte is consumed with the
    // sequence; for example, C3 41 gives a single 0xFFFF and the "A" is lost.
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFF;
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Only the low 16 bits are kept; for example, F0 9F 98 80 decodes to 0x1F600 and gives 0xF600.
    return static_cast<unsigned short>(value & 0xFFFF);
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int ccUTF16Length(const unsigned short* text) {
    if (!text)
        return 0;
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

unsigned short* ccUTF8ToUTF16(const char* utf8, int maxLength, int* outLength) {
    if (outLength)
        *outLength = 0;
    if (!utf8)
        return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    // A negative maxLength means no byte limit; the terminating zero still stops both passes.
    const size_t limit = maxLength < 0 ? SIZE_MAX : static_cast<size_t>(maxLength);

    size_t count = 0;
    // The first pass only counts characters, so the array can be sized exactly; the second pass
    // repeats the same spans.
    for (size_t pos = 0; pos < limit && bytes[pos] != 0; pos += spanAt(bytes + pos, limit - pos))
        ++count;

    auto* out = new unsigned short[count + 1];
    size_t pos = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t span = spanAt(bytes + pos, limit - pos);
        out[i] = decodeAt(bytes + pos, span);
        pos += span;
    }
    out[count] = 0;
    if (outLength)
        *outLength = static_cast<int>(count);
    return out;
}

std::vector<unsigned short> ccUTF16VectorFromString(const unsigned short* text) {
    std::vector<unsigned short> out;
    if (!text)
        return out;
    out.assign(text, text + ccUTF16Length(text));
    return out;
}

bool ccIsUnicodeSpace(unsigned short unit) {
    return (unit >= 0x0009 && unit <= 0x000D) || unit == 0x0020 || unit == 0x0085 || unit == 0x00A0 ||
           unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// The index is signed so the loop can end below zero and report -1.
int ccUTF16FindLastNotChar(const std::vector<unsigned short>& text, unsigned short unit) {
    for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i)
        if (text[static_cast<size_t>(i)] != unit)
            return i;
    return -1;
}

bool ccUTF8Next(const char* text, size_t length, size_t& pos, unsigned int& codePoint) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (pos >= length)
        return false;
    const unsigned char first = s[pos];
    size_t extra;
    unsigned int cp;
    if (first < 0x80) {
        codePoint = first;
        ++pos;
        return true;
    } else if (first >= 0xC2 && first <= 0xDF) {
        extra = 1;
        cp = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        extra = 2;
        cp = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        extra = 3;
        cp = first & 0x07;
    } else {
        return false;
    }
    // extra continuation bytes must follow pos; for example, with two bytes left and extra 2 the
    // sequence is cut and fails.
    if (length - pos <= extra)
        return false;
    for (size_t k = 1; k <= extra; ++k) {
        if (!isContinuation(s[pos + k]))
            return false;
        cp = (cp << 6) | (s[pos + k] & 0x3F);
    }
    // This rejects overlong three- and four-byte forms, values past U+10FFFF (F4 90 80 80 gives
    // 0x110000) and surrogates.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    codePoint = cp;
    pos += extra + 1;
    return true;
}

bool ccIsWellFormedUTF8(const char* text, size_t length) {
    unsigned int cp;
    for (size_t pos = 0; pos < length;)
        if (!ccUTF8Next(text, length, pos, cp))
            return false;
    return true;
}

int ccUTF8UTF16Count(const char* text, size_t length) {
    int units = 0;
    unsigned int cp;
    for (size_t pos = 0; pos < length;) {
        if (!ccUTF8Next(text, length, pos, cp))
            return -1;
        // A character above U+FFFF needs a surrogate pair; for example, U+1F600 counts 2.
        units += cp > 0xFFFF ? 2 : 1;
    }
    return units;
}

int ccUTF8CharacterCount(const char* text, size_t length) {
    int n = 0;
    for (size_t i = 0; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[i])))
            ++n;
    return n;
}

size_t ccUTF8LastCharacterStart(const char* text, size_t length) {
    if (length == 0)
        return 0;
    size_t start = length - 1;
    // Walks back over continuation bytes; for example, "a" C3 A9 with length 3 gives 1.
    while (start > 0 && isContinuation(static_cast<unsigned char>(text[start])))
        --start;
    return start;
}

void ccUTF16TrimTrailingSpace(std::vector<unsigned short>& text) {
    size_t end = text.size();
    while (end > 0 && ccIsUnicodeSpace(text[end - 1]))
        --end;
    text.resize(end);
}

}  // namespace tessera
