// One-cycle differencing phasor filter: the fundamental (50 Hz) phasor of every one-cycle
// window of a sampled channel.
//
// Input x holds the count samples of one sampling segment (x[0] = the segment's first sample),
// recorded at rateHz; its cycle (CycleOf) gives N = rateHz / 50 (truncating) samples of the
// window. The filter works on
// the first difference d[i] = x[i+1] - x[i], which removes a constant or slowly decaying DC
// offset, and correlates N differences with the basis
//     C[k] =  2 cos(theta0 + 2 pi k / N) / G / N
//     S[k] =  2 sin(theta0 + 2 pi k / N) / G / N,        k = 0 .. N-1,
// where G = 2 |sin(pi f / rateHz)| (gain of the differencing step at the cycle's frequency f,
// 50 Hz) and theta0 = pi (1 - 2 f / rateHz) / 2 (its phase shift), with pi = 3.1415927f. G, theta0 and
// every table entry are evaluated in double and rounded to f32, the sines and cosines correctly
// rounded (signal/exact_math.h), so the tables are the same bits on every platform; the
// differences are f32.
// Output position i holds
//     re[i] = sum_k d[i+k] C[k],   im[i] = sum_k (-d[i+k]) S[k],
// each sum taken over k = 0 .. N-1 in that order in double and stored as f32: the peak-value
// phasor of the cycle that starts at sample i. The rate, not N, sets G and theta0, so a rate
// that is not a multiple of 50 Hz (1230 Hz: N = 24) keeps its own gain and shift while the
// window and basis angles use the truncated N.
//
// For x[n] = A cos(2 pi n / N + phi) with rateHz = 50 N, position i holds
// A e^{j(phi + 2 pi (i+1) / N)}: the angle refers to the window's second sample, x[i+1].
//
// Output positions 0 .. count-N-1 are the defined ones (count - N positions; none when
// count <= N); the window of position i reads x[i] .. x[i+N]. Nothing at or beyond position
// count - N is ever written, and no sample outside x[0] .. x[count-1] is ever read.
//
// Below five samples per cycle (rateHz < 250 Hz, N < 5) or with a zero gain G the filter
// cannot form a phasor: it writes 0 to both outputs at positions 0 .. count-N-1 (clamped to
// 0 .. count-1 when N is negative) and returns.
//
// Each call builds the basis once and holds the differences in one temporary; the loop over
// positions allocates nothing. Every function returns N, which is what the analysis stores as
// its samples per cycle.
#ifndef VELKORN_SIGNAL_PHASOR_FILTER_H
#define VELKORN_SIGNAL_PHASOR_FILTER_H

#include <vector>

#include "signal/line_cycle.h"

namespace velkorn::signal {

// The basis of one rate as the filter multiplies it: per k the pair {C[k], C[k], -S[k], -S[k]}
// of f32 coefficients widened exactly to double (the sine negated so that d * (-S) equals
// (-d) * S bit for bit while both sums have the same multiply-add form).
struct PhasorBasis {
    int n = 0;
    bool zero = true;  // fewer than five samples per cycle, or zero differencing gain
    std::vector<double> pairs;
};

// Number of defined phasor positions of a series of count samples at N samples per cycle:
// count - N, at least 0 and at most count.
int PhasorPositionCount(int count, int samplesPerCycle);

// The basis of a rate: C[k] and S[k], k = 0 .. N-1, as the filter multiplies them (both empty
// on the N < 5 or zero-gain path).
void PhasorFilterBasis(const LineCycle& cycle, std::vector<float>& cosines, std::vector<float>& sines);

// Whole series: fills re[0 .. count-N-1] and im[0 .. count-N-1] (or zeros them on the
// N < 5 path). re and im must hold at least PhasorPositionCount(count, N) values; x must hold
// count values. re, im and x must not overlap.
int PhasorFilter(const float* x, int count, const LineCycle& cycle, float* re, float* im);

// The filter of one cycle, kept between evaluations: the basis is built when the cycle changes
// and the differences are held in an array that only grows, so that evaluating chosen
// positions allocates nothing once it has grown to the longest range asked for.
class PhasorEvaluator {
  public:
    // Makes cycle the filter's cycle; returns N. Builds the basis only for a new cycle.
    int UseCycle(const LineCycle& cycle);
    int SamplesPerCycle() const { return cycle_.samples; }

    // Positions first .. last of the series of count samples x at the rate in use, each computed
    // with exactly the operations PhasorFilter performs for it (the same differences, the same
    // sums in the same order), so every written value has the bits PhasorFilter gives it.
    // Positions outside the defined ones 0 .. count-N-1 are skipped; every other output
    // position is left untouched. On the N < 5 or zero-gain path the chosen positions are
    // zeroed, as PhasorFilter zeroes every defined position.
    void Evaluate(const float* x, int count, long long first, long long last, float* re, float* im);

  private:
    LineCycle cycle_{0, 0.0f, 0};
    bool built_ = false;
    PhasorBasis basis_;
    std::vector<double> differences_;
};

}  // namespace velkorn::signal

#endif
