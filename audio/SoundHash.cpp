#include "audio/SoundHash.h"

#include "engine/base/ccNameHash.h"

namespace tessera {

namespace {
uint32_t s_table[5 * 256];
}  // namespace

void initSoundHashTable() { fillNameHashTable(s_table); }

uint32_t soundHashTableEntry(int index) {
    return index >= 0 && index < kSoundHashTableSize ? s_table[index] : 0;
}

uint32_t hashSoundName(const char* name, unsigned int hashType) {
    uint32_t seed1 = 0x7FED7FED;
    uint32_t seed2 = 0xEEEEEEEE;
    // Rows past the table would read beyond it; they take the last row.
    const uint32_t row = hashType < 5 ? hashType : 4;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); p && *p; ++p) {
        // ASCII only, as the C library's toupper does in the default locale whatever locale is set.
        const uint32_t c = (*p >= 'a' && *p <= 'z') ? *p - ('a' - 'A') : *p;
        seed1 = s_table[row * 256 + c] ^ (seed1 + seed2);
        seed2 = c + seed1 + seed2 * 33 + 3;
    }
    return seed1;
}

}  // namespace tessera
