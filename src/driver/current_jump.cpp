// Size of a sustained current change in the current segment: the largest one-cycle change of a
// phase current in the cycle after the change is confirmed.
#include "driver/current_jump.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lineanalysis/segment_signals.h"
#include "platform/cpu_features.h"

namespace velkorn::driver {

namespace {

// The four current series of the measure: phases A, B, C and the fourth current, either an
// array of its own or, when fourth is null, the phases' sum A + B + C formed where read with
// the additions in the order the fill of the I0sum slot performs them (the same bits).
struct Currents {
    const float* x[3];
    const float* fourth;
    float At(int q, int64_t k) const {
        if (q < 3) return x[q][k];
        return fourth ? fourth[k] : x[0][k] + x[1][k] + x[2][k];
    }
};

// The change of the two-sample sum over one cycle at position k of current series q.
inline float CycleChange(const Currents& c, int q, int64_t k, int64_t N) {
    return std::fabs(c.At(q, k + N + 1) + c.At(q, k + N) - c.At(q, k) - c.At(q, k + 1));
}

// The positions a block test covers.
constexpr int64_t kBlock = 32;

#if defined(__GNUC__)
#define VELKORN_ALWAYS_INLINE __attribute__((always_inline)) inline

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

// Lanes k .. k+W-1 of current series q (W = the vector's width), as CycleChange reads them.
template <typename Vec>
VELKORN_ALWAYS_INLINE void LoadSeries(Vec& v, const Currents& c, int q, int64_t k) {
    if (q < 3 || c.fourth) {
        std::memcpy(&v, (q < 3 ? c.x[q] : c.fourth) + k, sizeof v);
        return;
    }
    Vec a, b, d;
    std::memcpy(&a, c.x[0] + k, sizeof a);
    std::memcpy(&b, c.x[1] + k, sizeof b);
    std::memcpy(&d, c.x[2] + k, sizeof d);
    v = a + b + d;
}

// The first position of k .. range-1, in steps of whole blocks, whose block holds a change above
// the threshold in some current series (range when none): the same sums in the same order as
// CycleChange, a vector's width of positions at a time, the comparisons of the block's positions
// in all four series gathered before one test.
template <typename Vec, typename Mask>
VELKORN_ALWAYS_INLINE int64_t ScanBlocks(const Currents& c, int64_t k, int64_t range, int64_t N,
                                         float threshold) {
    constexpr int64_t kWidth = sizeof(Vec) / sizeof(float);
    const Mask magnitude = Mask{} + 0x7fffffff;
    const Vec t = Vec{} + threshold;
    for (; k + kBlock <= range; k += kBlock) {
        // The phases are read straight from the recording's arrays, which the data file reader
        // filled long before: their lines are asked for 4 KB ahead (a hint, which reads nothing
        // and never faults, even past an array's end).
        for (int q = 0; q < 3; ++q) {
            __builtin_prefetch(c.x[q] + k + N + 1024);
            __builtin_prefetch(c.x[q] + k + N + 1024 + 16);
        }
        Mask above = {};
        for (int q = 0; q < 4; ++q)
            for (int64_t h = 0; h < kBlock; h += kWidth) {
                const int64_t a = k + h;
                const int64_t b = a + N;
                Vec late1, late, early, early1;
                LoadSeries(late1, c, q, b + 1);
                LoadSeries(late, c, q, b);
                LoadSeries(early, c, q, a);
                LoadSeries(early1, c, q, a + 1);
                const Vec sum = late1 + late - early - early1;
                Mask bits;
                std::memcpy(&bits, &sum, sizeof bits);
                bits &= magnitude;  // |sum|, as fabs
                Vec d;
                std::memcpy(&d, &bits, sizeof d);
                above |= d > t;
            }
        int32_t any = 0;
        for (int64_t lane = 0; lane < kWidth; ++lane) any |= above[lane];
        if (any) return k;
    }
    return k;
}

#if defined(VELKORN_AVX2_KERNELS)
typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Int8 __attribute__((vector_size(32)));

// Eight positions to a vector where the processor has them.
VELKORN_AVX2_TARGET int64_t ScanBlocksWide(const Currents& c, int64_t k, int64_t range, int64_t N,
                                           float threshold) {
    return ScanBlocks<Float8, Int8>(c, k, range, N, threshold);
}
#endif
#endif

// The first position of k .. range-1, in steps of whole blocks, whose block holds a change above
// the threshold in some current series (range when none): the positions passed over only count
// the counters down. The block test has no branch per position.
int64_t NextBlockAbove(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold) {
#if defined(VELKORN_AVX2_KERNELS)
    if (ProcessorRunsAvx2()) return ScanBlocksWide(c, k, range, N, threshold);
#endif
#if defined(__GNUC__)
    return ScanBlocks<Float4, Int4>(c, k, range, N, threshold);
#else
    for (; k + kBlock <= range; k += kBlock) {
        bool above = false;
        for (int q = 0; q < 4; ++q)
            for (int64_t j = 0; j < kBlock; ++j) above |= CycleChange(c, q, k + j, N) > threshold;
        if (above) return k;
    }
    return k;
#endif
}

// The measure over count samples of each current series.
CurrentJump Measure(const Currents& c, int64_t count, int32_t samplesPerCycle, float threshold) {
    CurrentJump result;
    const int64_t N = samplesPerCycle;
    const int64_t range = count - (2 * N + 1);
    if (range <= 0 || N < 0) return result;

    int32_t counters[4] = {0, 0, 0, 0};
    int64_t k = 0;
    bool stopped = false;
    int64_t checkedTo = 0;  // positions before this one are known to be in a block with a change
    for (; k < range && !stopped; ++k) {
        if (k >= checkedTo) {
            // Over a run of blocks without a change above the threshold every counter only
            // counts down, by one a position, to zero.
            const int64_t next = NextBlockAbove(c, k, range, N, threshold);
            const int64_t passed = next - k;
            for (int32_t& n : counters) n = static_cast<int32_t>(std::max<int64_t>(n - passed, 0));
            k = next;
            checkedTo = k + kBlock;
            if (k >= range) break;
        }
        for (int q = 0; q < 4; ++q) {
            const float d = CycleChange(c, q, k, N);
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
                std::max(largest[q], std::fabs(x[s + j + 1] + x[s + j] - x[s + j - N] - x[s + j + 1 - N]));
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
    return Measure(c, std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size()), samplesPerCycle,
                   threshold);
}

CurrentJump MeasureCurrentJump(const float* const phases[3], int64_t count, int32_t samplesPerCycle,
                               float threshold) {
    return Measure(Currents{{phases[0], phases[1], phases[2]}, nullptr}, count, samplesPerCycle, threshold);
}

}  // namespace velkorn::driver

// Phase currents that the screening's fill owes are read in place in the recording, with their
// sum formed where read; otherwise the slots are read.
namespace velkorn::driver {

CurrentJump MeasureScreenedCurrentJump(const Recording& recording, SegmentWork& work, int32_t sampleCount,
                                       int32_t samplesPerCycle, float threshold) {
    namespace la = velkorn::lineanalysis;
    const int64_t count = std::min<int64_t>(sampleCount, work.SignalSamples[kIa].size());
    const float* phases[3] = {la::OwedSamplesInPlace(recording, work, kIa),
                              la::OwedSamplesInPlace(recording, work, kIb),
                              la::OwedSamplesInPlace(recording, work, kIc)};
    const bool inPlace = phases[0] && phases[1] && phases[2] && work.SamplesOwed[kI0sum].owed &&
                         count <= work.SamplesOwed[kIa].count;
    if (inPlace) return MeasureCurrentJump(phases, count, samplesPerCycle, threshold);
    la::FormOwedSamples(recording, work);
    return MeasureCurrentJump(work, sampleCount, samplesPerCycle, threshold);
}

}  // namespace velkorn::driver
