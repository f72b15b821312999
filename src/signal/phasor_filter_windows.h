// The phasor filter's windows over a run of differences, written once for every vector width:
// a block of 4W neighbouring windows in four vectors of W doubles, lane l of vector v holding
// window W v + l. Each lane sums its own window over k = 0 .. N-1 in FilterOne's order, a
// multiply and a separate add each (the files of this filter are compiled without contraction
// and no level enables fused multiply-adds), so every width gives FilterOne's bits; blocking only
// lets neighbouring windows share one vector multiply and add, with the eight sums held in
// registers across the whole k loop.
#pragma once

#include <cstring>

#include "platform/cpu_features.h"
#include "signal/phasor_filter.h"

namespace velkorn::signal {

// Windows 0 .. positions-1 over the differences d (which hold positions + N - 1 values).
using PhasorWindowFilter = void (*)(const double* d, const PhasorBasis& basis, int positions, float* re,
                                    float* im);

// The forms of the levels (signal/signal_kernels.h holds the table).
void FilterWindowsPortable(const double* d, const PhasorBasis& basis, int positions, float* re, float* im);
void FilterWindowsSse2(const double* d, const PhasorBasis& basis, int positions, float* re, float* im);
void FilterWindowsAvx2(const double* d, const PhasorBasis& basis, int positions, float* re, float* im);

// One window: both sums over k = 0 .. N-1 in order.
VELKORN_ALWAYS_INLINE void FilterOne(const double* d, const PhasorBasis& basis, float* re, float* im) {
    double accRe = 0.0;
    double accIm = 0.0;
    const double* pair = basis.pairs.data();
    for (int k = 0; k < basis.n; ++k, pair += 4) {
        accRe += d[k] * pair[0];
        accIm += d[k] * pair[2];
    }
    *re = static_cast<float>(accRe);
    *im = static_cast<float>(accIm);
}

// W doubles to a vector: a plain double for W = 1, a vector of the compiler's extension above.
template <int kWidth>
struct DoubleLanes;

#if defined(__GNUC__)
template <class V, int kWidth>
struct VectorLanes {
    using Vector = V;
    // The coefficient of a basis pair (p[0], equal to p[1]) in every lane, through memory: a
    // vector built lane by lane in a template that has no target of its own would be put
    // together from halves.
    static VELKORN_ALWAYS_INLINE void Fill(Vector& v, const double* p) {
        double lanes[kWidth];
        for (int l = 0; l < kWidth; ++l) lanes[l] = p[0];
        std::memcpy(&v, lanes, sizeof v);
    }
    // The lanes rounded to f32, into out[0 .. W-1].
    static VELKORN_ALWAYS_INLINE void Narrow(const Vector& v, float* out) {
        for (int l = 0; l < kWidth; ++l) out[l] = static_cast<float>(v[l]);
    }
};

typedef double Double2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
template <>
struct DoubleLanes<2> : VectorLanes<Double2, 2> {
    // The pair holds the coefficient twice.
    static VELKORN_ALWAYS_INLINE void Fill(Vector& v, const double* p) { std::memcpy(&v, p, sizeof v); }
};
template <>
struct DoubleLanes<4> : VectorLanes<Double4, 4> {};
#endif

template <>
struct DoubleLanes<1> {
    using Vector = double;
    static VELKORN_ALWAYS_INLINE void Fill(Vector& v, const double* p) { v = p[0]; }
    static VELKORN_ALWAYS_INLINE void Narrow(const Vector& v, float* out) { *out = static_cast<float>(v); }
};

// Whole blocks of 4W windows from position `from` on, while they fit below `positions`; returns
// the first position not filtered.
template <int kWidth>
VELKORN_ALWAYS_INLINE int FilterBlocks(const double* d, const PhasorBasis& basis, int from, int positions,
                                       float* re, float* im) {
    using Lanes = DoubleLanes<kWidth>;
    using Vector = typename Lanes::Vector;
    constexpr int kBlock = 4 * kWidth;
    int i = from;
    for (; i + kBlock <= positions; i += kBlock) {
        Vector r0 = {}, r1 = {}, r2 = {}, r3 = {};
        Vector i0 = {}, i1 = {}, i2 = {}, i3 = {};
        const double* pair = basis.pairs.data();
        const double* dk = d + i;
        for (int k = 0; k < basis.n; ++k, pair += 4, ++dk) {
            Vector c, s, d0, d1, d2, d3;
            Lanes::Fill(c, pair);
            Lanes::Fill(s, pair + 2);
            std::memcpy(&d0, dk, sizeof d0);
            std::memcpy(&d1, dk + kWidth, sizeof d1);
            std::memcpy(&d2, dk + 2 * kWidth, sizeof d2);
            std::memcpy(&d3, dk + 3 * kWidth, sizeof d3);
            r0 += d0 * c;
            r1 += d1 * c;
            r2 += d2 * c;
            r3 += d3 * c;
            i0 += d0 * s;
            i1 += d1 * s;
            i2 += d2 * s;
            i3 += d3 * s;
        }
        Lanes::Narrow(r0, re + i);
        Lanes::Narrow(r1, re + i + kWidth);
        Lanes::Narrow(r2, re + i + 2 * kWidth);
        Lanes::Narrow(r3, re + i + 3 * kWidth);
        Lanes::Narrow(i0, im + i);
        Lanes::Narrow(i1, im + i + kWidth);
        Lanes::Narrow(i2, im + i + 2 * kWidth);
        Lanes::Narrow(i3, im + i + 3 * kWidth);
    }
    return i;
}

// The positions of the blocks of the widths kWidth, then each narrower one down to 2 (a
// narrower block takes what is left of a wider one), then one window at a time.
template <int kWidth>
VELKORN_ALWAYS_INLINE void FilterWindowsOf(const double* d, const PhasorBasis& basis, int positions,
                                           float* re, float* im) {
    int i = FilterBlocks<kWidth>(d, basis, 0, positions, re, im);
    if constexpr (kWidth > 2) i = FilterBlocks<kWidth / 2>(d, basis, i, positions, re, im);
    for (; i < positions; ++i) FilterOne(d + i, basis, re + i, im + i);
}

}  // namespace velkorn::signal
