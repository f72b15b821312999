// Steady-state 50 Hz solution of the recorded power system in phase coordinates.
//
// Topology (every node is a three-phase node):
//
//   source 1 ── S ─[brk]─ Sl ── main line (── F ──) ── Rl ─[brk]─ R ── source 2
//               │
//               ├─[brk]─ feeder k line side ── feeder k (── F ──) ── end k ── load k
//
// Sources are Thevenin EMFs behind coupled impedances built from their sequence impedances; lines are
// coupled series impedances (self (Z0 + 2Z1)/3, mutual (Z0 − Z1)/3) with optional pi-model shunt
// capacitance; loads are ungrounded constant-impedance stars. The fault is a shunt star of resistances
// at F (or at S for a busbar fault). A breaker pole is a closed switch or an open circuit per phase;
// a feeder's missing phase is an absent conductor. The network equations Y·V = J are solved directly.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "sim/setup.h"

namespace velkorn::sim {

using Cx = std::complex<double>;
using Phasor3 = std::array<Cx, 3>;  // RMS phasors of phases A, B, C

// Sequence components (zero, positive, negative) of three phase phasors.
Phasor3 ToSequence(const Phasor3& abc);
Phasor3 FromSequence(const Phasor3& s012);

struct NetworkState {
    bool faultOn = false;
    bool evolved = false;                        // an evolving fault has taken its later type
    std::vector<std::array<bool, 3>> localOpen;  // per unit: 0 main line, 1.. feeders
    std::array<bool, 3> remoteOpen{false, false, false};
};

struct NetworkSolution {
    Phasor3 localBus{};                // bus S phase voltages
    Phasor3 remoteBus{};               // bus R phase voltages
    std::vector<Phasor3> unitCurrent;  // current from bus S into each unit
    Phasor3 remoteCurrent{};           // current from bus R into the main line
    Phasor3 faultCurrent{};            // current from the network into the fault, per phase
    Phasor3 faultVoltage{};            // phase voltages at the fault point
    Phasor3 lineCurrentToFault{};      // current arriving at F from the local side (main line faults)
    Phasor3 lineCurrentFromRemote{};   // current arriving at F from the remote side
    Phasor3 secondFaultCurrent{};      // into the second fault of a cross-country fault, per phase
};

class Network {
  public:
    explicit Network(const SimSetup& setup);
    NetworkState ClosedState() const;
    NetworkSolution Solve(const NetworkState& state) const;
    // Time constant of the DC offset in the fault loop, from the Thevenin impedance seen at the fault.
    double FaultLoopTauSeconds() const { return faultTau_; }
    int UnitCount() const { return 1 + static_cast<int>(setup_.system.feeders.size()); }
    // Phase-coordinate series impedance of a line section (primary ohms).
    static std::array<Cx, 9> SeriesMatrix(const LineSpec& line, double km);

  private:
    Network(const SimSetup& setup, int);  // without the fault-loop time constant
    Phasor3 DrivingPoint(const Phasor3& injection) const;
    NetworkSolution SolveWith(const NetworkState& state, const Phasor3* probe) const;

    SimSetup setup_;
    double faultTau_ = 0.03;
};

}  // namespace velkorn::sim
