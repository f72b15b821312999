// The current-jump search's block test, written once for every vector width: whether a block
// of positions holds a one-cycle change above the threshold in some current series.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/cpu_features.h"

namespace velkorn::driver {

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
#endif

// The first position of k .. range-1, in steps of whole blocks, whose block holds a change above
// the threshold in some current series (range when none).
using BlockTest = int64_t (*)(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold);

// The forms of the levels (driver/driver_kernels.h holds the table).
int64_t NextBlockAbovePortable(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold);
int64_t NextBlockAboveSse2(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold);
int64_t NextBlockAboveAvx2(const Currents& c, int64_t k, int64_t range, int64_t N, float threshold);

}  // namespace velkorn::driver
