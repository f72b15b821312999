// The Values of a run of raw samples, Raw × a + b in double precision stored as single
// precision, written once for every vector width: runs of W samples by the level's own
// conversions, multiply and add (never fused, as in the one-at-a-time rule, so every level
// gives the same bits), the rest one at a time.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cpu_features.h"

namespace velkorn::comtrade {

// Stores the Values of in[0 .. count-1] in out[0 .. count-1]; `stream`: past the cache where
// the level can (out is then 16-byte aligned).
using ValueStore = void (*)(const int32_t* in, float* out, double a, double b, int32_t count, bool stream);

// The forms of the levels (comtrade/comtrade_kernels.h holds the table).
void StoreValuesPortable(const int32_t* in, float* out, double a, double b, int32_t count, bool stream);
void StoreValuesSse2(const int32_t* in, float* out, double a, double b, int32_t count, bool stream);
void StoreValuesAvx2(const int32_t* in, float* out, double a, double b, int32_t count, bool stream);

// The Values of samples r .. count-1, one at a time.
VELKORN_ALWAYS_INLINE void StoreEachValue(const int32_t* __restrict in, float* __restrict out, double a,
                                          double b, int32_t r, int32_t count) {
    for (; r < count; ++r) out[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
}

// Whole runs of Run::kWidth samples from r on, while they fit below count; returns the first
// sample not stored.
template <class Run, bool kStream>
VELKORN_ALWAYS_INLINE int32_t StoreRuns(const int32_t* in, float* out, double a, double b, int32_t r,
                                        int32_t count) {
    for (; r + Run::kWidth <= count; r += Run::kWidth) Run::template Store<kStream>(in + r, out + r, a, b);
    return r;
}

#if defined(__SSE2__)
// Four samples in two two-double vectors.
struct Sse2Run {
    static constexpr int32_t kWidth = 4;
    template <bool kStream>
    static void Store(const int32_t* in, float* out, double a, double b) {
        const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128 lo = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(x), va), vb));
        const __m128 hi =
            _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(x, 0xEE)), va), vb));
        if (kStream)
            _mm_stream_ps(out, _mm_movelh_ps(lo, hi));
        else
            _mm_storeu_ps(out, _mm_movelh_ps(lo, hi));
    }
};
#endif

}  // namespace velkorn::comtrade
