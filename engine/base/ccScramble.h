#pragma once

#include <cstddef>

namespace tessera {

// The descrambling transform of image and CCZ files: byte i of the first 128 is XORed with the low 8 bits of
// i + K. It is its own inverse, so the scramble tool uses it too. K is the build setting
// TESSERA_SCRAMBLE_KEY.
void ccScrambleBytes(unsigned char* data, size_t size);

// The key K this build uses.
unsigned char ccScrambleKey();

}  // namespace tessera
