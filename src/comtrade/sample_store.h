// Where the data readers put one channel's samples, with its scaling taken out of the channel
// once: Values = Raw × a + b in double precision, stored as single precision (a status
// channel keeps its raw 0 or 1, that is a = 1 and b = 0).
#pragma once

#include <cstdint>
#include <vector>

#include "comtrade/comtrade_channel.h"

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
