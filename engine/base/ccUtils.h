#pragma once

#include <cstdint>

namespace tessera {

// The smallest power of two not below x, for x from 1 to 2^31; 0 for x = 0 and for x above 2^31.
uint32_t ccNextPOT(uint32_t x);

}  // namespace tessera
