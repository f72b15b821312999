/*
 * Both searches scan forward over samples truncated by one shared helper, so they agree on which
 * values count as the reference state.
 */
#include "signal/status_change.h"

#include <cstdint>
#include <limits>

namespace velkorn::signal {
namespace {

// Truncation toward zero; out-of-range and NaN give INT32_MIN instead of undefined behaviour.
std::int32_t TruncateToI32(float v) {
    constexpr float kLimit = 2147483648.0f;  // 2^31
    // Negated so that NaN, which fails both comparisons, also takes this branch.
    if (!(v >= -kLimit && v < kLimit)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

int FindStatusChange(const float* samples, int count, int referenceState) {
    for (int p = 0; p < count; ++p) {
        if (TruncateToI32(samples[p]) != referenceState) return p;
    }
    return 0;
}

int FindStatusDeparture(const float* samples, int count, int referenceState, int from) {
    // Starts no lower than 1 because the test reads samples[p - 1].
    for (int p = from < 1 ? 1 : from; p < count; ++p) {
        if (TruncateToI32(samples[p]) != referenceState && TruncateToI32(samples[p - 1]) == referenceState)
            return p;
    }
    return 0;
}

}  // namespace velkorn::signal
