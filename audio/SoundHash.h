#pragma once

#include <cstdint>

namespace tessera {

// The sound layer's own name hash (the published MPQ string hash over a table of its own), keying the
// sound-event caches. Main thread only.

constexpr int kSoundHashTableSize = 1280;  // 5 rows of 256

// Fills the table; run once before the first hash (CSound's construction does it).
void initSoundHashTable();
// One entry: row r, byte value c at index r * 256 + c. Zero before initSoundHashTable.
uint32_t soundHashTableEntry(int index);
// Hash of a NUL-terminated byte string with table row hashType (0 to 4; the sound layer passes 1).
// Letters compare case-insensitively (ASCII).
uint32_t hashSoundName(const char* name, unsigned int hashType);

}  // namespace tessera
