// The Values at the SSE2 level: four at a time where they are streamed past the cache; stored
// through the cache one at a time, as the compiler sees fit.
#include "comtrade/sample_store_kernels.h"

#if defined(__SSE2__)
namespace velkorn::comtrade {

void StoreValuesSse2(const int32_t* in, float* out, double a, double b, int32_t count, bool stream) {
    const int32_t r = stream ? StoreRuns<Sse2Run, true>(in, out, a, b, 0, count) : 0;
    StoreEachValue(in, out, a, b, r, count);
}

}  // namespace velkorn::comtrade
#endif
