// Sine and cosine rounded correctly to double, from IEEE additions, multiplications and
// divisions alone: the same bits on every platform and compiler with IEEE double arithmetic
// (SSE2, not x87), unlike the C runtime's sin and cos, which differ between runtimes in the last
// bit. The filter's coefficient tables are built from them, so a phasor is the same everywhere.
//
// The argument is reduced by pi/2 held in three parts and the series are summed in double-double
// (about 106 bits), so the result is the double nearest the true value unless that value lies
// within about 2^-100 of the midpoint of two doubles. Meant for the angles of one cycle and a
// few beyond it; accurate for |x| up to about 1e6, beyond that the reduction loses bits.
#ifndef VELKORN_SIGNAL_EXACT_TRIG_H
#define VELKORN_SIGNAL_EXACT_TRIG_H

namespace velkorn::signal {

double ExactSin(double x);
double ExactCos(double x);

}  // namespace velkorn::signal

#endif
