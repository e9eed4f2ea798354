/*
 * Builds a 5 x 256 table of 32-bit words from a fixed pseudo-random sequence and hashes names
 * through it, one table row per hash type. makeHashedPath turns the type-1 hash into a folder and
 * file name.
 */
#include "engine/base/ccNameHash.h"

#include <cstdio>

namespace tessera {

uint32_t nameHashTable[5 * 256];

void fillNameHashTable(uint32_t (&table)[5 * 256]) {
    uint32_t seed = 0x00100001;
    // Each word takes two steps of the sequence, the first giving its high 16 bits and the second
    // its low 16. The table is filled column by column, so one column's rows 0 to 4 come from
    // consecutive steps.
    for (uint32_t column = 0; column < 256; ++column) {
        for (uint32_t row = 0; row < 5; ++row) {
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t high = seed & 0xFFFF;
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t low = seed & 0xFFFF;
            table[row * 256 + column] = (high << 16) | low;
        }
    }
}

void initNameHashTable() { fillNameHashTable(nameHashTable); }

uint32_t hashName(const char* name, unsigned int hashType) {
    uint32_t s1 = 0x7FED7FED;
    uint32_t s2 = 0xEEEEEEEE;
    if (!name || hashType > 4)
        return s1;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        uint32_t ch = *p;
        // Lower-case letters are folded to upper case before the lookup, so "a.txt" and "A.TXT"
        // hash alike.
        if (ch >= 'a' && ch <= 'z')
            ch -= 'a' - 'A';
        s1 = nameHashTable[hashType * 256 + ch] ^ (s1 + s2);
        s2 = ch + s1 + s2 + (s2 << 5) + 3;
    }
    return s1;
}

void makeHashedPath(std::string& result, const char* name) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", hashName(name, 1));
    result.assign(digits, 2);
    result += '/';
    result.append(digits + 2, 6);
}

}  // namespace tessera
