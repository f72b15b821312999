// Physics of the synthesised power system: what a distance relay measures, the sequence networks at
// the fault, Kirchhoff's current law, load flow and fault direction.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "sim/network.h"
#include "sim/recording.h"

namespace vs = velkorn::sim;
using vs::Cx;
using vs::FaultType;

namespace {

vs::NetworkSolution SolveFault(const vs::SimSetup& setup) {
    vs::Network net(setup);
    vs::NetworkState st = net.ClosedState();
    st.faultOn = true;
    return net.Solve(st);
}

vs::SimSetup LineFault(FaultType type, double km, double rf = 0.0) {
    vs::SimSetup s;
    s.fault.type = type;
    s.fault.distanceKm = km;
    s.fault.resistanceOhm = rf;
    return s;
}

// Loop impedance a distance relay at the local end measures in the loop of the given phases.
Cx LoopImpedance(const vs::NetworkSolution& sol, int p, int q, Cx k0) {
    const vs::Phasor3& v = sol.localBus;
    const vs::Phasor3& i = sol.unitCurrent[0];
    if (q < 0) return v[p] / (i[p] + k0 * (i[0] + i[1] + i[2]));
    return (v[p] - v[q]) / (i[p] - i[q]);
}

struct LoopCase {
    FaultType type;
    int p, q;  // measuring loop: phase p to ground (q < 0) or phases p-q
};

}  // namespace

// A bolted fault at distance d: the faulted loop measures d·Z1, whatever the load flow and the infeed
// from the far end, with the residual compensation k0 = (Z0 − Z1)/(3·Z1) for ground loops.
TEST(SimNetwork, BoltedFaultLoopMeasuresDistanceTimesZ1) {
    const LoopCase cases[] = {
        {FaultType::AN, 0, -1},  {FaultType::BN, 1, -1},   {FaultType::CN, 2, -1},  {FaultType::AB, 0, 1},
        {FaultType::BC, 1, 2},   {FaultType::CA, 2, 0},    {FaultType::ABN, 0, 1},  {FaultType::BCN, 1, 2},
        {FaultType::CAN, 2, 0},  {FaultType::ABN, 0, -1},  {FaultType::CAN, 2, -1}, {FaultType::ABC, 0, 1},
        {FaultType::ABCN, 1, 2}, {FaultType::ABCN, 0, -1},
    };
    for (const LoopCase& c : cases) {
        for (double km : {2.0, 30.0, 71.5, 99.0}) {
            const vs::SimSetup s = LineFault(c.type, km);
            const Cx z1(s.system.line.r1, s.system.line.x1), z0(s.system.line.r0, s.system.line.x0);
            const Cx k0 = (z0 - z1) / (3.0 * z1);
            const Cx z = LoopImpedance(SolveFault(s), c.p, c.q, k0);
            const Cx want = km * z1;
            EXPECT_NEAR(std::abs(z - want) / std::abs(want), 0.0, 1e-4)
                << vs::FaultTypeName(c.type) << " loop " << c.p << c.q << " at " << km << " km: " << z
                << " vs " << want;
        }
    }
}

// The three-phase fault seen in the phase-A loop alone: Va/Ia = d·Z1.
TEST(SimNetwork, ThreePhaseFaultPhaseLoop) {
    const vs::SimSetup s = LineFault(FaultType::ABC, 40.0);
    const vs::NetworkSolution sol = SolveFault(s);
    const Cx z = sol.localBus[0] / sol.unitCurrent[0][0];
    const Cx want = 40.0 * Cx(s.system.line.r1, s.system.line.x1);
    EXPECT_LT(std::abs(z - want) / std::abs(want), 1e-4);
}

