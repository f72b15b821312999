// A recording for pictures, read through the library's recording exports: the same readers, the
// same samples and the same scaling as the analysis, with each analog channel in primary values
// where a transformer ratio is known, and the units of the recorder configuration.
#pragma once

#include <string>
#include <vector>

// The fundamental phasor of one cycle of a channel, by the library's phasor filter.
struct ChannelPhasor {
    bool known = false;   // false where the cycle does not fit in one segment
    double rms = 0;       // in the channel's values (primary where a ratio is known)
    double angleDeg = 0;  // referred to 0 ms of the time axis
};

struct AnalogWaveform {
    int number = 0;    // channel number as written
    std::string name;  // GBK as in the file
    std::string phase;
    std::string circuit;
    std::string unit;      // the unit of values ("V", "kV", "A", ...)
    bool primary = false;  // values are primary (a ratio was known), else secondary
    int kind = 0;          // VELKORN_CHANNEL_* (voltage, current, other)
    std::vector<float> values;
    std::vector<ChannelPhasor> phasors;  // one per cycle asked for (ReadRecordingData)
};

struct StatusWaveform {
    int number = 0;
    std::string name;
    std::vector<unsigned char> values;
};

// A sampling segment: its rate and its first and last sample (0-based, inclusive).
struct SamplingSegment {
    int rate = 0;
    int first = 0;
    int last = 0;
};

struct Waveform {
    std::string station;
    int revisionYear = 0;
    double lineFrequency = 50;  // the frequency the analysis takes its cycles at
    std::vector<AnalogWaveform> analog;
    std::vector<StatusWaveform> status;
    std::vector<double> timesMs;  // ms after the recording's time zero
    std::vector<SamplingSegment> segments;
};

// Which channels of a recording belong to a monitored unit, from the recorder configuration the
// library read beside it.
struct UnitChannels {
    std::string name;                  // GBK as in the file
    std::vector<int> currentChannels;  // 1-based analog channel numbers: A, B, C[, N]
    std::vector<int> voltageChannels;  // A, B, C[, N]
    double ctRatio = 0;                // primary / secondary in base units
    double vtRatio = 0;
    double lengthKm = 0;
};

// False with a message when the library cannot read the recording. Each analog channel's
// phasors are those of the cycles that start at the first sample at or after each of
// phasorTimesMs.
bool ReadRecordingData(const std::string& cfgPath, Waveform& waveform, std::vector<UnitChannels>& units,
                       std::string& error, const std::vector<double>& phasorTimesMs = {});
// Factor from a unit text to base units (kV → 1000, mA → 0.001, ...).
double UnitFactor(const std::string& unit);
