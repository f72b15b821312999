#include "signal/phasor_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/cpu_features.h"
#include "signal/exact_math.h"

namespace velkorn::signal {
namespace {

double CosOf(const PhasorBasis& basis, int k) { return basis.pairs[4 * static_cast<std::size_t>(k)]; }
double NegSinOf(const PhasorBasis& basis, int k) { return basis.pairs[4 * static_cast<std::size_t>(k) + 2]; }

PhasorBasis MakeBasis(int rateHz) {
    PhasorBasis basis;
    basis.n = SamplesPerCycleOf(rateHz);
    if (basis.n < 5) return basis;  // also keeps the gain below from dividing by a zero rate
    const double rate = rateHz;
    const float gain = static_cast<float>(2.0 * std::fabs(ExactSin(double{kPi} * kNominalFrequency / rate)));
    if (gain == 0.0f) return basis;
    const float theta0 = static_cast<float>(double{kPi} * (1.0 - 2.0 * kNominalFrequency / rate) * 0.5);
    const int n = basis.n;
    basis.zero = false;
    basis.pairs.resize(4 * static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double angle = double{theta0} + 2.0 * k * double{kPi} / n;
        const float c = static_cast<float>(2.0 * ExactCos(angle) / gain / n);
        const float s = static_cast<float>(2.0 * ExactSin(angle) / gain / n);
        double* pair = &basis.pairs[4 * static_cast<std::size_t>(k)];
        pair[0] = pair[1] = c;
        pair[2] = pair[3] = -s;
    }
    return basis;
}

void ZeroPositions(float* re, float* im, int positions) {
    std::fill(re, re + positions, 0.0f);
    std::fill(im, im + positions, 0.0f);
}

// First differences d[j] = x[first+j+1] - x[first+j], j = 0 .. length-1: formed in f32 as the
// filter defines them, then held widened (exactly) to double so that the inner loop multiplies
// without converting.
void Differences(const float* x, int first, int length, std::vector<double>& d) {
    d.resize(static_cast<std::size_t>(length));
    const float* xs = x + first;
    for (int j = 0; j < length; ++j) d[j] = static_cast<double>(xs[j + 1] - xs[j]);
}

// One window: both sums over k = 0 .. N-1 in order.
inline void FilterOne(const double* d, const PhasorBasis& basis, float* re, float* im) {
    double accRe = 0.0;
    double accIm = 0.0;
    for (int k = 0; k < basis.n; ++k) {
        accRe += d[k] * CosOf(basis, k);
        accIm += d[k] * NegSinOf(basis, k);
    }
    *re = static_cast<float>(accRe);
    *im = static_cast<float>(accIm);
}

// Eight neighbouring windows at a time, d pointing at the first difference of the first one
// (reads d[0 .. N+6]). Each lane accumulates its own window's sum over k in the same order as
// FilterOne, so blocking changes no result bit; it only lets two windows share one vector
// multiply and add, with the sixteen sums held in registers across the whole k loop.
#if defined(__GNUC__)
typedef double Double2 __attribute__((vector_size(16)));

inline Double2 LoadDouble2(const double* p) {
    Double2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreFloat2(float* p, Double2 v) {
    p[0] = static_cast<float>(v[0]);
    p[1] = static_cast<float>(v[1]);
}

inline void FilterBlock8(const double* d, const PhasorBasis& basis, float* re, float* im) {
    Double2 r0 = {}, r1 = {}, r2 = {}, r3 = {};
    Double2 i0 = {}, i1 = {}, i2 = {}, i3 = {};
    const double* pair = basis.pairs.data();
    for (int k = 0; k < basis.n; ++k, pair += 4, ++d) {
        const Double2 c = LoadDouble2(pair);
        const Double2 s = LoadDouble2(pair + 2);
        const Double2 d0 = LoadDouble2(d), d1 = LoadDouble2(d + 2);
        const Double2 d2 = LoadDouble2(d + 4), d3 = LoadDouble2(d + 6);
        r0 += d0 * c;
        r1 += d1 * c;
        r2 += d2 * c;
        r3 += d3 * c;
        i0 += d0 * s;
        i1 += d1 * s;
        i2 += d2 * s;
        i3 += d3 * s;
    }
    StoreFloat2(re, r0);
    StoreFloat2(re + 2, r1);
    StoreFloat2(re + 4, r2);
    StoreFloat2(re + 6, r3);
    StoreFloat2(im, i0);
    StoreFloat2(im + 2, i1);
    StoreFloat2(im + 4, i2);
    StoreFloat2(im + 6, i3);
}
#else
inline void FilterBlock8(const double* d, const PhasorBasis& basis, float* re, float* im) {
    for (int w = 0; w < 8; ++w) FilterOne(d + w, basis, re + w, im + w);
}
#endif

// Sixteen neighbouring windows at a time in four-double vectors, where the processor has them
// (reads d[0 .. N+14]): each lane again sums its own window over k in FilterOne's order, with a
// multiply and a separate add (no fused multiply-add: the target enables none), so the result
// bits are those of FilterOne.
#if defined(VELKORN_AVX2_KERNELS)
typedef double Double4 __attribute__((vector_size(32)));

VELKORN_AVX2_TARGET void FilterBlocks16(const double* d, const PhasorBasis& basis, int blocks, float* re,
                                        float* im) {
    for (int b = 0; b < blocks; ++b, d += 16, re += 16, im += 16) {
        Double4 r0 = {}, r1 = {}, r2 = {}, r3 = {};
        Double4 i0 = {}, i1 = {}, i2 = {}, i3 = {};
        const double* pair = basis.pairs.data();
        const double* dk = d;
        for (int k = 0; k < basis.n; ++k, pair += 4, ++dk) {
            const Double4 c = {pair[0], pair[0], pair[0], pair[0]};
            const Double4 s = {pair[2], pair[2], pair[2], pair[2]};
            Double4 d0, d1, d2, d3;
            std::memcpy(&d0, dk, sizeof d0);
            std::memcpy(&d1, dk + 4, sizeof d1);
            std::memcpy(&d2, dk + 8, sizeof d2);
            std::memcpy(&d3, dk + 12, sizeof d3);
            r0 += d0 * c;
            r1 += d1 * c;
            r2 += d2 * c;
            r3 += d3 * c;
            i0 += d0 * s;
            i1 += d1 * s;
            i2 += d2 * s;
            i3 += d3 * s;
        }
        const Double4 rs[4] = {r0, r1, r2, r3};
        const Double4 is[4] = {i0, i1, i2, i3};
        for (int v = 0; v < 4; ++v)
            for (int lane = 0; lane < 4; ++lane) {
                re[4 * v + lane] = static_cast<float>(rs[v][lane]);
                im[4 * v + lane] = static_cast<float>(is[v][lane]);
            }
    }
}

#endif

// Windows 0 .. positions-1 over the differences d (which hold positions + N - 1 values).
void FilterPositions(const double* d, const PhasorBasis& basis, int positions, float* re, float* im) {
    int i = 0;
#if defined(VELKORN_AVX2_KERNELS)
    if (positions >= 16 && ProcessorRunsAvx2()) {
        const int blocks = positions / 16;
        FilterBlocks16(d, basis, blocks, re, im);
        i = 16 * blocks;
    }
#endif
    for (; i + 8 <= positions; i += 8) FilterBlock8(d + i, basis, re + i, im + i);
    for (; i < positions; ++i) FilterOne(d + i, basis, re + i, im + i);
}

}  // namespace

void PhasorFilterBasis(int rateHz, std::vector<float>& cosines, std::vector<float>& sines) {
    const PhasorBasis basis = MakeBasis(rateHz);
    cosines.clear();
    sines.clear();
    if (basis.zero) return;
    for (int k = 0; k < basis.n; ++k) {
        cosines.push_back(static_cast<float>(CosOf(basis, k)));
        sines.push_back(static_cast<float>(-NegSinOf(basis, k)));
    }
}

int PhasorPositionCount(int count, int samplesPerCycle) {
    if (count <= 0) return 0;
    if (samplesPerCycle <= 0) return count;
    return count > samplesPerCycle ? count - samplesPerCycle : 0;
}

int PhasorFilter(const float* x, int count, int rateHz, float* re, float* im) {
    const int n = SamplesPerCycleOf(rateHz);
    const int positions = PhasorPositionCount(count, n);
    if (positions == 0) return n;
    const PhasorBasis basis = MakeBasis(rateHz);
    if (basis.zero) {
        ZeroPositions(re, im, positions);
        return n;
    }
    // The windows of positions 0 .. count-N-1 use the differences 0 .. count-2.
    std::vector<double> d;
    Differences(x, 0, positions + n - 1, d);
    FilterPositions(d.data(), basis, positions, re, im);
    return n;
}

int PhasorFilterAt(const float* x, int count, int rateHz, int start, float* re, float* im) {
    const int n = SamplesPerCycleOf(rateHz);
    const int positions = PhasorPositionCount(count, n);
    if (positions == 0) return n;
    const PhasorBasis basis = MakeBasis(rateHz);
    if (basis.zero) {
        ZeroPositions(re, im, positions);
        return n;
    }
    // Positions start .. start+N, limited to the defined ones 0 .. positions-1. The bounds are
    // formed in 64 bits so that any start, however far outside, selects nothing.
    const long long first = std::max<long long>(start, 0);
    const long long last = std::min<long long>(static_cast<long long>(start) + n, positions - 1);
    if (first > last) return n;
    const int from = static_cast<int>(first);
    const int evaluated = static_cast<int>(last - first) + 1;
    // Only the differences these windows use: from .. from+evaluated+N-2.
    std::vector<double> d;
    Differences(x, from, evaluated + n - 1, d);
    FilterPositions(d.data(), basis, evaluated, re + from, im + from);
    return n;
}

int PhasorEvaluator::UseRate(int rateHz) {
    if (!built_ || rateHz != rateHz_) {
        basis_ = MakeBasis(rateHz);
        rateHz_ = rateHz;
        samplesPerCycle_ = SamplesPerCycleOf(rateHz);
        built_ = true;
    }
    return samplesPerCycle_;
}

void PhasorEvaluator::Evaluate(const float* x, int count, long long first, long long last, float* re,
                               float* im) {
    if (!built_) return;
    const int n = samplesPerCycle_;
    const int positions = PhasorPositionCount(count, n);
    first = std::max<long long>(first, 0);
    last = std::min<long long>(last, static_cast<long long>(positions) - 1);
    if (first > last) return;
    const int from = static_cast<int>(first);
    const int evaluated = static_cast<int>(last - first) + 1;
    if (basis_.zero) {
        ZeroPositions(re + from, im + from, evaluated);
        return;
    }
    // The differences of these windows only: from .. from+evaluated+N-2, formed as the whole
    // series forms them; every window sums them against the basis in the same order.
    Differences(x, from, evaluated + n - 1, differences_);
    FilterPositions(differences_.data(), basis_, evaluated, re + from, im + from);
}

}  // namespace velkorn::signal
