// Size of a sustained current change in the current segment: the largest one-cycle change of a
// phase current in the cycle after the change is confirmed.
#include "driver/current_jump.h"

#include <algorithm>
#include <cmath>

#include "driver/current_jump_blocks.h"
#include "driver/driver_kernels.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/line_cycle.h"

namespace velkorn::driver {

// One position at a time, every series' change against the threshold.
int64_t NextBlockAbovePortable(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold) {
    for (; k + kBlock <= range; k += kBlock) {
        bool above = false;
        for (int q = 0; q < 4; ++q)
            for (int64_t j = 0; j < kBlock; ++j) above |= CycleChange(c, q, k + j, N) > threshold;
        if (above) return k;
    }
    return k;
}

namespace {

// The cycle of the measure: N whole samples, or a fractional period whose values a cycle on
// are read interpolated.
struct MeasureCycle {
    int64_t N = 0;
    velkorn::signal::SampleDelay period;
    bool whole() const { return period.fraction == 0.0f; }
    // Current series q a cycle after sample k.
    float Ahead(const Currents& c, int q, int64_t k) const {
        const float a = c.At(q, k + period.whole);
        return a + period.fraction * (c.At(q, k + period.whole + 1) - a);
    }
    // The change of the two-sample sum over one cycle at position k (CycleChange for a whole
    // cycle, the same sums in the same order).
    float Change(const Currents& c, int q, int64_t k) const {
        if (whole()) return CycleChange(c, q, k, N);
        return std::fabs(Ahead(c, q, k + 1) + Ahead(c, q, k) - c.At(q, k) - c.At(q, k + 1));
    }
};

MeasureCycle MeasureCycleOf(const velkorn::signal::LineCycle& cycle, int32_t samplesPerCycle) {
    MeasureCycle m;
    m.N = samplesPerCycle;
    const bool whole = cycle.whole() || cycle.samples != samplesPerCycle;
    m.period = velkorn::signal::DelayOf(whole ? static_cast<double>(samplesPerCycle) : cycle.period);
    return m;
}

// The measure over count samples of each current series.
CurrentJump Measure(const Currents& c, int64_t count, const MeasureCycle& cycle, float threshold) {
    CurrentJump result;
    const int64_t N = cycle.N;
    const int64_t range = count - (2 * N + 1);
    if (range <= 0 || N < 0) return result;
    const BlockTest nextBlockAbove = DriverKernelsInForce().nextBlockAbove;

    int32_t counters[4] = {0, 0, 0, 0};
    int64_t k = 0;
    bool stopped = false;
    int64_t checkedTo = 0;  // positions before this one are known to be in a block with a change
    for (; k < range && !stopped; ++k) {
        // Over a run of blocks without a change above the threshold every counter only counts
        // down, by one a position, to zero; the block test takes whole cycles only.
        if (k >= checkedTo && cycle.whole()) {
            const int64_t next = nextBlockAbove(c, k, range, N, threshold);
            const int64_t passed = next - k;
            for (int32_t& n : counters) n = static_cast<int32_t>(std::max<int64_t>(n - passed, 0));
            k = next;
            checkedTo = k + kBlock;
            if (k >= range) break;
        }
        for (int q = 0; q < 4; ++q) {
            const float d = cycle.Change(c, q, k);
            if (d > threshold) {
                if (++counters[q] >= 3) {
                    stopped = true;
                    break;
                }
            } else if (counters[q] > 0) {
                --counters[q];
            }
        }
        if (stopped) break;
    }
    if (std::none_of(counters, counters + 4, [](int32_t n) { return n > 0; })) return result;
    result.found = true;
    result.start = static_cast<int32_t>(N + k);
    if (N < 1) {
        result.score = 0.0f;
        return result;
    }

    const int64_t s = result.start;
    float largest[3] = {0.0f, 0.0f, 0.0f};
    for (int q = 0; q < 3; ++q) {
        const float* x = c.x[q];
        for (int64_t j = 0; j < N; ++j)
            largest[q] =
                std::max(largest[q], std::fabs(x[s + j + 1] + x[s + j] - cycle.period.Before(x, s + j) -
                                               cycle.period.Before(x, s + j + 1)));
    }
    result.score = std::max({largest[0], largest[1], largest[2]});
    return result;
}

}  // namespace

CurrentJump MeasureCurrentJump(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                               float threshold) {
    const Currents c{
        {work.SignalSamples[kIa].data(), work.SignalSamples[kIb].data(), work.SignalSamples[kIc].data()},
        work.SignalSamples[kI0sum].data()};
    return Measure(c, std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size()),
                   MeasureCycleOf(work.Cycle, samplesPerCycle), threshold);
}

CurrentJump MeasureCurrentJump(const float* const phases[3], int64_t count, int32_t samplesPerCycle,
                               float threshold) {
    return Measure(
        Currents{{phases[0], phases[1], phases[2]}, nullptr}, count,
        MeasureCycleOf(velkorn::signal::CycleOf(samplesPerCycle * 50, velkorn::signal::kNominalFrequency),
                       samplesPerCycle),
        threshold);
}

// The phase currents as the screening's fill gives them: where it has not written them, in place
// in the recording, with their sum formed where read.
CurrentJump MeasureScreenedCurrentJump(SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                                       float threshold) {
    const int64_t count = std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size());
    const velkorn::lineanalysis::PhaseCurrentView v = velkorn::lineanalysis::ReadPhaseCurrents(work, count);
    return Measure(Currents{{v.phase[0], v.phase[1], v.phase[2]}, v.sum}, count,
                   MeasureCycleOf(work.Cycle, samplesPerCycle), threshold);
}

}  // namespace velkorn::driver
