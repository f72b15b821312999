// Where the data readers put the samples: the readers write the raw samples of a block of
// records into rows of a small block array, one row per channel, and, while those rows are
// still in the cache, compute the block's Values from them in one vectorisable run per channel
// (and copy them into the channel's Raw array when the recording keeps it).
#pragma once

#include <cstdint>
#include <cstring>

#include "comtrade/comtrade_channel.h"

namespace velkorn::comtrade {

// One channel's arrays and its scaling: Values = Raw × a + b in double precision, stored as
// single precision (a status channel keeps its raw 0 or 1: a = 1, b = 0, which is exact).
// `raw` is null when the recording does not keep the raw samples.
struct ChannelSink {
    int32_t* raw;
    float* values;
    double a;
    double b;
};

// The sink of a channel; `status` scales as a status channel whatever its kind.
inline ChannelSink SinkOf(ComtradeChannel& ch, bool status) {
    status = status || ch.Kind == -1;
    return ChannelSink{ch.Raw.get(), ch.Values.get(), status ? 1.0 : static_cast<double>(ch.A),
                       status ? 0.0 : static_cast<double>(ch.B)};
}

// Stores the `count` raw samples of `row` as the channel's samples from position `first` on:
// their Values, and the raw integers themselves when the channel keeps them.
inline void StoreSamples(const ChannelSink& s, const int32_t* row, int32_t first, int32_t count) {
    const int32_t* __restrict in = row;
    float* __restrict out = s.values + first;
    const double a = s.a, b = s.b;
    for (int32_t r = 0; r < count; ++r) out[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
    if (s.raw && count > 0)
        std::memcpy(s.raw + first, row, static_cast<std::size_t>(count) * sizeof(int32_t));
}

}  // namespace velkorn::comtrade
