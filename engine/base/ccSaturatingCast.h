#pragma once

#include <limits>
#include <type_traits>

namespace tessera {

// A float that a script or a file can set, as an integer: truncated toward zero like a cast, but NaN gives 0
// and infinities or values out of range give the type's bounds, where a plain cast is undefined. Costs two
// compares on an ordinary value, so it serves per-frame paths too.
template <class T, class F>
constexpr T ccSaturatingCast(F value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "converts to integer types only");
    static_assert(std::is_floating_point_v<F>, "converts floats only; integers need no saturation here");
    if (!(value == value))
        return 0;
    // Where F has fewer digits than T, the bound rounds up to a power of two, the first value out of range.
    if (value >= static_cast<F>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= static_cast<F>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace tessera