// Boundary conditions at the fault point in sequence components, with fault resistance.
TEST(SimNetwork, SequenceNetworksAtTheFault) {
    const double rf = 7.5;
    {  // AN: I0 = I1 = I2, Ib = Ic = 0, Va = Rf·Ia.
        const vs::NetworkSolution sol = SolveFault(LineFault(FaultType::AN, 55.0, rf));
        const vs::Phasor3 seq = vs::ToSequence(sol.faultCurrent);
        EXPECT_LT(std::abs(seq[0] - seq[1]), 1e-6 * std::abs(seq[1]));
        EXPECT_LT(std::abs(seq[2] - seq[1]), 1e-6 * std::abs(seq[1]));
        EXPECT_LT(std::abs(sol.faultCurrent[1]) + std::abs(sol.faultCurrent[2]), 1e-6);
        EXPECT_LT(std::abs(sol.faultVoltage[0] - rf * sol.faultCurrent[0]),
                  1e-5 * std::abs(sol.faultVoltage[0]));
    }
    {  // BC: no zero sequence, I1 = −I2, Ib = −Ic, Vb − Vc = Rf·Ib.
        const vs::NetworkSolution sol = SolveFault(LineFault(FaultType::BC, 20.0, rf));
        const vs::Phasor3 seq = vs::ToSequence(sol.faultCurrent);
        EXPECT_LT(std::abs(seq[0]), 1e-6 * std::abs(seq[1]));
        EXPECT_LT(std::abs(seq[1] + seq[2]), 1e-6 * std::abs(seq[1]));
        EXPECT_LT(std::abs(sol.faultVoltage[1] - sol.faultVoltage[2] - rf * sol.faultCurrent[1]),
                  1e-5 * std::abs(sol.faultVoltage[1] - sol.faultVoltage[2]));
    }
    {  // BCN: phase A carries nothing, so I0 + I1 + I2 = 0.
        vs::SimSetup s = LineFault(FaultType::BCN, 80.0, rf);
        s.fault.groundOhm = 3.0;
        const vs::NetworkSolution sol = SolveFault(s);
        const vs::Phasor3 seq = vs::ToSequence(sol.faultCurrent);
        EXPECT_LT(std::abs(seq[0] + seq[1] + seq[2]), 1e-6 * std::abs(seq[1]));
        // Star model: Vb = Rf·Ib + Rg·(Ib + Ic).
        const Cx ig = sol.faultCurrent[1] + sol.faultCurrent[2];
        EXPECT_LT(std::abs(sol.faultVoltage[1] - (rf * sol.faultCurrent[1] + 3.0 * ig)),
                  1e-5 * std::abs(sol.faultVoltage[1]));
    }
}

// Kirchhoff at the fault point: what arrives from both line sections goes into the fault.
TEST(SimNetwork, CurrentLawAtTheFaultPoint) {
    for (FaultType t : {FaultType::AN, FaultType::CA, FaultType::BCN, FaultType::ABC}) {
        const vs::NetworkSolution sol = SolveFault(LineFault(t, 63.0, 4.0));
        for (int p = 0; p < 3; ++p) {
            const Cx sum = sol.lineCurrentToFault[p] + sol.lineCurrentFromRemote[p];
            // Amperes against kiloamperes: only the nodes' leakage to ground (nanosiemens) is missing.
            EXPECT_LT(std::abs(sum - sol.faultCurrent[p]), 1e-2) << vs::FaultTypeName(t) << " phase " << p;
        }
    }
}

// Pre-fault load flow: active power goes from the leading source to the lagging one, the currents
// are a balanced positive-sequence set.
TEST(SimNetwork, PrefaultLoadFlowFollowsSourceAngles) {
    for (double angle : {-15.0, -5.0, 5.0, 15.0}) {
        vs::SimSetup s;
        s.system.feeders.clear();
        s.system.remote.emfPu = 1.0;
        s.system.remote.angleDeg = angle;
        vs::Network net(s);
        const vs::NetworkSolution sol = net.Solve(net.ClosedState());
        const double p = 3.0 * (sol.localBus[0] * std::conj(sol.unitCurrent[0][0])).real();
        EXPECT_EQ(p > 0.0, angle < 0) << angle;
        const vs::Phasor3 seq = vs::ToSequence(sol.unitCurrent[0]);
        EXPECT_LT(std::abs(seq[2]) + std::abs(seq[0]), 1e-6 * std::abs(seq[1]));
        // The receiving end gets what the sending end sends, less the line losses.
        const double pr = 3.0 * (sol.remoteBus[0] * std::conj(sol.remoteCurrent[0])).real();
        EXPECT_GT(p + pr, 0.0);
        EXPECT_LT(p + pr, 0.02 * std::abs(p));
    }
}

