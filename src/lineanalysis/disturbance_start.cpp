// Fault start in a segment: the first position at which the cycle-to-cycle change of a phase
// or zero-sequence current itself changes by more than a tenth of the rated current (at least
// 0.5 A secondary) at three positions more than it stays below. The scan may begin later in the
// segment, after a disturbance that was found not to be a new fault.
#include "lineanalysis/disturbance_start.h"

#include <algorithm>
#include <cmath>

#include "lineanalysis/disturbance_screen.h"
#include "lineanalysis/sample_access.h"

namespace velkorn::lineanalysis {

int32_t DetectDisturbanceStart(const SegmentWork& work, int32_t segmentCount, float ratedSecondaryCurrent,
                               int32_t from) {
    const int32_t N = work.SamplesPerCycle;
    const int64_t count =
        std::min<int64_t>(segmentCount, ShortestOf({&work.SignalSamples[kIa], &work.SignalSamples[kIb],
                                                    &work.SignalSamples[kIc], &work.SignalSamples[kI0sum]}));
    if (N < 1) return 0;
    const float T = DisturbanceThreshold(ratedSecondaryCurrent);

    int32_t counters[4] = {0, 0, 0, 0};
    for (int64_t i = std::max(from, 0); i + 2 * N <= count - 1; ++i) {
        for (int q = 0; q < 4; ++q) {
            const float* x = work.SignalSamples[kIa + q].data();
            const float delta = std::fabs(std::fabs(x[i + 2 * N] - x[i + N]) - std::fabs(x[i + N] - x[i]));
            if (delta > T) {
                if (++counters[q] >= 3) return static_cast<int32_t>(i - 3 + 2 * N);
            } else if (counters[q] > 0) {
                --counters[q];
            }
        }
    }
    return 0;
}

}  // namespace velkorn::lineanalysis
