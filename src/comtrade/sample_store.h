// Where the data readers put the samples: a block of records is first gathered channel by
// channel into a small table that stays in the first-level cache, then written out array by
// array. Writing each record straight into its several hundred arrays would touch that many
// memory streams at once; a block keeps every array's writes sequential.
#pragma once

#include <cstdint>
#include <vector>

#include "comtrade/comtrade_channel.h"

// Records per block.
constexpr int32_t kSampleBlock = 32;

// One channel's arrays and its scaling: Values = Raw × a + b in double precision, stored as
// single precision (a status channel keeps its raw 0 or 1: a = 1, b = 0).
struct ChannelSink {
    int32_t* raw;
    float* values;
    double a;
    double b;
};

inline ChannelSink SinkOf(ComtradeChannel& ch) {
    const bool status = ch.Kind == -1;
    return ChannelSink{ch.Raw.get(), ch.Values.get(), status ? 1.0 : static_cast<double>(ch.A),
                       status ? 0.0 : static_cast<double>(ch.B)};
}

// Samples of one block, channel-major: Sample(j, r) is record r of channel j.
class SampleBlock {
public:
    explicit SampleBlock(int32_t channels) : samples_(static_cast<std::size_t>(channels) * kSampleBlock) {}
    int32_t* Channel(int32_t j) { return samples_.data() + static_cast<std::size_t>(j) * kSampleBlock; }

    // Writes the block's first `count` records to the arrays from sample position `first` on.
    void Flush(const std::vector<ChannelSink>& sinks, int32_t first, int32_t count) {
        for (std::size_t j = 0; j < sinks.size(); ++j) {
            const ChannelSink& s = sinks[j];
            const int32_t* in = Channel(static_cast<int32_t>(j));
            if (count == kSampleBlock)
                Scale<kSampleBlock>(in, s.raw + first, s.values + first, s.a, s.b, kSampleBlock);
            else
                Scale<0>(in, s.raw + first, s.values + first, s.a, s.b, count);
        }
    }

private:
    // A fixed trip count lets the compiler turn the loop into vector code.
    template <int32_t Fixed>
    static void Scale(const int32_t* __restrict in, int32_t* __restrict raw, float* __restrict values, double a,
                      double b, int32_t count) {
        const int32_t n = Fixed ? Fixed : count;
        for (int32_t r = 0; r < n; ++r) {
            raw[r] = in[r];
            values[r] = static_cast<float>(static_cast<double>(in[r]) * a + b);
        }
    }

    std::vector<int32_t> samples_;
};