// Fault direction at the local end of the main line: for a fault ahead the superimposed voltage and
// current relate through the source behind (ΔV = −Zs·ΔI); for a fault behind, through the line and
// the far source (ΔV = +Z·ΔI).
TEST(SimNetwork, ForwardAndReverseFaultDirection) {
    struct Case {
        vs::FaultPlace place;
        FaultType type;
        bool forward;
    } cases[] = {{vs::FaultPlace::Line, FaultType::AN, true},
                 {vs::FaultPlace::Line, FaultType::BC, true},
                 {vs::FaultPlace::Feeder, FaultType::AN, false},
                 {vs::FaultPlace::Feeder, FaultType::BC, false},
                 {vs::FaultPlace::LocalBus, FaultType::ABC, false}};
    for (const Case& c : cases) {
        vs::SimSetup s = LineFault(c.type, 10.0);
        s.fault.place = c.place;
        vs::Network net(s);
        const vs::NetworkSolution pre = net.Solve(net.ClosedState());
        const vs::NetworkSolution flt = SolveFault(s);
        const int p = c.type == FaultType::BC ? 1 : 0, q = c.type == FaultType::BC ? 2 : -1;
        auto loopV = [&](const vs::NetworkSolution& x) {
            return q < 0 ? x.localBus[p] : x.localBus[p] - x.localBus[q];
        };
        auto loopI = [&](const vs::NetworkSolution& x) {
            return q < 0 ? x.unitCurrent[0][p] : x.unitCurrent[0][p] - x.unitCurrent[0][q];
        };
        const Cx dv = loopV(flt) - loopV(pre), di = loopI(flt) - loopI(pre);
        const double sense = (dv * std::conj(di)).imag();
        EXPECT_EQ(sense < 0.0, c.forward) << vs::FaultTypeName(c.type) << " sense " << sense;
    }
}

// A feeder without phase C is a phase-to-phase load: its A and B currents are equal and opposite.
TEST(SimNetwork, TwoPhaseFeederCarriesLoopCurrent) {
    vs::SimSetup s;
    s.system.feeders[0].missing = vs::MissingPhase::C;
    vs::Network net(s);
    const vs::NetworkSolution sol = net.Solve(net.ClosedState());
    const vs::Phasor3& i = sol.unitCurrent[1];
    EXPECT_GT(std::abs(i[0]), 10.0);
    EXPECT_LT(std::abs(i[0] + i[1]), 1e-4 * std::abs(i[0]));
    EXPECT_EQ(std::abs(i[2]), 0.0);
}

// The truth record carries the impedance a relay must find, in primary and secondary ohms.
TEST(SimNetwork, TruthHoldsExpectedImpedance) {
    vs::SimSetup s = LineFault(FaultType::CN, 37.0);
    const vs::Recording rec = vs::Synthesise(s);
    const vs::RecordingTruth& t = rec.truth;
    EXPECT_EQ(t.phaseCode, 3);
    EXPECT_EQ(t.summaryCode, 4);
    EXPECT_NEAR(t.apparentPrimary.imag(), 37.0 * 0.4, 1e-9);
    EXPECT_NEAR(t.secondaryReactance, 37.0 * 0.4 * 1200.0 / 2200.0, 1e-9);
    const Cx z = t.faultVoltage[2] /
                 (t.faultCurrent[2] + t.k0 * (t.faultCurrent[0] + t.faultCurrent[1] + t.faultCurrent[2]));
    EXPECT_LT(std::abs(z - t.apparentPrimary) / std::abs(t.apparentPrimary), 1e-4);
}

