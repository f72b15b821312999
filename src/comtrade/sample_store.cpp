#include "comtrade/sample_store.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cpu_features.h"

namespace velkorn::comtrade {
namespace {

#if defined(VELKORN_AVX2_KERNELS)
// Eight samples at a time in four-double vectors (AVX): the same conversions, multiply and add
// as the scalar rule (no fused multiply-add), so the Values have the same bits; streamed past
// the cache or stored as usual (see StoreSamples). Returns how many samples it stored.
template <bool kStream>
VELKORN_AVX2_TARGET int32_t StoreWide(const int32_t* in, float* out, double a, double b, int32_t count) {
    const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
    int32_t r = 0;
    for (; r + 8 <= count; r += 8) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + r));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + r + 4));
        const __m128 lo = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(x0), va), vb));
        const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(x1), va), vb));
        if (kStream) {
            _mm_stream_ps(out + r, lo);
            _mm_stream_ps(out + r + 4, hi);
        } else {
            _mm_storeu_ps(out + r, lo);
            _mm_storeu_ps(out + r + 4, hi);
        }
    }
    return r;
}

#endif

}  // namespace

void StoreSamples(ChannelSink& s, const int32_t* row, int32_t first, int32_t count) {
    if (s.firstChange && count > 0) {
        int32_t r = 0;
        if (first == 0) s.initial = row[r++];
        while (r < count && row[r] == s.initial) ++r;
        *s.firstChange = first + r;
        if (r < count) s.firstChange = nullptr;
    }
    const int32_t* __restrict in = row;
    float* __restrict out = s.values + first;
    const double a = s.a, b = s.b;
    int32_t r = 0;
#if defined(__SSE2__)
    // In a storage block kept from an earlier recording, whose lines have long left the cache,
    // the Values are written past the cache, without reading each line's old contents in first.
    // A block fresh from the system is written as usual: the kernel has just cleared its pages
    // through the cache.
    const bool stream = s.stream && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0;
#if defined(VELKORN_AVX2_KERNELS)
    if (ProcessorRunsAvx2())
        r = stream ? StoreWide<true>(in, out, a, b, count) : StoreWide<false>(in, out, a, b, count);
#endif
    if (stream) {
        const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b);
        for (; r + 4 <= count; r += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + r));
            const __m128 lo = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(x), va), vb));
            const __m128 hi =
                _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(x, 0xEE)), va), vb));
            _mm_stream_ps(out + r, _mm_movelh_ps(lo, hi));
        }
    }
#endif
    for (; r < count; ++r) out[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
    if (s.raw && count > 0)
        std::memcpy(s.raw + first, row, static_cast<std::size_t>(count) * sizeof(int32_t));
}

}  // namespace velkorn::comtrade
