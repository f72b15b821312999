// One power-system cycle at a sampling rate, and the value of a sampled signal a cycle (or a
// fraction of one) earlier.
#pragma once

#include <cmath>
#include <cstdint>

namespace velkorn::signal {

// The system's f32 constants of the fundamental.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kNominalFrequency = 50.0f;

// One cycle of the fundamental at a sampling rate: the phasor filter's window and the cycle (or
// part of one) that every step takes. Made only by CycleOf.
struct LineCycle {
    int rateHz = 0;
    float frequencyHz = kNominalFrequency;
    int samples = 0;      // N: the whole samples of one window
    double period = 0.0;  // samples per cycle, rate / frequency; equal to N for a whole cycle

    // Whether one cycle is a whole number of samples (period == N).
    bool whole() const { return period == static_cast<double>(samples); }
    // The angle of the fundamental per sample, 2 pi f / rate (with the system's pi).
    double radiansPerSample() const { return rateHz > 0 ? 2.0 * double{kPi} * frequencyHz / rateHz : 0.0; }
};

// The cycle of a segment recorded at rateHz on a system at frequencyHz. At the nominal 50 Hz,
// N = rateHz / 50, truncating, and the cycle is taken as N samples whatever the rate. At any
// other frequency the cycle is rateHz / frequencyHz samples and N its nearest whole number: a
// rate that is no multiple of the frequency (1000 Hz at 60 Hz: 16.67 samples) has a fractional
// cycle, which the filter's basis and the cycle references (SampleDelay) account for.
inline LineCycle CycleOf(int rateHz, float frequencyHz) {
    LineCycle c;
    c.rateHz = rateHz;
    c.frequencyHz = frequencyHz;
    if (frequencyHz == kNominalFrequency || !(frequencyHz > 0.0f)) {
        c.frequencyHz = kNominalFrequency;
        c.samples = rateHz / 50;
        c.period = c.samples;
        return c;
    }
    c.period = rateHz > 0 ? static_cast<double>(rateHz) / frequencyHz : 0.0;
    c.samples = static_cast<int>(std::lround(c.period));
    // A period within a millionth of a sample of a whole number is that whole number.
    if (std::fabs(c.period - c.samples) < 1e-6) c.period = c.samples;
    return c;
}

// A delay of a fractional number of samples: the value of a series d samples before position
// k, linearly interpolated between the two samples around it. A whole delay reads the sample
// itself, bit for bit.
struct SampleDelay {
    int64_t whole = 0;      // floor(d)
    float fraction = 0.0f;  // d - floor(d), in [0, 1)

    // x at k - d: reads x[k - whole] and, for a fractional delay, x[k - whole - 1].
    float Before(const float* x, int64_t k) const {
        const float a = x[k - whole];
        if (fraction == 0.0f) return a;
        return a - fraction * (a - x[k - whole - 1]);
    }
    // x at k + d: reads x[k + whole] and, for a fractional delay, x[k + whole + 1].
    float After(const float* x, int64_t k) const {
        const float a = x[k + whole];
        if (fraction == 0.0f) return a;
        return a + fraction * (x[k + whole + 1] - a);
    }
    // The samples before k that Before reads (after k that After reads).
    int64_t reach() const { return fraction == 0.0f ? whole : whole + 1; }
};

inline SampleDelay DelayOf(double samples) {
    SampleDelay d;
    const double w = std::floor(samples);
    d.whole = static_cast<int64_t>(w);
    d.fraction = static_cast<float>(samples - w);
    if (d.fraction >= 1.0f) {  // rounded up to a whole sample
        d.whole += 1;
        d.fraction = 0.0f;
    }
    return d;
}

// The value at sample j of a series referred to the first cycle: x at j - m P, the point of
// the same phase in samples 0 .. P (m the whole cycles from the start to j), interpolated
// between the samples around it. For a whole cycle x[j % N] itself.
inline float FirstCycleValue(const float* x, int64_t j, const LineCycle& cycle) {
    if (cycle.whole()) return x[j % cycle.samples];
    const double m = std::floor(static_cast<double>(j) / cycle.period);
    const double at = static_cast<double>(j) - m * cycle.period;
    const int64_t i = static_cast<int64_t>(std::floor(at));
    const float f = static_cast<float>(at - static_cast<double>(i));
    const float a = x[i];
    return f == 0.0f ? a : a + f * (x[i + 1] - a);
}

}  // namespace velkorn::signal
