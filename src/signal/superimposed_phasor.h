// Superimposed phasor series: what the fault adds to a steady phasor series.
//
// Before the fault a phasor series of the one-cycle filter holds one steady phasor that turns by
// the fundamental's angle per sample (position i + 1 is position i times e^{j w}, w = 2 pi f /
// rate). The superimposed value at a fault-time position is the series there minus that pre-fault
// phasor carried forward to it:
//     dP[i] = P[i] - P0 e^{j (a0 + i w)},
// a0 being the angle the fundamental turns from the pre-fault window to position 0. The turns
// are evaluated in double with the correctly rounded sine and cosine (signal/exact_math.h), so
// every platform gives the same bits; the results are stored as f32.
#ifndef VELKORN_SIGNAL_SUPERIMPOSED_PHASOR_H
#define VELKORN_SIGNAL_SUPERIMPOSED_PHASOR_H

namespace velkorn::signal {

// Subtracts the pre-fault phasor (preRe, preIm), turned by firstTurn + i * turnPerPosition
// radians, from positions 0 .. count-1 of (re, im) in place; count <= 0 changes nothing.
void SubtractPreFault(float* re, float* im, int count, float preRe, float preIm, double firstTurn,
                      double turnPerPosition);

}  // namespace velkorn::signal

#endif
