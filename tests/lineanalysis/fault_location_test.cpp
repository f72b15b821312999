// The two single-ended location methods on fault segments built from a circuit model of the
// line (source - d z - fault - (L - d) z - source), prepared as the line analysis prepares them.
#include "lineanalysis/fault_location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_quantities.h"
#include "support/fault_circuit.h"

namespace {

using fault_circuit::Network;
using fault_circuit::Polar;
using fault_circuit::Recording;
using Complex = std::complex<double>;

enum class Method { kA, kB };

struct Fault {
    CFaultAnalyzer ctx;
    fault_circuit::FaultState state;
    Fault(const Network& net, int32_t type, double d, double rf, const Recording& rec = {})
        : state(fault_circuit::Solve(net, type, d, rf)) {
        fault_circuit::FillContext(ctx, net, state, type, rec);
    }
    float Locate(Method m) {
        namespace la = velkorn::lineanalysis;
        const la::FaultWindow window = la::FaultWindowOf(ctx.recording, 0, ctx.findings);
        const auto result = m == Method::kA ? la::LocateFaultA(ctx.work, ctx.line, window, ctx.options)
                                            : la::LocateFaultB(ctx.work, ctx.line, window, ctx.options);
        if (result) la::StoreLocation(ctx.findings, *result);
        return ctx.findings.FaultDistance;
    }
};

float Locate(Method m, const Network& net, int32_t type, double d, double rf, const Recording& rec = {}) {
    Fault f(net, type, d, rf, rec);
    return f.Locate(m);
}

// Sources whose impedance angles differ from each other and from the line's: the local fault
// current contribution is no longer in phase with the current through the fault resistance.
Network UnequalAngles() {
    Network n;
    n.remoteZ1 = Polar(16.4, 65.0);
    n.remoteZ0 = Polar(13.6, 60.0);
    return n;
}

const int32_t kAllTypes[] = {9, 5, 3, 6, 10, 12, 7, 11, 13, 14, 15};

TEST(FaultLocationTest, BoltedFaultsOfEveryTypeAreLocatedByBothMethods) {
    // 100 km line, fault at 30 km, load flowing: every loop and polarisation is exact in the
    // model, so both methods must find the distance to within 0.1 % of the line.
    const Network net;
    for (int32_t type : kAllTypes) {
        EXPECT_NEAR(Locate(Method::kA, net, type, 30.0, 0.0), 30.0, 0.1) << "A, type " << type;
        EXPECT_NEAR(Locate(Method::kB, net, type, 30.0, 0.0), 30.0, 0.1) << "B, type " << type;
    }
}

TEST(FaultLocationTest, ResistiveFaultsWithHomogeneousSourcesStayAccurate) {
    // 20 ohm secondary (37 ohm primary): with sources of the same impedance angle the
    // polarising currents follow the fault current, so the resistance drops out.
    const Network net;
    for (int32_t type : kAllTypes) {
        EXPECT_NEAR(Locate(Method::kA, net, type, 70.0, 20.0), 70.0, 0.3) << "A, type " << type;
        EXPECT_NEAR(Locate(Method::kB, net, type, 70.0, 20.0), 70.0, 0.3) << "B, type " << type;
    }
}

TEST(FaultLocationTest, ResistanceEliminationDiffersFromNegativeSequencePolarisationOnlyForGroundFaults) {
    // With unequal source angles both methods carry the classic reactance error; the
    // phase-pair and three-phase algorithms of the two methods solve the same equation (the
    // reference of B is the polarising current of A divided by the loop current), the
    // phase-to-ground algorithms differ (zero against negative sequence).
    const Network net = UnequalAngles();
    for (int32_t type : {6, 7, 14}) {
        const float a = Locate(Method::kA, net, type, 40.0, 10.0);
        const float b = Locate(Method::kB, net, type, 40.0, 10.0);
        EXPECT_NEAR(a, b, 1e-3) << type;
        EXPECT_GT(std::fabs(a - 40.0f), 1.0f) << type;
    }
    const float a = Locate(Method::kA, net, 9, 40.0, 10.0);
    const float b = Locate(Method::kB, net, 9, 40.0, 10.0);
    EXPECT_GT(std::fabs(a - b), 0.5f);
}

TEST(FaultLocationTest, NonHomogeneousErrorIsTheReactanceEffectOfEachMethodsReference) {
    // U = d Z1 Ic + Rf If. A method that takes Im(. conj Ref) to drop Rf leaves the error
    // Rf Im(If conj Ref) / Im(Z1 Ic conj Ref) when its reference Ref is not in phase with If:
    // the negative-sequence current for method A, the zero-sequence current for method B.
    const Network net = UnequalAngles();
    const double d = 80.0, rf = 15.0;
    Fault f(net, 9, d, rf);
    const fault_circuit::FaultState& st = f.state;
    const Complex k0(f.ctx.line.K0Re, f.ctx.line.K0Im);
    const Complex i0 = (st.current.a + st.current.b + st.current.c) / 3.0;
    const Complex ic = st.current.a + k0 * 3.0 * i0;
    const Complex a(-0.5, std::sqrt(3.0) / 2.0);
    const Complex i2 = (st.current.a + a * a * st.current.b + a * st.current.c) / 3.0;
    const auto predicted = [&](Complex ref) {
        return d + rf * (st.faultCurrent.a * std::conj(ref)).imag() / (net.z1 * ic * std::conj(ref)).imag();
    };
    const double expectedA = predicted(i2), expectedB = predicted(i0);
    EXPECT_GT(std::fabs(expectedA - d), 3.0);  // the case is far from homogeneous
    EXPECT_NEAR(f.Locate(Method::kA), expectedA, 0.02);
    Fault g(net, 9, d, rf);
    EXPECT_NEAR(g.Locate(Method::kB), expectedB, 0.02);
}

TEST(FaultLocationTest, BoltedPhaseToGroundFaultOfMethodBIsAPureReactanceMeasurement) {
    // No fault resistance: d = Im(U / Ic) / X1, with the compensated current Ic = Ia + K0 I0,
    // averaged over the second cycle after the start (a long fault).
    const Network net = UnequalAngles();
    Fault f(net, 9, 55.0, 0.0);
    const float b = f.Locate(Method::kB);
    const CFaultAnalyzer& c = f.ctx;
    const int32_t s = c.findings.DisturbanceStart, N = 20;
    const Complex k0(c.line.K0Re, c.line.K0Im);
    double sum = 0.0;
    for (int32_t p = s + N; p < s + 2 * N; ++p) {
        // The voltage phasors were filtered into the context by the test fixture.
        const Complex u(c.work.PhasorRe[kUa][p], c.work.PhasorIm[kUa][p]);
        const Complex i = Complex(c.work.PhasorRe[kIa][p], c.work.PhasorIm[kIa][p]) +
                          k0 * Complex(c.work.PhasorRe[kI0sum][p], c.work.PhasorIm[kI0sum][p]);
        sum += (u / i).imag() / c.line.SecX1;
    }
    EXPECT_NEAR(b, sum / N, 1e-3);
    EXPECT_NEAR(b, 55.0, 0.05);
}

TEST(FaultLocationTest, PhaseBToGroundUsesPhaseBQuantities) {
    // The same fault on phase B located as an A fault would read the sound phase's loop.
    const Network net;
    EXPECT_NEAR(Locate(Method::kA, net, 5, 45.0, 0.0), 45.0, 0.05);
    Fault wrong(net, 5, 45.0, 0.0);
    wrong.ctx.findings.FaultType = 9;
    EXPECT_GT(std::fabs(wrong.Locate(Method::kA) - 45.0f), 5.0f);
}

TEST(FaultLocationTest, FaultVoltageAndCurrentAreLoopPeaksHalfACycleAfterTheStart) {
    const Network net;
    for (Method m : {Method::kA, Method::kB}) {
        // Phase to ground: phase voltage and the uncompensated phase current.
        Fault g(net, 3, 30.0, 5.0);
        g.Locate(m);
        EXPECT_NEAR(g.ctx.findings.FaultVoltage, std::abs(g.state.voltage.c),
                    1e-3 * std::abs(g.state.voltage.c));
        EXPECT_NEAR(g.ctx.findings.FaultCurrent, std::abs(g.state.current.c),
                    1e-3 * std::abs(g.state.current.c));
        // Phase pair: the loop between the faulted phases.
        Fault p(net, 12, 30.0, 5.0);
        p.Locate(m);
        const double u = std::abs(p.state.voltage.a - p.state.voltage.b);
        const double i = std::abs(p.state.current.a - p.state.current.b);
        EXPECT_NEAR(p.ctx.findings.FaultVoltage, u, 1e-3 * u);
        EXPECT_NEAR(p.ctx.findings.FaultCurrent, i, 1e-3 * i);
        // Three phases: phase A in secondary values.
        Fault t(net, 14, 30.0, 5.0);
        t.Locate(m);
        EXPECT_NEAR(t.ctx.findings.FaultVoltage, std::abs(t.state.voltage.a),
                    1e-3 * std::abs(t.state.voltage.a));
        EXPECT_NEAR(t.ctx.findings.FaultCurrent, std::abs(t.state.current.a),
                    1e-3 * std::abs(t.state.current.a));
    }
}

TEST(FaultLocationTest, SuperimposedCycleFollowsTheConfiguredLineFrequency) {
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1000, 50, 20), 20);
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1200, 60, 24), 20);
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1200, 50, 24), 24);
    // No usable line frequency: the nominal cycle of the phasor filter.
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1200, 0, 24), 24);
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1200, -60, 24), 24);
    EXPECT_EQ(velkorn::lineanalysis::SuperimposedCycleLength(1200, 5000, 24), 24);
}

