// One recorded channel of the configuration file and one sampling-rate segment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "comtrade/sample_array.h"

// A channel's measured quantity, from its unit text.
enum ChannelKind : int32_t {
    kChannelStatus = -1,
    kChannelOther = 0,
    kChannelVoltage = 1,
    kChannelCurrent = 2,
    kChannelPower = 7,
    kChannelImpedance = 10,
};

// One channel of the .CFG file (analog channels first, then status channels), with the
// samples the data file reader loads into it.
struct ComtradeChannel {
    int32_t Index = 0;                 // 0-based position in the channel table
    int32_t Number = 0;                // channel number as written on its line
    int32_t Kind = kChannelImpedance;  // ChannelKind
    std::string Name;
    std::string Phase;
    std::string Circuit;
    std::string Unit;      // upper-cased unit text
    std::string UnitText;  // the unit as written on the line
    float A = 0.0f;        // multiplier
    float B = 0.0f;        // offset
    float Skew = 0.0f;
    float VoltageRatio = 0.0f;
    float CurrentRatio = 0.0f;
    SampleArray<float> Values;  // scaled samples, SampleCount entries
    SampleArray<int32_t> Raw;   // raw samples, SampleCount entries
    // Every sample before this one has the bits of sample 0 (a bound at or before the first
    // change; 1 when nothing is known): the data readers note it while they store the samples,
    // so that a scan for changes of a switch channel that never moves costs nothing.
    int32_t FirstValueChange = 1;
    int32_t SampleCount = 0;
    float Primary = 1.0f;
    float Secondary = 1.0f;
    float Ratio = 1.0f;
    int32_t PsFlag = 2;  // 1 primary values ("P"), 2 secondary
};

// One entry of the sampling-rate table; segments are contiguous and 0-based inclusive.
struct SampleSegment {
    int32_t Rate = 0;   // samples per second
    int32_t Count = 0;  // samples in the segment
    int32_t First = 0;
    int32_t Last = 0;
};
