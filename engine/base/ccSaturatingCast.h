#pragma once

#include <limits>
#include <type_traits>

namespace tessera {

// A number that a script or a file can set, as an integer of a narrower type: where a plain cast is undefined
// or wraps, it saturates.
// - From a float: truncated toward zero like a cast; NaN gives 0, infinities and values out of range the
//   type's bounds. Costs two compares on an ordinary value, so it serves per-frame paths too.
// - From a wider signed integer (a sum or product made in long long so that it cannot overflow): held at the
//   type's bounds.
template <class T, class F>
constexpr T ccSaturatingCast(F value) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "converts to integer types only");
    if constexpr (std::is_integral_v<F>) {
        static_assert(std::is_signed_v<F> && sizeof(F) > sizeof(T), "integers only from a wider signed type");
        if (value >= static_cast<F>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        if (value <= static_cast<F>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        return static_cast<T>(value);
    } else {
        static_assert(std::is_floating_point_v<F>, "converts floats and wider integers only");
        if (!(value == value))
            return 0;
        // Where F has fewer digits than T, the bound rounds up to a power of two, the first value out of
        // range.
        if (value >= static_cast<F>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        if (value <= static_cast<F>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        return static_cast<T>(value);
    }
}

}  // namespace tessera