TEST(FaultLocationTest, SixtyHertzRecordingTakesItsPreFaultReferenceOneSixtyHertzCycleEarlier) {
    // 60 Hz system recorded at 1200 Hz: N = 24 for the phasors, P = 20 for the fault
    // components. With a 24-sample reference the load current leaks into the superimposed
    // currents and the resistance elimination of the three-phase loop fails.
    const Network net;
    Recording rec;
    rec.rate = 1200;
    rec.count = 480;
    rec.inception = 120;
    rec.frequency = 60.0;
    rec.lineFrequency = 60;
    const float right = Locate(Method::kB, net, 14, 40.0, 10.0, rec);
    rec.lineFrequency = 50;
    const float wrong = Locate(Method::kB, net, 14, 40.0, 10.0, rec);
    EXPECT_NEAR(right, 40.0, 0.8);
    EXPECT_GT(std::fabs(wrong - 40.0f), 4.0f);
}

TEST(FaultLocationTest, LineFrequencyZeroUsesTheNominalCycle) {
    const Network net;
    Recording rec;
    rec.lineFrequency = 50;
    const float nominal = Locate(Method::kB, net, 7, 40.0, 10.0, rec);
    rec.lineFrequency = 0;
    EXPECT_EQ(Locate(Method::kB, net, 7, 40.0, 10.0, rec), nominal);
    EXPECT_NEAR(nominal, 40.0, 0.2);
}

