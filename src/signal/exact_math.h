// Sine, cosine, arc tangent and the magnitude of a phasor rounded correctly to double, from IEEE
// additions, multiplications, divisions and square roots alone: the same bits on every platform
// and compiler with IEEE double arithmetic (SSE2, not x87), unlike the C runtime's sin, cos,
// atan2 and hypot, which differ between runtimes in the last bit. The filter's coefficient
// tables, the fault values of the brief record and the angles of the cycle tables are built from
// them, so they are the same everywhere.
//
// Sine and cosine: the argument is reduced by pi/2 held in three parts and the series are summed
// in double-double (about 106 bits), so the result is the double nearest the true value unless
// that value lies within about 2^-100 of the midpoint of two doubles. Meant for the angles of one
// cycle and a few beyond it; accurate for |x| up to about 1e6, beyond that the reduction loses
// bits.
#ifndef VELKORN_SIGNAL_EXACT_MATH_H
#define VELKORN_SIGNAL_EXACT_MATH_H

namespace velkorn::signal {

double ExactSin(double x);
double ExactCos(double x);
// sqrt(re^2 + im^2) without overflow or underflow on the way; infinite when either part is.
double ExactHypot(double re, double im);

// atan2(y, x) in radians, in [-pi, pi], rounded correctly to double: the angle of the octant in
// double-double, from a table of atan(k/8) and a short series. Special values as C's atan2 gives
// them (signed zeros, infinities, NaN). The C runtimes' atan2 differ from each other in the last
// bit in about one result in a thousand, which the angles of the reports would show.
double ExactAtan2(double y, double x);

// The angle of an f32 phasor, atan2(im, re) in radians as f32: ExactAtan2 rounded to f32.
float AngleOf(float im, float re);

}  // namespace velkorn::signal

#endif
