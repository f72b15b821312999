#include "lineanalysis/fault_evolution.h"

#include <algorithm>
#include <cmath>

#include "analysis/fault_types.h"
#include "lineanalysis/phase_selection.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/line_cycle.h"

namespace velkorn::lineanalysis {
namespace {

using velkorn::signal::FirstCycleValue;
using velkorn::signal::LineCycle;

// The quantities an evolution is looked for on: phase-to-phase differences (a, b) or one phase
// current (b = -1), the zero-sequence sum being slot 3.
struct Quantity {
    int a = -1, b = -1;
    float At(const float* const* x, int64_t j) const { return b < 0 ? x[a][j] : x[a][j] - x[b][j]; }
};

int PhaseIndex(int32_t bit) { return bit == kPhaseBitA ? 0 : bit == kPhaseBitB ? 1 : 2; }

int PhaseCount(int32_t type) {
    return ((type & kPhaseBitA) != 0) + ((type & kPhaseBitB) != 0) + ((type & kPhaseBitC) != 0);
}

}  // namespace

FaultEvolution FindFaultEvolution(SegmentWork& work, int32_t s, int32_t end, const MonitoredUnit& unit,
                                  float threshold) {
    FaultEvolution none;
    const int32_t N = work.SamplesPerCycle, h = N / 2;
    if (N < 4 || s < N || static_cast<int64_t>(end) - s < N) return none;
    for (int slot = kIa; slot <= kI0sum; ++slot)
        if (work.SignalSamples[slot].size() <= static_cast<size_t>(end)) return none;
    const LineCycle cycle = work.Cycle.samples == N
                                ? work.Cycle
                                : velkorn::signal::CycleOf(N * 50, velkorn::signal::kNominalFrequency);
    ReadSamples(work, 0, static_cast<int64_t>(N) + 1);
    const SampleView v = ReadSamples(work, static_cast<int64_t>(s) - N, static_cast<int64_t>(end) + 1);
    const float* x[4] = {v.slot[kIa], v.slot[kIb], v.slot[kIc], v.slot[kI0sum]};
    for (const float* p : x)
        if (!p) return none;

    // RMS over the half cycle from `from` of a quantity, as it is or superimposed (minus its value
    // at the same point of the first cycle).
    const auto rms = [&](const Quantity& q, int64_t from, bool superimposed) {
        double sum = 0.0;
        for (int64_t j = from; j < from + h; ++j) {
            double d = q.At(x, j);
            if (superimposed)
                d -= q.b < 0 ? FirstCycleValue(x[q.a], j, cycle)
                             : FirstCycleValue(x[q.a], j, cycle) - FirstCycleValue(x[q.b], j, cycle);
            sum += d * d;
        }
        return static_cast<float>(std::sqrt(sum / h));
    };
    const float groundThreshold = GroundCurrentThreshold(unit);
    const int32_t ground = rms({3, -1}, s, true) >= groundThreshold ? 1 : 0;
    const int32_t first =
        ClassifyFaultPhases(rms({0, 1}, s, true), rms({1, 2}, s, true), rms({2, 0}, s, true), ground);
    if (first == 0) return none;

    // The currents the first type leaves unchanged.
    Quantity quiet[2];
    int quietCount = 0;
    const int32_t phases = first & (kPhaseBitA | kPhaseBitB | kPhaseBitC);
    if (PhaseCount(first) == 1) {
        int sound[2], n = 0;
        for (int32_t bit : {kPhaseBitA, kPhaseBitB, kPhaseBitC})
            if ((phases & bit) == 0) sound[n++] = PhaseIndex(bit);
        quiet[quietCount++] = {sound[0], sound[1]};
    } else if (PhaseCount(first) == 2 && (first & kPhaseBitN) == 0) {
        for (int32_t bit : {kPhaseBitA, kPhaseBitB, kPhaseBitC})
            if ((phases & bit) == 0) quiet[quietCount++] = {PhaseIndex(bit), -1};
        quiet[quietCount++] = {3, -1};
    } else {
        return none;
    }

    // The earliest start of a sustained cycle-to-cycle change of a quiet current after the first
    // half cycle, by more than the threshold above its largest change in that half cycle.
    int64_t earliest = static_cast<int64_t>(end) - h;
    const Quantity* moved = nullptr;
    for (int k = 0; k < quietCount; ++k) {
        const Quantity& q = quiet[k];
        const auto change = [&](int64_t j) { return std::fabs(q.At(x, j) - q.At(x, j - N)); };
        float settled = 0.0f;
        for (int64_t j = s; j < static_cast<int64_t>(s) + h; ++j) settled = std::max(settled, change(j));
        const float level = threshold + 2.0f * settled;
        int run = 0;
        int64_t runStart = 0;
        for (int64_t j = static_cast<int64_t>(s) + h; j < earliest; ++j) {
            if (change(j) <= level) {
                run = 0;
                continue;
            }
            if (run++ == 0) runStart = j;
            if (run >= 3) {
                earliest = runStart;
                moved = &q;
                break;
            }
        }
    }
    if (!moved) return none;
    // A fault that takes further phases drives current into them: the quiet current grows (an
    // interruption takes it away).
    const int64_t after = earliest + N / 4;
    if (after + h > end || !(rms(*moved, after, false) > rms(*moved, s, false) + threshold)) return none;
    // The later type: the first one's phases, each further phase whose current grows by more than
    // a third of what the first type's phases gained at the inception, and ground when the
    // superimposed zero-sequence current reaches the ground threshold.
    float gained = 0.0f;
    for (int32_t bit : {kPhaseBitA, kPhaseBitB, kPhaseBitC}) {
        if ((phases & bit) == 0) continue;
        const Quantity q{PhaseIndex(bit), -1};
        gained = std::max(gained, rms(q, s, false) - rms(q, static_cast<int64_t>(s) - N, false));
    }
    int32_t later = first;
    for (int32_t bit : {kPhaseBitA, kPhaseBitB, kPhaseBitC}) {
        if ((phases & bit) != 0) continue;
        const Quantity q{PhaseIndex(bit), -1};
        if (gained > threshold && rms(q, after, false) - rms(q, s, false) > gained / 3.0f) later |= bit;
    }
    if (rms({3, -1}, after, true) >= groundThreshold) later |= kPhaseBitN;
    if (later == first) return none;
    FaultEvolution found;
    found.found = true;
    found.firstType = first;
    found.laterType = later;
    found.position = static_cast<int32_t>(earliest);
    return found;
}

}  // namespace velkorn::lineanalysis
