#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/base/ccSaturatingCast.h"

namespace tessera {

// The one conversion from a Lua number to a C++ number parameter or field. Integers: truncated toward
// zero, clamped to the type's range, NaN gives 0; one-byte integers (colour bytes, GL booleans) instead take
// the low 8 bits of the int so converted, so 300 gives 44 and -5 gives 251, and two-byte integers (tint
// deltas) the low 16 bits. Floats: narrowed, values beyond the float range give an infinity. Enums convert
// through their underlying type.
template <class T>
T luaNumberTo(double value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(luaNumberTo<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value != 0.0 && !std::isnan(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            return std::numeric_limits<T>::quiet_NaN();
        if (value > static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::infinity();
        if (value < static_cast<double>(std::numeric_limits<T>::lowest()))
            return -std::numeric_limits<T>::infinity();
        return static_cast<T>(value);
    } else if constexpr (sizeof(T) == 1) {
        return static_cast<T>(static_cast<uint8_t>(luaNumberTo<int>(value) & 0xFF));
    } else if constexpr (sizeof(T) == 2) {
        return static_cast<T>(static_cast<uint16_t>(luaNumberTo<int>(value) & 0xFFFF));
    } else {
        static_assert(std::is_integral_v<T>, "a Lua number converts only to numbers and enums");
        return ccSaturatingCast<T>(value);
    }
}

}  // namespace tessera