namespace {

// An evolving fault: the network at the fault point takes the later type once evolved; the
// protection that trips after the evolution trips three-pole even where a single-phase fault
// would have been tripped single-pole, and one that tripped single-pole before it trips three-pole
// once more without reclosing; the truth names the later type and the time.
TEST(SimEvolvingFault, LaterTypeAtTheFaultPointAndThreePoleTrip) {
    vs::SimSetup s = LineFault(FaultType::AN, 40.0);
    s.fault.evolveMs = 15.0;
    s.fault.evolvesTo = FaultType::ABN;
    s.timing.reclose = true;
    vs::Network net(s);
    vs::NetworkState st = net.ClosedState();
    st.faultOn = true;
    const vs::NetworkSolution first = net.Solve(st);
    st.evolved = true;
    const vs::NetworkSolution later = net.Solve(st);
    EXPECT_LT(std::abs(first.faultCurrent[1]), 1e-3 * std::abs(first.faultCurrent[0]));
    EXPECT_GT(std::abs(later.faultCurrent[1]), 0.2 * std::abs(later.faultCurrent[0]));
    EXPECT_LT(std::abs(later.faultVoltage[0] - later.faultVoltage[1]), 1e-3 * std::abs(first.localBus[0]));

    const vs::Recording r = vs::Synthesise(s);
    EXPECT_TRUE(r.truth.evolving);
    EXPECT_EQ(r.truth.laterType, FaultType::ABN);
    EXPECT_NEAR(r.truth.evolutionMs, 15.0, 1e-9);
    EXPECT_EQ(r.truth.times.tripMask, 7);

    // Evolved after a single-pole trip: a three-pole trip follows and the reclosure is blocked.
    s.fault.evolveMs = 25.0;
    const vs::Recording late = vs::Synthesise(s);
    EXPECT_EQ(late.truth.times.tripMask, 1);
    EXPECT_LT(late.truth.times.reclose, 0.0);
    for (double open : late.truth.times.poleOpen) EXPECT_GT(open, 0.0);
}

// A cross-country fault: each fault point drives current only into its own phase to ground.
TEST(SimCrossCountryFault, EachFaultPointCarriesItsOwnPhase) {
    vs::SimSetup s = LineFault(FaultType::AN, 40.0);
    s.fault.second.enabled = true;
    s.fault.second.type = FaultType::BN;
    for (vs::FaultPlace place :
         {vs::FaultPlace::BeyondFarBus, vs::FaultPlace::Line, vs::FaultPlace::LocalBus}) {
        s.fault.second.place = place;
        s.fault.second.distanceKm = 80.0;
        const vs::NetworkSolution sol = SolveFault(s);
        const double a = std::abs(sol.faultCurrent[0]), b = std::abs(sol.secondFaultCurrent[1]);
        EXPECT_GT(a, 100.0);
        EXPECT_GT(b, 100.0);
        EXPECT_LT(std::abs(sol.faultCurrent[1]) + std::abs(sol.faultCurrent[2]), 1e-6 * a);
        EXPECT_LT(std::abs(sol.secondFaultCurrent[0]) + std::abs(sol.secondFaultCurrent[2]), 1e-6 * b);
        EXPECT_LT(std::abs(sol.faultVoltage[0]), 1e-3 * std::abs(sol.localBus[2]));
    }
}

TEST(SimFaultSetup, EvolutionAndSecondFaultMustMakeSense) {
    vs::SimSetup fewer = LineFault(FaultType::ABN, 40.0);
    fewer.fault.evolveMs = 20.0;
    fewer.fault.evolvesTo = FaultType::AN;
    EXPECT_THROW(vs::Synthesise(fewer), std::invalid_argument);
    vs::SimSetup noFeeder = LineFault(FaultType::AN, 40.0);
    noFeeder.fault.second.enabled = true;
    noFeeder.fault.second.place = vs::FaultPlace::Feeder;
    noFeeder.fault.second.feederIndex = 5;
    EXPECT_THROW(vs::Synthesise(noFeeder), std::invalid_argument);
    vs::SimSetup offLine = LineFault(FaultType::AN, 40.0);
    offLine.fault.second.enabled = true;
    offLine.fault.second.place = vs::FaultPlace::Line;
    offLine.fault.second.distanceKm = 140.0;
    EXPECT_THROW(vs::Synthesise(offLine), std::invalid_argument);
}

}  // namespace
