// Size of a sustained current change in the current segment: the largest one-cycle change of a
// phase current in the cycle after the change is confirmed.
#include "driver/current_jump.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/fault_analyzer.h"

namespace velkorn::driver {

namespace {

// The change of the two-sample sum over one cycle at position k of a current series.
inline float CycleChange(const float* x, int64_t k, int64_t N) {
    return std::fabs(x[k + N + 1] + x[k + N] - x[k] - x[k + 1]);
}

// Whether some change of positions k .. k+7 of a series exceeds the threshold: the same sums in
// the same order as CycleChange, four positions to a vector where the compiler has them.
#if defined(__GNUC__)
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool BlockAbove(const float* x, int64_t k, int64_t N, float threshold) {
    const Int4 magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const Float4 t = {threshold, threshold, threshold, threshold};
    Int4 above = {0, 0, 0, 0};
    for (int64_t h = 0; h < 8; h += 4) {
        const float* a = x + k + h;
        const float* b = a + N;
        const Float4 sum = Load4(b + 1) + Load4(b) - Load4(a) - Load4(a + 1);
        Int4 bits;
        std::memcpy(&bits, &sum, sizeof bits);
        bits &= magnitude;  // |sum|, as fabs
        Float4 d;
        std::memcpy(&d, &bits, sizeof d);
        above |= d > t;
    }
    return (above[0] | above[1] | above[2] | above[3]) != 0;
}
#else
inline bool BlockAbove(const float* x, int64_t k, int64_t N, float threshold) {
    bool above = false;
    for (int64_t j = 0; j < 8; ++j) above |= CycleChange(x, k + j, N) > threshold;
    return above;
}
#endif

// The first position of k .. range-1, in steps of whole blocks of eight, whose block holds a
// change above the threshold in some current series (range when none): the positions passed
// over only count the counters down. The block test has no branch per position.
int64_t NextBlockAbove(const float* const* x, int64_t k, int64_t range, int64_t N, float threshold) {
    constexpr int64_t kBlock = 8;
    for (; k + kBlock <= range; k += kBlock)
        if (BlockAbove(x[0], k, N, threshold) || BlockAbove(x[1], k, N, threshold) ||
            BlockAbove(x[2], k, N, threshold) || BlockAbove(x[3], k, N, threshold))
            return k;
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