TEST(FaultLocationTest, LineWithoutResistanceStillEliminatesTheFaultResistance) {
    Network net;
    net.z1 = Complex(0.0, 0.2182);
    const float b = Locate(Method::kB, net, 14, 40.0, 10.0);
    EXPECT_NEAR(b, 40.0, 0.2);
}

TEST(FaultLocationTest, TypesOutsideTheTableLeaveEverythingUnchanged) {
    const Network net;
    for (int32_t type : {8, 0, 1, 2, 4, 16, -1}) {
        for (Method m : {Method::kA, Method::kB}) {
            Fault f(net, 9, 30.0, 0.0);
            f.ctx.findings.FaultType = type;
            f.ctx.findings.FaultDistance = 12.5f;
            f.ctx.findings.FaultVoltage = 7.0;
            f.ctx.options.UseWindow = 1;
            f.ctx.options.WindowStart = 0;
            f.ctx.options.WindowEnd = 100000;
            f.Locate(m);
            EXPECT_EQ(f.ctx.findings.FaultDistance, 12.5f) << type;
            EXPECT_EQ(f.ctx.findings.FaultVoltage, 7.0) << type;
            EXPECT_EQ(f.ctx.options.WindowStart, 0) << type;
            EXPECT_EQ(f.ctx.options.WindowEnd, 100000) << type;
        }
    }
}

