/*
 * Rounds up by smearing the top bit of x - 1 rightward and adding one: 5, then 4, then 7, then 8.
 */
#include "engine/base/ccUtils.h"

namespace tessera {

uint32_t ccNextPOT(uint32_t x) {
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

}  // namespace tessera
