#pragma once

#include <cstddef>
#include <vector>

namespace tessera {

// UTF-16 text is handled as unsigned 16-bit units; vectors hold no terminator.

// Number of units before the terminating zero; 0 for null.
int ccUTF16Length(const unsigned short* text);

// Converts zero-terminated UTF-8 into a new zero-terminated UTF-16 array (free it with delete[]), one unit
// per character; characters above U+FFFF keep their low 16 bits, a malformed or cut sequence gives one 0xFFFF
// unit. Decoding never reads past the terminating zero. maxLength -1 converts the whole string; a value of 0
// or more limits the number of bytes read. outLength, when given, receives the number of characters. Null for
// null text.
unsigned short* ccUTF8ToUTF16(const char* utf8, int maxLength = -1, int* outLength = nullptr);

std::vector<unsigned short> ccUTF16VectorFromString(const unsigned short* text);

// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool ccIsUnicodeSpace(unsigned short unit);

// Index of the last element that differs from unit; -1 when the vector is empty or all elements equal it.
int ccUTF16FindLastNotChar(const std::vector<unsigned short>& text, unsigned short unit);

// When the last unit is white space, removes the whole run of white space at the end.
void ccUTF16TrimTrailingSpace(std::vector<unsigned short>& text);

// Strict UTF-8 (no stray continuation bytes, no cut or overlong sequences, no surrogates, nothing past
// U+10FFFF), for text that comes from outside. Length is in bytes; zero bytes are ordinary characters.

// Decodes the character starting at text[pos] into codePoint and moves pos past it; false (pos unchanged)
// when the bytes there are not well-formed.
bool ccUTF8Next(const char* text, size_t length, size_t& pos, unsigned int& codePoint);

bool ccIsWellFormedUTF8(const char* text, size_t length);

// UTF-16 units the text needs (two for a character above U+FFFF); -1 when it is not well-formed.
int ccUTF8UTF16Count(const char* text, size_t length);

// Characters counted by their first bytes (every byte that is not a continuation byte).
int ccUTF8CharacterCount(const char* text, size_t length);

// Offset of the first byte of the last character: the last byte that is not a continuation byte, 0 when there
// is none or the text is empty.
size_t ccUTF8LastCharacterStart(const char* text, size_t length);

}  // namespace tessera
