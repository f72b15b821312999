// Where the data readers put the samples: the readers write the raw samples of a block of
// records into rows of a small block array, one row per channel, and, while those rows are
// still in the cache, compute the block's Values from them in one vectorisable run per channel
// (and copy them into the channel's Raw array when the recording keeps it).
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "comtrade/comtrade_channel.h"
#include "comtrade/recording.h"

namespace velkorn::comtrade {

// One channel's arrays and its scaling: Values = Raw × a + b in double precision, stored as
// single precision (a status channel keeps its raw 0 or 1: a = 1, b = 0, which is exact).
// `raw` is null when the recording does not keep the raw samples. `stream`: the Values are
// written past the cache (see StoreSamples).
struct ChannelSink {
    int32_t* raw;
    float* values;
    double a;
    double b;
    bool stream;
};

// The sink of a channel of `recording`; `status` scales as a status channel whatever its kind.
inline ChannelSink SinkOf(const Recording& recording, ComtradeChannel& ch, bool status) {
    status = status || ch.Kind == -1;
    return ChannelSink{ch.Raw.get(), ch.Values.get(), status ? 1.0 : static_cast<double>(ch.A),
                       status ? 0.0 : static_cast<double>(ch.B), !recording.Storage.Cleared()};
}

// Makes the Values written past the cache visible to every thread when the read ends.
struct StoreFence {
    StoreFence() = default;
    StoreFence(const StoreFence&) = delete;
    StoreFence& operator=(const StoreFence&) = delete;
#if defined(__SSE2__)
    ~StoreFence() { _mm_sfence(); }
#endif
};

// Stores the `count` raw samples of `row` as the channel's samples from position `first` on:
// their Values, and the raw integers themselves when the channel keeps them.
inline void StoreSamples(const ChannelSink& s, const int32_t* row, int32_t first, int32_t count) {
    const int32_t* __restrict in = row;
    float* __restrict out = s.values + first;
    const double a = s.a, b = s.b;
    int32_t r = 0;
#if defined(__SSE2__)
    // In a storage block kept from an earlier recording, whose lines have long left the cache,
    // the Values are written past the cache, without reading each line's old contents in first.
    // A block fresh from the system is written as usual: the kernel has just cleared its pages
    // through the cache.
    if (s.stream && (reinterpret_cast<std::uintptr_t>(out) & 15) == 0) {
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
