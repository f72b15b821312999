// A steady-state model of a line fault for the location tests: local source - line section
// d z - fault (resistance Rf) - remaining line section - remote source, solved in symmetrical
// components, and a fault segment built from it in an analysis context exactly as the line
// analysis leaves it when it calls the location methods (samples, phasors of every slot, fault
// start, end and type, line constants).
#pragma once

#include <complex>
#include <cstdint>

#include "analysis/line_model.h"

class CFaultAnalyzer;

namespace fault_circuit {

using Complex = std::complex<double>;

Complex Polar(double magnitude, double degrees);

struct PhaseSet {
    Complex a, b, c;
};

// Every impedance in secondary ohms; the line's per km.
struct Network {
    double lengthKm = 100.0;
    Complex z1 = Complex(0.0436, 0.2182);  // 0.08 + j0.4 ohm/km primary at 2200/1200
    Complex z0 = Complex(0.1364, 0.6545);  // 0.25 + j1.2 ohm/km primary
    // Sources at the line's impedance angles (a homogeneous system).
    Complex localZ1 = Polar(10.9, 78.70), localZ0 = Polar(8.2, 78.23);
    Complex remoteZ1 = Polar(16.4, 78.70), remoteZ0 = Polar(13.6, 78.23);
    double emfPeak = 81.65;  // local source, phase to ground (100 V / sqrt 3, peak)
    double remoteEmfRatio = 1.0;
    double loadAngleDeg = 10.0;  // local source leads the remote one
    double vtRatio = 2200.0, ctRatio = 1200.0;
};

// Bus voltages and line currents at the local end, before and during the fault. Fault types
// are the 4-bit phase codes (A 8, B 4, C 2, ground 1); the phase-to-phase faults put Rf between
// the phases, the two-phase-to-ground faults Rf in each phase to a common ground point.
struct FaultState {
    PhaseSet preVoltage, preCurrent, voltage, current;
    PhaseSet faultCurrent;  // from the network into the fault, per phase
};
FaultState Solve(const Network& net, int32_t faultType, double distanceKm, double rf);

struct Recording {
    int32_t rate = 1000;
    int32_t count = 400;
    int32_t inception = 100;  // first fault sample
    int32_t faultEnd = -1;    // FaultEnd handed to the methods; -1: the segment's last sample
    int32_t lineFrequency = 50;
    double frequency = 50.0;      // of the synthesised waveforms
    double dcTimeConstant = 0.0;  // s; > 0 adds the decaying offset that keeps currents continuous
    double noise = 0.0;           // standard deviation relative to each channel's largest peak
    uint32_t seed = 1;
};

// The line model the line analysis derives for the network's line (CT and VT secondaries of
// 1 A and 1 V), with LineLengthKm set as the location sets it.
LineModel LineModelOf(const Network& net);

// Fills the context with one segment of the fault and the line model of the network.
void FillContext(CFaultAnalyzer& a, const Network& net, const FaultState& state, int32_t faultType,
                 const Recording& rec);

}  // namespace fault_circuit
