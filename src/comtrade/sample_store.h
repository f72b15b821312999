// Where the data readers put the samples. A reader takes a block of records apart channel by
// channel, so that each sample array is written in a sequential run: writing each record
// straight into its several hundred arrays would touch that many memory streams at once.
#pragma once

#include <cstdint>
#include <vector>

#include "comtrade/comtrade_channel.h"

namespace velkorn::comtrade {

// Records per block.
constexpr int32_t kSampleBlock = 64;

// One channel's arrays and its scaling: Values = Raw × a + b in double precision, stored as
// single precision (a status channel keeps its raw 0 or 1: a = 1, b = 0).
struct ChannelSink {
    int32_t* raw;
    float* values;
    double a;
    double b;

    void Put(int32_t i, int32_t sample) const {
        raw[i] = sample;
        values[i] = static_cast<float>(static_cast<double>(sample) * a + b);
    }
};

inline ChannelSink SinkOf(ComtradeChannel& ch) {
    const bool status = ch.Kind == -1;
    return ChannelSink{ch.Raw.get(), ch.Values.get(), status ? 1.0 : static_cast<double>(ch.A),
                       status ? 0.0 : static_cast<double>(ch.B)};
}

namespace sample_store_detail {

// A fixed trip count lets the compiler turn the loop into vector code.
template <int32_t Fixed>
inline void Scale(const int32_t* __restrict in, int32_t* __restrict raw, float* __restrict values, double a,
                  double b, int32_t count) {
    const int32_t n = Fixed ? Fixed : count;
    for (int32_t r = 0; r < n; ++r) {
        raw[r] = in[r];
        values[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
    }
}

}  // namespace sample_store_detail

// Writes `count` raw samples of one channel to its arrays from sample position `first` on.
inline void StoreSamples(const ChannelSink& s, const int32_t* in, int32_t first, int32_t count) {
    int32_t r = 0;
    for (; r + kSampleBlock <= count; r += kSampleBlock)
        sample_store_detail::Scale<kSampleBlock>(in + r, s.raw + first + r, s.values + first + r, s.a, s.b,
                                                 kSampleBlock);
    sample_store_detail::Scale<0>(in + r, s.raw + first + r, s.values + first + r, s.a, s.b, count - r);
}

// Samples of one block of records, channel-major: Channel(j)[r] is record r of channel j.
class SampleBlock {
  public:
    explicit SampleBlock(int32_t channels) : samples_(static_cast<std::size_t>(channels) * kSampleBlock) {}
    int32_t* Channel(int32_t j) { return samples_.data() + static_cast<std::size_t>(j) * kSampleBlock; }

    // Writes the block's first `count` records to the arrays from sample position `first` on.
    void Flush(const std::vector<ChannelSink>& sinks, int32_t first, int32_t count) {
        for (std::size_t j = 0; j < sinks.size(); ++j)
            StoreSamples(sinks[j], Channel(static_cast<int32_t>(j)), first, count);
    }

  private:
    std::vector<int32_t> samples_;
};

}  // namespace velkorn::comtrade
