#include "comtrade/sample_store.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "comtrade/comtrade_kernels.h"
#include "comtrade/sample_store_kernels.h"

namespace velkorn::comtrade {
namespace {

inline float FloatOfBits(int32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// FLOAT32 samples (finite, as the reader leaves them): Values = value × a + b as for the
// integer forms, Raw the value rounded to the nearest integer within the 32-bit range.
void StoreFloatSamples(const ChannelSink& s, const int32_t* row, int32_t first, int32_t count) {
    float* const out = s.values + first;
    for (int32_t r = 0; r < count; ++r)
        out[r] = static_cast<float>(static_cast<double>(FloatOfBits(row[r])) * s.a + s.b);
    if (!s.raw) return;
    for (int32_t r = 0; r < count; ++r) {
        const double v = std::floor(static_cast<double>(FloatOfBits(row[r])) + 0.5);
        s.raw[first + r] = v <= -2147483648.0  ? INT32_MIN
                           : v >= 2147483647.0 ? INT32_MAX
                                               : static_cast<int32_t>(v);
    }
}

}  // namespace

void StoreValuesPortable(const int32_t* in, float* out, double a, double b, int32_t count, bool) {
    StoreEachValue(in, out, a, b, 0, count);
}

void StoreSamples(ChannelSink& s, const int32_t* row, int32_t first, int32_t count) {
    if (s.firstChange && count > 0) {
        int32_t r = 0;
        if (first == 0) s.initial = row[r++];
        // Sixteen samples at a time while all equal the initial one (the compiler folds each
        // block's test into vector compares), then one at a time to the first that differs.
        const int32_t initial = s.initial;
        while (r + 16 <= count) {
            int32_t differs = 0;
            for (int32_t k = 0; k < 16; ++k) differs |= row[r + k] ^ initial;
            if (differs != 0) break;
            r += 16;
        }
        while (r < count && row[r] == initial) ++r;
        *s.firstChange = first + r;
        if (r < count) s.firstChange = nullptr;
    }
    if (s.floatBits) {
        StoreFloatSamples(s, row, first, count);
        return;
    }
    float* const out = s.values + first;
    // In a storage block kept from an earlier recording, whose lines have long left the cache,
    // the Values are written past the cache, without reading each line's old contents in first.
    // A block fresh from the system is written as usual: the kernel has just cleared its pages
    // through the cache.
    const bool stream = s.stream && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
    ComtradeKernelsInForce().storeValues(row, out, s.a, s.b, count, stream);
    if (s.raw && count > 0)
        std::memcpy(s.raw + first, row, static_cast<std::size_t>(count) * sizeof(int32_t));
}

}  // namespace velkorn::comtrade
