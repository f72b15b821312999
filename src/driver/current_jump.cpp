// Size of a sustained current change in the current segment: the largest one-cycle change of a
// phase current in the cycle after the change is confirmed.
#include "driver/current_jump.h"

#include <algorithm>
#include <cmath>

#include "analysis/fault_analyzer.h"

namespace velkorn::driver {

CurrentJump MeasureCurrentJump(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                               float threshold) {
    CurrentJump result;
    const int64_t N = samplesPerCycle;
    const int64_t count = std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size());
    const int64_t range = count - (2 * N + 1);
    if (range <= 0 || N < 0) return result;

    int32_t counters[4] = {0, 0, 0, 0};
    int64_t k = 0;
    bool stopped = false;
    for (; k < range && !stopped; ++k) {
        for (int q = 0; q < 4; ++q) {
            const float* x = work.SignalSamples[kIa + q].data();
            const float d = std::fabs(x[k + N + 1] + x[k + N] - x[k] - x[k + 1]);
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
    if (std::none_of(counters, counters + 4, [](int32_t c) { return c > 0; })) return result;
    result.found = true;
    result.start = static_cast<int32_t>(N + k);
    if (N < 1) {
        result.score = 0.0f;
        return result;
    }

    const int64_t s = result.start;
    float largest[3] = {0.0f, 0.0f, 0.0f};
    for (int q = 0; q < 3; ++q) {
        const float* x = work.SignalSamples[kIa + q].data();
        for (int64_t j = 0; j < N; ++j)
            largest[q] =
                std::max(largest[q], std::fabs(x[s + j + 1] + x[s + j] - x[s + j - N] - x[s + j + 1 - N]));
    }
    result.score = std::max({largest[0], largest[1], largest[2]});
    return result;
}

}  // namespace velkorn::driver

float CFaultAnalyzer::MeasureCurrentJump(int32_t sampleCount, int32_t samplesPerCycle, float threshold) {
    const velkorn::driver::CurrentJump jump =
        velkorn::driver::MeasureCurrentJump(work, sampleCount, samplesPerCycle, threshold);
    if (jump.found) findings.DisturbanceStart = jump.start;
    return jump.score;
}
