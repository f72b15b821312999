#include "comtrade/sample_store.h"

#include <cstdint>
#include <cstring>

#include "comtrade/comtrade_kernels.h"
#include "comtrade/sample_store_kernels.h"

namespace velkorn::comtrade {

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
