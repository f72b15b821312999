// Where the data readers put the samples: the readers write the raw samples of a block of
// records into rows of a small block array, one row per channel, and, while those rows are
// still in the cache, compute the block's Values from them in one vectorisable run per channel
// (and copy them into the channel's Raw array when the recording keeps it).
#pragma once

#include <cstdint>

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
// `firstChange` is the channel's FirstValueChange while no raw sample has yet differed from
// sample 0's (`initial`), null once one has. `floatBits`: the raw samples are the bits of
// single-precision values (FLOAT32), scaled as those values; Raw then keeps each value rounded
// to the nearest integer.
struct ChannelSink {
    int32_t* raw;
    float* values;
    double a;
    double b;
    bool stream;
    int32_t* firstChange;
    int32_t initial;
    bool floatBits = false;
};

// The sink of a channel of `recording` for a read from its first sample (the channel's
// FirstValueChange starts again from nothing known); `status` scales as a status channel
// whatever its kind.
inline ChannelSink SinkOf(const Recording& recording, ComtradeChannel& ch, bool status) {
    status = status || ch.Kind == -1;
    ch.FirstValueChange = 1;
    return ChannelSink{ch.Raw.get(),
                       ch.Values.get(),
                       status ? 1.0 : static_cast<double>(ch.A),
                       status ? 0.0 : static_cast<double>(ch.B),
                       !recording.Storage.Cleared(),
                       &ch.FirstValueChange,
                       0,
                       false};
}

// Makes the Values written past the cache visible to every thread when the read ends.
struct StoreFence {
    StoreFence() = default;
    StoreFence(const StoreFence&) = delete;
    StoreFence& operator=(const StoreFence&) = delete;
#if defined(__SSE2__)
    ~StoreFence() { _mm_sfence(); }
#else
    ~StoreFence() {}  // nothing written past the cache
#endif
};

// Stores the `count` raw samples of `row` as the channel's samples from position `first` on
// (blocks in order from position 0): their Values, the raw integers themselves when the channel
// keeps them, and how far the channel's samples are still those of sample 0. Equal raw samples
// give equal Values, so the first raw change bounds the first change of the Values.
void StoreSamples(ChannelSink& s, const int32_t* row, int32_t first, int32_t count);

}  // namespace velkorn::comtrade
