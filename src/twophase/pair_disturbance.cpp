// Disturbance detection on the present phase currents of a two-phase unit: the start of a
// fault within a segment, and the driver's score of a candidate unit.
#include <algorithm>
#include <cmath>

#include "lineanalysis/disturbance_start.h"
#include "signal/line_cycle.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

namespace {

// Up/down counter of a sustained change: up when the change is seen, down (not below 0) when not.
inline void Count(int32_t& counter, bool seen) {
    if (seen)
        ++counter;
    else if (counter > 0)
        --counter;
}

}  // namespace

// The change between consecutive cycles must stay above the threshold for three positions on
// one present current (lineanalysis::FirstSustainedCycleChange).
int32_t DetectPairDisturbanceStart(const SegmentWork& work, const SampleSegment& segment, uint16_t presence,
                                   float ratedSecondaryCurrent) {
    const int32_t N = work.SamplesPerCycle;
    int32_t count = std::min<int32_t>(segment.Count, work.BufferLength);
    for (int k = 0; k < 3; ++k)
        if (presence & kPresence[k])
            count = static_cast<int32_t>(std::min<int64_t>(count, work.SignalSamples[kIa + k].size()));
    const float threshold = std::max(0.2f * ratedSecondaryCurrent, 0.5f);
    if (N < 1) return 0;
    const float* present[3];
    for (int k = 0; k < 3; ++k)
        present[k] = (presence & kPresence[k]) ? work.SignalSamples[kIa + k].data() : nullptr;
    return lineanalysis::FirstSustainedCycleChange(present, 3, count, work.Cycle, N, threshold, 0);
}

PairDisturbance MeasurePairDisturbance(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                                       float threshold, uint16_t presenceMask) {
    PairDisturbance result;
    const int32_t N = samplesPerCycle;
    const int32_t count = std::min<int32_t>(sampleCount, work.BufferLength);
    const int32_t M = count - (2 * N + 1);
    if (M <= 0 || N < 1) return result;
    for (int k = 0; k < 4; ++k)
        if ((presenceMask & kPresence[k]) && work.SignalSamples[kIa + k].size() < static_cast<size_t>(count))
            return result;

    // Change of the two-sample sum over one cycle.
    // A cycle on: the samples N on, or interpolated a fractional period on.
    const bool whole = work.Cycle.whole() || work.Cycle.samples != N;
    const signal::SampleDelay ahead = signal::DelayOf(whole ? N : work.Cycle.period);
    auto change = [&](int k, int32_t i) {
        const float* x = work.SignalSamples[kIa + k].data();
        return std::fabs((ahead.After(x, i) + ahead.After(x, i + 1)) - (x[i] + x[i + 1]));
    };
    int32_t counters[4] = {0, 0, 0, 0};
    int32_t i = 0;
    bool stopped = false;
    for (; i < M && !stopped; ++i) {
        for (int k = 0; k < 4 && !stopped; ++k) {
            if (!(presenceMask & kPresence[k])) continue;
            Count(counters[k], change(k, i) > threshold);
            stopped = counters[k] >= 3;
        }
        if (stopped) break;
    }
    if (!std::any_of(counters, counters + 4, [](int32_t c) { return c > 0; })) return result;
    result.found = true;
    result.start = i + N;

    // The score: the largest change of the phase currents over the cycle from there (the
    // positions reach at most sample count - 1).
    float best = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (!(presenceMask & kPresence[k])) continue;
        float peak = 0.0f;
        for (int32_t p = i; p < i + N; ++p) peak = std::max(peak, change(k, p));
        if (peak > best) best = peak;
    }
    result.score = best;
    return result;
}

}  // namespace velkorn::twophase
