#include "signal/phasor_filter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "signal/exact_math.h"
#include "signal/phasor_filter_windows.h"
#include "signal/signal_kernels.h"

namespace velkorn::signal {
namespace {

double CosOf(const PhasorBasis& basis, int k) { return basis.pairs[4 * static_cast<std::size_t>(k)]; }
double NegSinOf(const PhasorBasis& basis, int k) { return basis.pairs[4 * static_cast<std::size_t>(k) + 2]; }

// The basis of a fractional cycle: over the N differences of a window the coefficients are the
// least-squares fit of a sinusoid at the cycle's frequency, c[k] = u cos(w k) + v sin(w k) with
// [u v] the solution of the 2 x 2 normal equations, so that a pure sinusoid at that frequency
// gives its phasor exactly whatever part of a cycle the window spans. For a whole cycle the same
// fit reduces to the closed form 2 cos(theta0 + w k) / G / N.
void FitFractionalBasis(const LineCycle& cycle, float gain, float theta0, PhasorBasis& basis) {
    const int n = basis.n;
    const double w = cycle.radiansPerSample();
    double cc = 0.0, cs = 0.0, ss = 0.0;
    for (int k = 0; k < n; ++k) {
        const double c = ExactCos(w * k), s = ExactSin(w * k);
        cc += c * c;
        cs += c * s;
        ss += s * s;
    }
    const double det = cc * ss - cs * cs;
    const double g = gain, ct = ExactCos(double{theta0}), st = ExactSin(double{theta0});
    // Targets of the cosine and sine sums: re = A cos(a - theta0), im = A sin(a - theta0) for a
    // difference series G A cos(w k + a).
    const double pc = ct / g, qc = -st / g, ps = st / g, qs = ct / g;
    const double uc = (ss * pc - cs * qc) / det, vc = (cc * qc - cs * pc) / det;
    const double us = (ss * ps - cs * qs) / det, vs = (cc * qs - cs * ps) / det;
    for (int k = 0; k < n; ++k) {
        const double c = ExactCos(w * k), s = ExactSin(w * k);
        double* pair = &basis.pairs[4 * static_cast<std::size_t>(k)];
        pair[0] = pair[1] = static_cast<float>(uc * c + vc * s);
        pair[2] = pair[3] = -static_cast<double>(static_cast<float>(us * c + vs * s));
    }
}

PhasorBasis MakeBasis(const LineCycle& cycle) {
    PhasorBasis basis;
    basis.n = cycle.samples;
    if (basis.n < 5) return basis;  // also keeps the gain below from dividing by a zero rate
    const double rate = cycle.rateHz;
    const double f = cycle.frequencyHz;
    const float gain = static_cast<float>(2.0 * std::fabs(ExactSin(double{kPi} * f / rate)));
    if (gain == 0.0f) return basis;
    const float theta0 = static_cast<float>(double{kPi} * (1.0 - 2.0 * f / rate) * 0.5);
    const int n = basis.n;
    basis.zero = false;
    basis.pairs.resize(4 * static_cast<std::size_t>(n));
    if (!cycle.whole()) {
        FitFractionalBasis(cycle, gain, theta0, basis);
        return basis;
    }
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

// Windows 0 .. positions-1 over the differences d (which hold positions + N - 1 values), at
// the kernel level in force.
void FilterPositions(const double* d, const PhasorBasis& basis, int positions, float* re, float* im) {
    SignalKernelsInForce().filterWindows(d, basis, positions, re, im);
}

}  // namespace

void PhasorFilterBasis(const LineCycle& cycle, std::vector<float>& cosines, std::vector<float>& sines) {
    const PhasorBasis basis = MakeBasis(cycle);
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

int PhasorFilter(const float* x, int count, const LineCycle& cycle, float* re, float* im) {
    const int n = cycle.samples;
    const int positions = PhasorPositionCount(count, n);
    if (positions == 0) return n;
    const PhasorBasis basis = MakeBasis(cycle);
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

void FilterWindowsPortable(const double* d, const PhasorBasis& basis, int positions, float* re, float* im) {
    FilterWindowsOf<1>(d, basis, positions, re, im);
}

int PhasorEvaluator::UseCycle(const LineCycle& cycle) {
    if (!built_ || cycle.rateHz != cycle_.rateHz || cycle.frequencyHz != cycle_.frequencyHz ||
        cycle.samples != cycle_.samples) {
        basis_ = MakeBasis(cycle);
        cycle_ = cycle;
        built_ = true;
    }
    return cycle_.samples;
}

void PhasorEvaluator::Evaluate(const float* x, int count, long long first, long long last, float* re,
                               float* im) {
    if (!built_) return;
    const int n = cycle_.samples;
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