// Automatic windows checked through the operation: on a noisy recording every position gives a
// slightly different distance, so the mean identifies the averaged positions. The caller's
// window over the expected positions must give exactly the same mean.
float WithCallerWindow(Method m, int32_t type, const Recording& rec, int32_t begin, int32_t end) {
    Fault f(Network{}, type, 30.0, 5.0, rec);
    f.ctx.options.UseWindow = 1;
    f.ctx.options.WindowStart = begin;
    f.ctx.options.WindowEnd = end;
    return f.Locate(m);
}

TEST(FaultLocationTest, AutomaticWindowsFollowTheFaultDuration) {
    Recording rec;
    rec.noise = 0.01;
    const int32_t s = rec.inception - 1, N = 20, h = 10, q = 5;
    struct Case {
        const char* name;
        Method method;
        int32_t type;
        int32_t end;
        int32_t begin, stop;
    };
    const Case cases[] = {
        {"A, exactly s + 2N + 5", Method::kA, 9, s + 2 * N + 5, s + h, s + N},
        {"A, one sample shorter", Method::kA, 9, s + 2 * N + 4, s + q, s + h},
        {"A, 1.5-cycle fault", Method::kA, 12, s + 3 * N / 2 + 4, s + q, s + q + 5},
        {"A, long fault", Method::kA, 7, s + 10 * N, s + h, s + h + N},
        {"B, long fault", Method::kB, 9, s + 3 * N + 2, s + N, s + 2 * N},
        {"B, phase-to-ground, exactly s + 2N + 5", Method::kB, 9, s + 2 * N + 5, s + h, s + N},
        {"B, phase pair, exactly s + 2N + 2", Method::kB, 6, s + 2 * N + 2, s + h, s + N},
        {"B, phase pair shorter than 1.5 cycles", Method::kB, 6, s + 3 * N / 2 + 1, s + q, s + N + 2},
        {"B, three-phase shorter than 1.5 cycles", Method::kB, 14, s + 3 * N / 2 + 1, s + q, s + q + 5},
    };
    for (const Case& c : cases) {
        Recording r = rec;
        r.faultEnd = c.end;
        Fault f(Network{}, c.type, 30.0, 5.0, r);
        const float automatic = f.Locate(c.method);
        EXPECT_EQ(automatic, WithCallerWindow(c.method, c.type, r, c.begin, c.stop)) << c.name;
        EXPECT_NE(automatic, WithCallerWindow(c.method, c.type, r, c.begin, c.stop + 1)) << c.name;
        EXPECT_NEAR(automatic, 30.0, 1.0) << c.name;
    }
}

TEST(FaultLocationTest, PhasePairLoopsUseTheRecordedSamplesBeyondTheFaultEnd) {
    // The short-fault window reads phasors whose cycles reach past an early fault end: the loop
    // quantities are the recorded ones there, so the distance does not depend on where before
    // s + 3N/2 + 5 the fault ended.
    for (int32_t type : {12, 13}) {
        Recording early, later;
        early.faultEnd = 100;  // one sample after the start
        later.faultEnd = 99 + 30 + 4;
        const float a = Locate(Method::kA, Network{}, type, 30.0, 0.0, early);
        EXPECT_EQ(a, Locate(Method::kA, Network{}, type, 30.0, 0.0, later)) << type;
        EXPECT_NEAR(a, 30.0, 0.1) << type;
    }
}

