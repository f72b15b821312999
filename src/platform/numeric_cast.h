// Conversions of parsed file values to the stored widths that stay defined for any input
// (a file may hold 1e300, inf or nan where a rate or a multiplier belongs).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Rounds to single precision; values beyond its range become infinities.
inline float ToSingle(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Truncates toward zero into the 32-bit range (saturating); nan gives 0.
inline int32_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
