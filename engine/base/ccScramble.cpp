/*
 * XORs at most the first 128 bytes of a buffer with bytes derived from the build key; the build
 * stops when no key is defined.
 */
#include "engine/base/ccScramble.h"

#ifndef TESSERA_SCRAMBLE_KEY
#error "TESSERA_SCRAMBLE_KEY comes from the build (engine/CMakeLists.txt); the engine and the tool must agree"
#endif

namespace tessera {

void ccScrambleBytes(unsigned char* data, size_t size) {
    if (!data)
        return;
    // Buffers shorter than 128 bytes are transformed whole.
    const size_t n = size < 128 ? size : 128;
    for (size_t i = 0; i < n; ++i)
        data[i] ^= static_cast<unsigned char>((i + TESSERA_SCRAMBLE_KEY) & 0xFF);
}

unsigned char ccScrambleKey() { return static_cast<unsigned char>(TESSERA_SCRAMBLE_KEY & 0xFF); }

}  // namespace tessera
