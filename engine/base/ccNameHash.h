#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// Resource files may be stored under hashed names: a folder of two hexadecimal digits, then a file of six.

// 5 x 256 words, entry (row r, column c) at r * 256 + c; zero until initNameHashTable has run.
extern uint32_t nameHashTable[5 * 256];

// Fills nameHashTable once at start-up, before the first resource lookup. Main thread.
void initNameHashTable();
// Fills a table of the same shape with the same words (the sound layer keeps a table of its own).
void fillNameHashTable(uint32_t (&table)[5 * 256]);

// Case-insensitive 32-bit hash of a zero-terminated byte string, for hashType 0 to 4 (others give the seed).
uint32_t hashName(const char* name, unsigned int hashType);

// result = the type-1 hash as "%08X" with "/" after the second digit, e.g. "AA/B2C1A5".
void makeHashedPath(std::string& result, const char* name);

}  // namespace tessera
