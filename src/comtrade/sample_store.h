// Where the data readers put the samples: the readers write each raw sample straight into its
// channel's Raw array and, once per block of records (while those entries are still in the
// cache), compute the block's Values from them in one vectorisable run per channel.
#pragma once

#include <cstdint>

#include "comtrade/comtrade_channel.h"

namespace velkorn::comtrade {

// One channel's arrays and its scaling: Values = Raw × a + b in double precision, stored as
// single precision (a status channel keeps its raw 0 or 1: a = 1, b = 0, which is exact).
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

// Values of the `count` samples from position `first` on, from their Raw entries.
inline void ScaleSamples(const ChannelSink& s, int32_t first, int32_t count) {
    const int32_t* __restrict in = s.raw + first;
    float* __restrict out = s.values + first;
    const double a = s.a, b = s.b;
    for (int32_t r = 0; r < count; ++r) out[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
}

}  // namespace velkorn::comtrade
