#pragma once

#include <cstddef>
#include <cstdint>

#include <unicode/utf8.h>

namespace tessera {

// True when the bytes are well-formed UTF-8 (no surrogates, no overlong forms, nothing past U+10FFFF).
inline bool isWellFormedUtf8(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const auto n = static_cast<int32_t>(length);
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0)
            return false;
    }
    return true;
}

}  // namespace tessera
