#include "signal/phasor_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkorn::signal {
namespace {

// Positions evaluated together: their double accumulators stay in registers, and the lane
// loop over neighbouring windows is what the compiler turns into vector instructions. Each
// position's sum still runs over k = 0 .. N-1 in order, so blocking changes no result bit.
constexpr int kBlock = 8;

// Basis of one filter call: C[k] and the negated sine -S[k] (so that the imaginary sum
// d * (-S) equals (-d) * S bit for bit while both sums use one multiply-add form).
struct PhasorBasis {
    int n = 0;
    bool zero = true;  // fewer than five samples per cycle, or zero differencing gain
    std::vector<float> cosTable;
    std::vector<float> negSinTable;
};

PhasorBasis MakeBasis(int rateHz) {
    PhasorBasis basis;
    basis.n = SamplesPerCycleOf(rateHz);
    if (basis.n < 5) return basis;  // also keeps the gain below from dividing by a zero rate
    const double rate = rateHz;
    const float gain = static_cast<float>(2.0 * std::fabs(std::sin(double{kPi} * kNominalFrequency / rate)));
    if (gain == 0.0f) return basis;
    const float theta0 = static_cast<float>(double{kPi} * (1.0 - 2.0 * kNominalFrequency / rate) * 0.5);
    const int n = basis.n;
    basis.zero = false;
    basis.cosTable.resize(n);
    basis.negSinTable.resize(n);
    for (int k = 0; k < n; ++k) {
        const double angle = double{theta0} + 2.0 * k * double{kPi} / n;
        basis.cosTable[k] = static_cast<float>(2.0 * std::cos(angle) / gain / n);
        basis.negSinTable[k] = -static_cast<float>(2.0 * std::sin(angle) / gain / n);
    }
    return basis;
}

void ZeroPositions(float* re, float* im, int positions) {
    std::fill(re, re + positions, 0.0f);
    std::fill(im, im + positions, 0.0f);
}

// kBlock neighbouring windows: d points at the first difference of the first window, which
// reads d[0 .. kBlock+n-2].
inline void FilterBlock(const float* d, const float* c, const float* s, int n, float* re, float* im) {
    double accRe[kBlock] = {};
    double accIm[kBlock] = {};
    for (int k = 0; k < n; ++k) {
        const double ck = c[k];
        const double sk = s[k];
        const float* dk = d + k;
        for (int w = 0; w < kBlock; ++w) {
            const double v = dk[w];
            accRe[w] += v * ck;
            accIm[w] += v * sk;
        }
    }
    for (int w = 0; w < kBlock; ++w) {
        re[w] = static_cast<float>(accRe[w]);
        im[w] = static_cast<float>(accIm[w]);
    }
}

// One window (block remainder).
inline void FilterOne(const float* d, const float* c, const float* s, int n, float* re, float* im) {
    double accRe = 0.0;
    double accIm = 0.0;
    for (int k = 0; k < n; ++k) {
        const double v = d[k];
        accRe += v * c[k];
        accIm += v * s[k];
    }
    *re = static_cast<float>(accRe);
    *im = static_cast<float>(accIm);
}

// Windows 0 .. positions-1 over the differences d (which hold positions + n - 1 values).
void FilterPositions(const float* d, const PhasorBasis& basis, int positions, float* re, float* im) {
    const float* c = basis.cosTable.data();
    const float* s = basis.negSinTable.data();
    const int n = basis.n;
    int i = 0;
    for (; i + kBlock <= positions; i += kBlock) FilterBlock(d + i, c, s, n, re + i, im + i);
    for (; i < positions; ++i) FilterOne(d + i, c, s, n, re + i, im + i);
}

// First differences d[j] = x[first+j+1] - x[first+j], j = 0 .. length-1, rounded to f32.
void Differences(const float* x, int first, int length, std::vector<float>& d) {
    d.resize(length);
    const float* xs = x + first;
    for (int j = 0; j < length; ++j) d[j] = xs[j + 1] - xs[j];
}

}  // namespace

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
    std::vector<float> d;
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
    std::vector<float> d;
    Differences(x, from, evaluated + n - 1, d);
    FilterPositions(d.data(), basis, evaluated, re + from, im + from);
    return n;
}

}  // namespace velkorn::signal
