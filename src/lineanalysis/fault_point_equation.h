// The fault point's equation seen from one line end: the end's phasors carried along the line to
// a trial distance x (a lumped series impedance, or the distributed-parameter line with its
// shunt admittance), the fault current there formed from what this end feeds and what the
// remote source feeds (the superimposed voltage at x over the impedance behind x), and the
// condition that the fault loop's voltage at x is in phase with that fault current (a resistive
// fault). One solver for every fault loop and both line models.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <vector>

#include "lineanalysis/location_window.h"

namespace velkorn::lineanalysis {

using Complex = std::complex<double>;

// Series impedance and shunt admittance per km of one sequence (secondary ohms and siemens).
struct SequenceLine {
    Complex z;
    Complex y;  // 0: the lumped line (no shunt capacitance)
};

struct LineSequences {
    SequenceLine positive, zero;
    double lengthKm = 0.0;
};

// One end's phasors at one position, referred to the loop's phase: symmetrical components of
// the voltages and currents into the line, and the superimposed (fault-component) positive
// sequence; the negative sequence is a fault component itself.
struct EndSequences {
    Complex v0, v1, v2, i0, i1, i2;
    Complex dv1, di1;
};

// A voltage and a current of one sequence carried from the end to distance x along the line.
struct Carried {
    Complex v, i;
};
Carried CarryAlong(const SequenceLine& line, Complex v, Complex i, double x);

// The impedance of the line from x to the far end in series with the remote source zr (the
// path the remote source feeds the fault through).
Complex ImpedanceBeyond(const SequenceLine& line, double lengthKm, double x, Complex zr);

// The loop voltage at x and the fault current it drives through the fault resistance (up to a
// real factor) for the fault loop, from the end's phasors and the remote source zr (positive and
// negative sequence alike).
struct LoopAtPoint {
    Complex voltage, faultCurrent;
};
LoopAtPoint LoopAt(FaultLoop loop, const LineSequences& line, const EndSequences& end, Complex zr, double x);

// Every distance in [from, to] at which the loop voltage is in phase with the fault current and
// the fault resistance is not negative, in increasing order (the lumped line's equation is a
// quadratic in the distance: up to two), with the resistance there (loop voltage over fault
// current, secondary ohms up to the loop's real factor).
struct FaultPoint {
    double km = 0.0;
    double resistance = 0.0;
};
std::vector<FaultPoint> FaultPoints(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                    Complex zr, double from, double to);

// The fault point of the smallest fault resistance: of the equation's two solutions, the one
// nearer the fault's own loop (the other lies where a larger resistance, fed less current,
// would give the same phase); none when there is none.
std::optional<double> SolveFaultPoint(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                      Complex zr, double from, double to);

// SolveFaultPoint's point, else (no such point: the remote source taken differs from the real
// one) the point in [from, to] where the angle between the loop voltage and the fault current
// is smallest, with a resistive fault; none when there is no such minimum.
std::optional<double> NearestInPhasePoint(FaultLoop loop, const LineSequences& line, const EndSequences& end,
                                          Complex zr, double from, double to);

// Symmetrical components of three phasors referred to phase `phase` (1 A, 2 B, 3 C): zero,
// positive, negative.
std::array<Complex, 3> SequencesOf(const std::array<Complex, 3>& abc, int phase);

}  // namespace velkorn::lineanalysis
