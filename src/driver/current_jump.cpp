// Size of a sustained current change in the current segment: the largest one-cycle change of a
// phase current in the cycle after the change is confirmed.
#include "driver/current_jump.h"

#include <algorithm>
#include <cmath>

#include "analysis/fault_analyzer.h"

namespace velkorn::driver {

namespace {

// The change of the two-sample sum over one cycle at position k of a current series.
inline float CycleChange(const float* x, int64_t k, int64_t N) {
    return std::fabs(x[k + N + 1] + x[k + N] - x[k] - x[k + 1]);
}

// The first position of k .. range-1, in steps of whole blocks of eight, whose block holds a
// change above the threshold in some current series (range when none): the positions passed
// over only count the counters down. The block test has no branch per position.
int64_t NextBlockAbove(const float* const* x, int64_t k, int64_t range, int64_t N, float threshold) {
    constexpr int64_t kBlock = 8;
    for (; k + kBlock <= range; k += kBlock) {
        bool above = false;
        for (int q = 0; q < 4; ++q)
            for (int64_t j = 0; j < kBlock; ++j) above |= CycleChange(x[q], k + j, N) > threshold;
        if (above) return k;
    }
    return k;
}

}  // namespace

CurrentJump MeasureCurrentJump(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                               float threshold) {
    CurrentJump result;
    const int64_t N = samplesPerCycle;
    const int64_t count = std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size());
    const int64_t range = count - (2 * N + 1);
    if (range <= 0 || N < 0) return result;

    int32_t counters[4] = {0, 0, 0, 0};
    const float* series[4] = {work.SignalSamples[kIa].data(), work.SignalSamples[kIb].data(),
                              work.SignalSamples[kIc].data(), work.SignalSamples[kI0sum].data()};
    int64_t k = 0;
    bool stopped = false;
    int64_t checkedTo = 0;  // positions before this one are known to be in a block with a change
    for (; k < range && !stopped; ++k) {
        if (k >= checkedTo) {
            // Over a run of blocks without a change above the threshold every counter only
            // counts down, by one a position, to zero.
            const int64_t next = NextBlockAbove(series, k, range, N, threshold);
            const int64_t passed = next - k;
            for (int32_t& c : counters) c = static_cast<int32_t>(std::max<int64_t>(c - passed, 0));
            k = next;
            checkedTo = k + 8;
            if (k >= range) break;
        }
        for (int q = 0; q < 4; ++q) {
            const float d = CycleChange(series[q], k, N);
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
