/*
 * Judges the line by comparing per-phase RMS states with one another, using one current threshold
 * that callers pass to each test. ReadLineState turns the phasors at a position into such a state.
 * The tests build on each other: BackUnderLoad adds a lower current limit to IsHealthyLoad, which
 * first rules out fault current through CarriesFaultCurrent. BeganInsideFault and FindSelfClearing
 * read the states they need from the segment themselves.
 */
#include "lineanalysis/disturbance_screen.h"

#include <algorithm>

#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/phasor_rms.h"

namespace velkorn::lineanalysis {

float DisturbanceThreshold(float ratedSecondaryCurrent) {
    // A tenth of the rated current; its floor scales with the rating too (0.5 A for a 5 A
    // transformer, 0.1 A for a 1 A one), and a unit without a usable rating takes the 5 A one's.
    const float rated =
        ratedSecondaryCurrent > 0.0f && ratedSecondaryCurrent < 1e6f ? ratedSecondaryCurrent : 5.0f;
    return 0.1f * rated;
}

LineState ReadLineState(SegmentWork& work, int64_t position) {
    LineState state;
    const int32_t p = PhasorPosition(work, position);
    // All six series are checked before the first read, so a short one yields an all-zero state,
    // not a partly filled one. A negative p fails too, as the cast makes it huge.
    for (int q = 0; q < 3; ++q) {
        if (static_cast<size_t>(p) >= work.PhasorRe[kUa + q].size() ||
            static_cast<size_t>(p) >= work.PhasorIm[kUa + q].size() ||
            static_cast<size_t>(p) >= work.PhasorRe[kIa + q].size() ||
            static_cast<size_t>(p) >= work.PhasorIm[kIa + q].size())
            return LineState{};
    }
    for (int q = 0; q < 3; ++q) {
        const PhasorView u = ReadPhasors(work, kUa + q, p, p);
        const PhasorView i = ReadPhasors(work, kIa + q, p, p);
        state.voltage[q] = velkorn::signal::PhasorRms(u.re, u.im, p);
        state.current[q] = velkorn::signal::PhasorRms(i.re, i.im, p);
    }
    return state;
}

bool BeganInsideFault(SegmentWork& work, int32_t s, float threshold) {
    const int32_t N = work.SamplesPerCycle;
    // From s = N on, the window of position 0 ends no later than s.
    if (N < 1 || s < N) return false;
    const LineState first = ReadLineState(work, 0), after = ReadLineState(work, static_cast<int64_t>(s) + N);
    // The threshold is a tenth of the rated current: fault current above the rating, or a lesser
    // one under a sunk voltage.
    for (int q = 0; q < 3; ++q) {
        const bool faultCurrent =
            first.current[q] > 10.0f * threshold ||
            (first.current[q] > 2.0f * threshold && first.voltage[q] < 0.9f * after.voltage[q]);
        if (faultCurrent && after.current[q] < threshold) return true;
    }
    return false;
}

bool BackUnderLoad(const LineState& now, const LineState& load, float threshold) {
    if (!IsHealthyLoad(now, load, threshold)) return false;
    // A switched-off line passes the healthy test, since zero current exceeds no load; this lower
    // limit rejects it. A phase loaded below the threshold cannot fail here: 0.3 A - 0.5 A is
    // negative.
    for (int q = 0; q < 3; ++q)
        if (now.current[q] < load.current[q] - threshold) return false;
    return true;
}

int32_t FindSelfClearing(SegmentWork& work, int32_t start, const LineState& load, float threshold,
                         int32_t within) {
    const int32_t N = work.SamplesPerCycle;
    if (N < 1 || start < 0) return 0;
    if (!(load.current[0] > threshold || load.current[1] > threshold || load.current[2] > threshold))
        return 0;
    // At least 1, so that the second look reads a later position even when N < 4.
    const int32_t q = std::max(N / 4, 1);
    // Keeps the window of p + q inside the segment: with N = 80 and 800 samples, q is 20 and last
    // 699, so the second look reads samples 719 to 799.
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(work.SegmentLength) - N - 1 - q,
                                           static_cast<int64_t>(start) + within);
    // p starts at 1 or later, which leaves 0 free to mean not found.
    for (int64_t p = static_cast<int64_t>(start) + q; p <= last; ++p)
        if (BackUnderLoad(ReadLineState(work, p), load, threshold) &&
            BackUnderLoad(ReadLineState(work, p + q), load, threshold))
            return static_cast<int32_t>(p);
    return 0;
}

bool CarriesFaultCurrent(const LineState& now, const LineState& load, float threshold) {
    for (int q = 0; q < 3; ++q)
        if (now.current[q] > load.current[q] + threshold) return true;
    return false;
}

bool IsHealthyLoad(const LineState& now, const LineState& load, float threshold) {
    if (CarriesFaultCurrent(now, load, threshold)) return false;
    // A phase whose load voltage is zero cannot fail this test.
    for (int q = 0; q < 3; ++q)
        if (now.voltage[q] < 0.9f * load.voltage[q]) return false;
    return true;
}

}  // namespace velkorn::lineanalysis
