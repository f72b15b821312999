// Fault start in a segment: the first position at which the cycle-to-cycle change of a phase
// or zero-sequence current itself changes by more than a tenth of the rated current (at least
// 0.5 A secondary) at three positions more than it stays below. The scan may begin later in the
// segment, after a disturbance that was found not to be a new fault.
#include "lineanalysis/disturbance_start.h"

#include <algorithm>
#include <cmath>

#include "lineanalysis/disturbance_screen.h"
#include "lineanalysis/sample_access.h"
#include "signal/line_cycle.h"

namespace velkorn::lineanalysis {

using velkorn::signal::DelayOf;
using velkorn::signal::LineCycle;
using velkorn::signal::SampleDelay;

int32_t FirstSustainedCycleChange(const float* const* series, int seriesCount, int64_t count,
                                  const LineCycle& cycle, int32_t samplesPerCycle, float threshold,
                                  int64_t from) {
    const int32_t N = samplesPerCycle;
    if (N < 1 || seriesCount < 0 || seriesCount > 4) return 0;
    // A work whose cycle is not the one of its samples per cycle is taken at N whole samples.
    const bool whole = cycle.whole() || cycle.samples != N;
    const SampleDelay one = DelayOf(whole ? N : cycle.period);
    const SampleDelay two = DelayOf(whole ? 2.0 * N : 2.0 * cycle.period);
    int32_t counters[4] = {0, 0, 0, 0};
    for (int64_t k = std::max<int64_t>(from, 0) + two.reach(); k <= count - 1; ++k) {
        for (int q = 0; q < seriesCount; ++q) {
            const float* x = series[q];
            if (!x) continue;
            const float now = x[k], before = one.Before(x, k), earlier = two.Before(x, k);
            const float delta = std::fabs(std::fabs(now - before) - std::fabs(before - earlier));
            if (delta > threshold) {
                if (++counters[q] >= 3) return static_cast<int32_t>(k - 3);
            } else if (counters[q] > 0) {
                --counters[q];
            }
        }
    }
    return 0;
}

int32_t DetectDisturbanceStart(const SegmentWork& work, int32_t segmentCount, float ratedSecondaryCurrent,
                               int32_t from) {
    const LineCycle& cycle = work.Cycle;
    const int32_t N = work.SamplesPerCycle;
    if (N < 1) return 0;
    const int64_t count =
        std::min<int64_t>(segmentCount, ShortestOf({&work.SignalSamples[kIa], &work.SignalSamples[kIb],
                                                    &work.SignalSamples[kIc], &work.SignalSamples[kI0sum]}));
    const float* x[4] = {work.SignalSamples[kIa].data(), work.SignalSamples[kIb].data(),
                         work.SignalSamples[kIc].data(), work.SignalSamples[kI0sum].data()};
    return FirstSustainedCycleChange(x, 4, count, cycle, N, DisturbanceThreshold(ratedSecondaryCurrent),
                                     from);
}

}  // namespace velkorn::lineanalysis
