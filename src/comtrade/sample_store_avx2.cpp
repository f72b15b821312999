// The Values at the AVX2 level: eight at a time in four-double vectors, streamed past the cache
// or stored as usual; of the last seven, four more streamed by the SSE2 run.
#include "comtrade/sample_store_kernels.h"

#if defined(VELKORN_AVX2_KERNELS)
namespace velkorn::comtrade {
namespace {

struct Avx2Run {
    static constexpr int32_t kWidth = 8;
    template <bool kStream>
    VELKORN_AVX2_TARGET static void Store(const int32_t* in, float* out, double a, double b) {
        const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4));
        const __m128 lo = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(x0), va), vb));
        const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(x1), va), vb));
        if (kStream) {
            _mm_stream_ps(out, lo);
            _mm_stream_ps(out + 4, hi);
        } else {
            _mm_storeu_ps(out, lo);
            _mm_storeu_ps(out + 4, hi);
        }
    }
};

}  // namespace

VELKORN_AVX2_TARGET void StoreValuesAvx2(const int32_t* in, float* out, double a, double b, int32_t count,
                                         bool stream) {
    int32_t r = 0;
    if (stream) {
        r = StoreRuns<Avx2Run, true>(in, out, a, b, r, count);
        r = StoreRuns<Sse2Run, true>(in, out, a, b, r, count);
    } else {
        r = StoreRuns<Avx2Run, false>(in, out, a, b, r, count);
    }
    StoreEachValue(in, out, a, b, r, count);
}

}  // namespace velkorn::comtrade
#endif
