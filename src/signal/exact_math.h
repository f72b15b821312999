// Sine, cosine and the magnitude of a phasor rounded correctly to double, from IEEE additions,
// multiplications, divisions and square roots alone: the same bits on every platform and
// compiler with IEEE double arithmetic (SSE2, not x87), unlike the C runtime's sin, cos and
// hypot, which differ between runtimes in the last bit. The filter's coefficient tables and the
// fault values of the brief record are built from them, so they are the same everywhere.
//
// Sine and cosine: the argument is reduced by pi/2 held in three parts and the series are summed in
// double-double (about 106 bits), so the result is the double nearest the true value unless that value lies
// within about 2^-100 of the midpoint of two doubles. Meant for the angles of one cycle and a
// few beyond it; accurate for |x| up to about 1e6, beyond that the reduction loses bits.
#ifndef VELKORN_SIGNAL_EXACT_MATH_H
#define VELKORN_SIGNAL_EXACT_MATH_H

namespace velkorn::signal {

double ExactSin(double x);
double ExactCos(double x);
// sqrt(re^2 + im^2) without overflow or underflow on the way; infinite when either part is.
double ExactHypot(double re, double im);

// The angle of an f32 phasor, atan2(im, re) in radians as f32: evaluated by the runtime's double
// atan2 and rounded once. Runtimes' double atan2 differ in about one result in a thousand by one
// double ulp, which the rounding to f32 absorbs; their f32 atan2f differ in about one result in
// six (glibc's is not correctly rounded), so atan2f is not used.
float AngleOf(float im, float re);

}  // namespace velkorn::signal

#endif