TEST(FaultLocationTest, CallerWindowIsMovedToTheFaultStartAndStaysMoved) {
    const Network net;
    Fault f(net, 9, 30.0, 0.0);
    const int32_t s = f.ctx.findings.DisturbanceStart;
    f.ctx.options.UseWindow = 1;
    f.ctx.options.WindowStart = 10;    // before the fault
    f.ctx.options.WindowEnd = 100000;  // beyond the last phasor
    f.Locate(Method::kA);
    EXPECT_EQ(f.ctx.options.WindowStart, s);
    EXPECT_EQ(f.ctx.options.WindowEnd, 400 - 20);
    const float a = f.ctx.findings.FaultDistance;
    // The other method and a later call see the clamped window.
    f.ctx.findings.DisturbanceStart = s + 30;
    f.Locate(Method::kB);
    EXPECT_EQ(f.ctx.options.WindowStart, s + 30);
    EXPECT_EQ(f.ctx.options.WindowEnd, 380);
    // The window includes the inception cycle: not the same mean as the automatic window.
    const float automatic = Locate(Method::kA, net, 9, 30.0, 0.0);
    EXPECT_NE(a, automatic);
    EXPECT_TRUE(std::isfinite(a));
}

TEST(FaultLocationTest, EmptyCallerWindowGivesZero) {
    Fault f(Network{}, 9, 30.0, 0.0);
    f.ctx.options.UseWindow = 1;
    f.ctx.options.WindowStart = 300;
    f.ctx.options.WindowEnd = 200;
    EXPECT_EQ(f.Locate(Method::kA), 0.0f);
}

TEST(FaultLocationTest, FaultsStartingNearTheSegmentEndStayInsideTheArrays) {
    // 400 samples, N = 20: distances exist for positions s .. 379. Windows reaching beyond
    // average the computed part only; a start in the last cycle leaves nothing to average.
    const Network net;
    struct Case {
        int32_t inception;
        bool located;
    };
    for (const Case& c :
         {Case{355, true}, Case{370, true}, Case{378, true}, Case{381, false}, Case{399, false}}) {
        for (int32_t type : kAllTypes) {
            for (Method m : {Method::kA, Method::kB}) {
                Recording rec;
                rec.inception = c.inception;
                Fault f(net, type, 30.0, 0.0, rec);
                const float d = f.Locate(m);
                EXPECT_TRUE(std::isfinite(d)) << c.inception << " " << type;
                if (!c.located) {
                    EXPECT_EQ(d, 0.0f) << c.inception << " " << type;
                }
                EXPECT_TRUE(std::isfinite(f.ctx.findings.FaultVoltage));
                EXPECT_TRUE(std::isfinite(f.ctx.findings.FaultCurrent));
            }
        }
    }
}

TEST(FaultLocationTest, MissingWorkingArraysComputeNothing) {
    Fault f(Network{}, 9, 30.0, 0.0);
    f.ctx.work.PhasorRe[kIb].resize(10);
    f.ctx.findings.FaultDistance = -100.0f;
    f.Locate(Method::kA);
    EXPECT_EQ(f.ctx.findings.FaultDistance, -100.0f);
    f.ctx.recording.Segments[0].Count = 100000;  // more samples than the arrays hold
    f.ctx.work.PhasorRe[kIb].resize(400);
    f.Locate(Method::kB);
    EXPECT_EQ(f.ctx.findings.FaultDistance, -100.0f);
}

TEST(FaultLocationTest, LocationLeavesTheSegmentFieldsToTheFillStage) {
    Fault f(Network{}, 9, 30.0, 0.0);
    EXPECT_EQ(f.ctx.work.SegmentLength, 400);
    EXPECT_EQ(f.ctx.work.SamplesPerCycle, 20);
    f.ctx.work.SegmentLength = 7;
    f.ctx.work.SamplesPerCycle = 3;
    f.Locate(Method::kA);
    EXPECT_EQ(f.ctx.work.SegmentLength, 7);
    EXPECT_EQ(f.ctx.work.SamplesPerCycle, 3);
}

}  // namespace
