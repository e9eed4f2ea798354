/*
 * Hashes a type name into a 32-bit key that ignores letter case. Bytes are read unsigned, so
 * toupper never gets a negative value.
 */
#include "engine/base/CCTypeInfo.h"

#include <cctype>

namespace tessera {

uint32_t ccTypeKeyOfName(const char* typeName) {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typeName); *p; ++p)
        h = (h * 16777619u) ^ static_cast<uint32_t>(std::toupper(*p));
    return h;
}

}  // namespace tessera
