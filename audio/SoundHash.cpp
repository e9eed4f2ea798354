#include "audio/SoundHash.h"

namespace tessera {

namespace {
uint32_t s_table[kSoundHashTableSize];
}  // namespace

void initSoundHashTable() {
    uint32_t seed = 0x00100001;
    for (int i = 0; i < 256; ++i) {
        for (int row = 0; row < 5; ++row) {
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t high = seed & 0xFFFF;
            seed = (seed * 125 + 3) % 0x2AAAAB;
            const uint32_t low = seed & 0xFFFF;
            s_table[row * 256 + i] = (high << 16) | low;
        }
    }
}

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
