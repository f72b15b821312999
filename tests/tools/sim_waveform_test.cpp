// Time behaviour of synthesised recordings: DC offset by point on wave, continuity of currents,
// interruption at current zero, contacts, single-pole reclosing, reclosure onto a permanent fault,
// noise and determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/recording.h"

namespace vs = velkorn::sim;
using vs::FaultType;

namespace {

constexpr double kPi = 3.14159265358979323846;

int Channel(const vs::RecorderData& rec, const std::string& name) {
    for (size_t i = 0; i < rec.analog.size(); ++i)
        if (rec.analog[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < rec.status.size(); ++i)
        if (rec.status[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no channel " << name;
    return 0;
}

// Secondary value of an analog channel as a reader scales it: raw · a + b.
double Value(const vs::RecorderData& rec, int ch, int i) {
    const vs::AnalogChannel& c = rec.analog[ch];
    return c.raw[i] * c.a + c.b;
}

int SampleAt(const vs::RecorderData& rec, double t) {
    int i = 0;
    while (i + 1 < rec.SampleCount() && rec.times[i] < t - 1e-9) ++i;
    return i;
}

double PeakBetween(const vs::RecorderData& rec, int ch, double t0, double t1) {
    double m = 0;
    for (int i = SampleAt(rec, t0); i < rec.SampleCount() && rec.times[i] < t1; ++i)
        m = std::max(m, std::abs(Value(rec, ch, i)));
    return m;
}

}  // namespace

// Inception near the voltage zero gives a fully offset fault current; near the voltage peak almost
// none. The steady-state peak is √2 times the RMS phasor of the fault state.
TEST(SimWaveform, DcOffsetFollowsPointOnWave) {
    struct Case {
        double angle;
        double minRatio, maxRatio;
    } cases[] = {{90.0, 1.45, 2.0}, {0.0, 0.8, 1.15}};
    for (const Case& c : cases) {
        vs::SimSetup s;
        s.fault.distanceKm = 10.0;
        s.timing.inceptionAngleDeg = c.angle;
        s.timing.tripMode = vs::TripMode::None;
        s.timing.postMs = 200;
        s.recorder.segments = {{10000.0, 0}};
        const vs::Recording rec = vs::Synthesise(s);
        const double tf = rec.truth.times.inception;
        const double steady = std::sqrt(2.0) * std::abs(rec.truth.faultCurrent[0]) / rec.truth.ctRatio;
        const double first = PeakBetween(rec.local, Channel(rec.local, "L1_IA"), tf, tf + 0.02);
        EXPECT_GT(first / steady, c.minRatio) << c.angle;
        EXPECT_LT(first / steady, c.maxRatio) << c.angle;
        // 150 ms later the offset has decayed and the peak is back at the steady value.
        const double late = PeakBetween(rec.local, Channel(rec.local, "L1_IA"), tf + 0.15, tf + 0.17);
        EXPECT_NEAR(late / steady, 1.0, 0.05);
        // Inception lands on the requested angle of the pre-fault phase-A voltage.
        const double w = 2 * kPi * 50;
        const double ang =
            std::remainder(w * tf + std::arg(rec.truth.prefaultVoltage[0]) - c.angle * kPi / 180, 2 * kPi);
        EXPECT_NEAR(ang, 0.0, 1e-9);
    }
}

// Fault inception does not make the currents jump: the step between samples around it is no larger
// than what a sinusoid of the largest amplitude makes in one sample interval (the offset takes up the
// difference between the load current and the fault current), plus quantisation.
TEST(SimWaveform, CurrentsAreContinuousAtInception) {
    for (FaultType t : {FaultType::AN, FaultType::BC, FaultType::CAN, FaultType::ABC}) {
        for (double angle : {0.0, 37.0, 90.0, 200.0}) {
            vs::SimSetup s;
            s.fault.type = t;
            s.fault.distanceKm = 15.0;
            s.timing.inceptionAngleDeg = angle;
            s.recorder.segments = {{5000.0, 0}};
            const vs::Recording rec = vs::Synthesise(s);
            const vs::RecorderData& r = rec.local;
            const double dt = 1.0 / 5000.0, w = 2 * kPi * 50, tf = rec.truth.times.inception;
            for (const char* name : {"L1_IA", "L1_IB", "L1_IC"}) {
                const int ch = Channel(r, name);
                const double peak = PeakBetween(r, ch, 0.0, rec.truth.times.trip);
                for (int i = SampleAt(r, tf - 0.001); i <= SampleAt(r, tf + 0.004); ++i) {
                    const double step = std::abs(Value(r, ch, i) - Value(r, ch, i - 1));
                    ASSERT_LE(step, 1.1 * w * peak * dt + 3 * r.analog[ch].a)
                        << vs::FaultTypeName(t) << " " << name << " angle " << angle << " sample " << i;
                }
            }
        }
    }
}

// Three-pole trip: the trip contact closes at the trip command, each pole interrupts at a zero of its
// current, after which the current is exactly zero and the pole's open contact is set.
TEST(SimWaveform, BreakerInterruptsAtCurrentZero) {
    vs::SimSetup s;
    s.fault.type = FaultType::BC;
    s.fault.distanceKm = 60.0;
    s.recorder.segments = {{4000.0, 0}};
    const vs::Recording rec = vs::Synthesise(s);
    const vs::EventTimes& t = rec.truth.times;
    const vs::RecorderData& r = rec.local;
    ASSERT_GT(t.trip, t.inception);
    EXPECT_NEAR(t.trip - t.inception, 0.020, 1e-9);
    EXPECT_EQ(t.tripMask, 7);
    const int tripAbc = Channel(r, "L1_TRIP_ABC"), tripA = Channel(r, "L1_TRIP_A");
    const int it = SampleAt(r, t.trip);
    EXPECT_EQ(r.status[tripAbc].state[it - 1], 0);
    EXPECT_EQ(r.status[tripAbc].state[it + 1], 1);
    for (int i = 0; i < r.SampleCount(); ++i) EXPECT_EQ(r.status[tripA].state[i], 0);
    const double w = 2 * kPi * 50, dt = 1.0 / 4000.0;
    for (int p = 0; p < 3; ++p) {
        const std::string ph(1, static_cast<char>('A' + p));
        ASSERT_GT(t.poleOpen[p], t.trip + 0.040 - 1e-9);
        EXPECT_LT(t.poleOpen[p], t.trip + 0.040 + 0.011);  // within a half cycle (plus offset) of parting
        const int ch = Channel(r, "L1_I" + ph), brk = Channel(r, "L1_BRK_" + ph + "_OPEN");
        const int io = SampleAt(r, t.poleOpen[p]);
        for (int i = io; i < r.SampleCount(); ++i) ASSERT_EQ(r.analog[ch].raw[i], 0) << ph << " sample " << i;
        EXPECT_EQ(r.status[brk].state[io - 1], 0);
        EXPECT_EQ(r.status[brk].state[io], 1);
        // The last sample before the opening is within one sample's swing of the current zero.
        const double peak = PeakBetween(r, ch, t.inception, t.poleOpen[p]);
        EXPECT_LE(std::abs(Value(r, ch, io - 1)), w * peak * dt * 1.05 + 2 * r.analog[ch].a) << ph;
    }
    EXPECT_NEAR(t.clear, std::max({t.poleOpen[0], t.poleOpen[1], t.poleOpen[2]}), 1e-12);
    EXPECT_EQ(rec.truth.local.clear.sample, SampleAt(r, t.clear));
}

// Single-phase-to-ground fault with auto-reclose: phase A alone trips at both ends, the two healthy
// phases keep carrying load in the dead time, the arc goes out, and the reclosure succeeds.
TEST(SimWaveform, SinglePoleTripAndSuccessfulReclosure) {
    vs::SimSetup s;
    s.fault.type = FaultType::AN;
    s.timing.reclose = true;
    s.timing.deadTimeMs = 200;
    s.recorder.segments = {{2000.0, 0}};
    const vs::Recording rec = vs::Synthesise(s);
    const vs::EventTimes& t = rec.truth.times;
    const vs::RecorderData& r = rec.local;
    EXPECT_EQ(t.tripMask, 1);
    ASSERT_GT(t.poleOpen[0], 0);
    EXPECT_LT(t.poleOpen[1], 0);
    EXPECT_LT(t.poleOpen[2], 0);
    ASSERT_GT(t.faultOff, 0);
    EXPECT_NEAR(t.faultOff, std::max(t.poleOpen[0], t.remotePoleOpen[0]), 1e-12);
    EXPECT_NEAR(t.recloseCommand, t.clear + 0.200, 1e-9);
    EXPECT_NEAR(t.reclose, t.recloseCommand + 0.050, 1e-9);
    EXPECT_LT(t.secondInception, 0);
    const double mid = 0.5 * (t.faultOff + t.recloseCommand);
    EXPECT_EQ(PeakBetween(r, Channel(r, "L1_IA"), t.poleOpen[0] + 1e-3, t.reclose - 1e-3), 0.0);
    EXPECT_GT(PeakBetween(r, Channel(r, "L1_IB"), mid, mid + 0.02), 0.1);
    // Phase A carries load again once the far end has reclosed too (100 ms after the near end).
    EXPECT_EQ(PeakBetween(r, Channel(r, "L1_IA"), t.reclose + 0.02, t.reclose + 0.04), 0.0);
    EXPECT_GT(PeakBetween(r, Channel(r, "L1_IA"), t.reclose + 0.12, t.reclose + 0.14), 0.1);
    const int rc = Channel(r, "L1_RECLOSE");
    EXPECT_EQ(r.status[rc].state[SampleAt(r, t.recloseCommand) + 1], 1);
    EXPECT_EQ(r.status[rc].state[SampleAt(r, t.recloseCommand + 0.1) + 1], 0);
    EXPECT_EQ(r.status[Channel(r, "L1_TRIP_A")].state[SampleAt(r, t.trip) + 1], 1);
}

// Reclosure onto a permanent fault: a second fault at the reclosing instant, fed from the local
// source alone, then an accelerated three-pole trip and no further reclosure.
TEST(SimWaveform, ReclosureOntoPermanentFault) {
    vs::SimSetup s;
    s.fault.type = FaultType::AB;
    s.fault.permanent = true;
    s.timing.reclose = true;
    s.recorder.segments = {{2000.0, 0}};
    const vs::Recording rec = vs::Synthesise(s);
    const vs::EventTimes& t = rec.truth.times;
    const vs::RecorderData& r = rec.local;
    ASSERT_GT(t.secondInception, 0);
    EXPECT_EQ(t.secondInception, t.reclose);
    EXPECT_NEAR(t.secondTrip, t.secondInception + 0.030, 1e-9);
    ASSERT_GT(t.secondClear, t.secondTrip + 0.040);
    EXPECT_LT(t.faultOff, 0);
    const int ia = Channel(r, "L1_IA");
    const double load = PeakBetween(r, ia, 0.0, t.inception - 0.001);
    EXPECT_GT(PeakBetween(r, ia, t.secondInception + 0.01, t.secondTrip), 5 * load);
    EXPECT_EQ(PeakBetween(r, ia, t.secondClear + 0.001, r.times.back()), 0.0);
    EXPECT_EQ(rec.truth.local.secondInception.sample, SampleAt(r, t.secondInception));
    // The far end stays open after its first trip.
    for (int p = 0; p < 3; ++p) EXPECT_GT(t.remotePoleOpen[p], 0);
}

// The same set-up gives the same bytes; the noise seed changes only noisy recordings; measured noise
// has the requested standard deviation.
TEST(SimWaveform, DeterministicNoise) {
    vs::SimSetup quiet;
    quiet.fault.enabled = false;
    quiet.timing.durationMs = 400;
    vs::SimSetup noisy = quiet;
    noisy.recorder.noise.voltageStd = 0.01;
    noisy.recorder.noise.currentStd = 0.002;
    vs::SimSetup reseeded = noisy;
    reseeded.recorder.noise.seed = 99;
    vs::SimSetup quietReseeded = quiet;
    quietReseeded.recorder.noise.seed = 99;

    const vs::Recording a = vs::Synthesise(noisy), b = vs::Synthesise(noisy), c = vs::Synthesise(reseeded);
    EXPECT_EQ(vs::FormatDat(a.local), vs::FormatDat(b.local));
    EXPECT_EQ(vs::FormatCfg(a.local), vs::FormatCfg(b.local));
    EXPECT_NE(vs::FormatDat(a.local), vs::FormatDat(c.local));
    const vs::Recording q = vs::Synthesise(quiet);
    EXPECT_EQ(vs::FormatDat(q.local), vs::FormatDat(vs::Synthesise(quietReseeded).local));

    const int ua = Channel(a.local, "UA");
    const double sigma = 0.01 * 100.0 / std::sqrt(3.0) * std::sqrt(2.0);
    double sum = 0, sum2 = 0;
    const int n = a.local.SampleCount();
    for (int i = 0; i < n; ++i) {
        const double d = Value(a.local, ua, i) - Value(q.local, ua, i);
        sum += d;
        sum2 += d * d;
    }
    const double mean = sum / n, sd = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(sd / sigma, 1.0, 0.1);
    EXPECT_LT(std::abs(mean), 4 * sigma / std::sqrt(n));
}

// Faults behind the main line's recording point: on a feeder, only that feeder's protection trips;
// on the busbar, no line protection trips and the fault stays.
TEST(SimWaveform, ReverseFaults) {
    vs::SimSetup s;
    s.fault.type = FaultType::CA;
    s.fault.place = vs::FaultPlace::Feeder;
    s.fault.distanceKm = 8.0;
    s.system.feeders[0].statusChannels = true;
    const vs::Recording feeder = vs::Synthesise(s);
    const vs::RecorderData& r = feeder.local;
    EXPECT_EQ(feeder.truth.faultedUnit, 1);
    EXPECT_EQ(feeder.truth.faultedUnitName, "L2");
    for (int ch = 0; ch < vs::kStatusPerUnit; ++ch)
        for (uint8_t v : r.status[ch].state) ASSERT_EQ(v, 0) << r.status[ch].name;
    const int feederTrip = Channel(r, "L2_TRIP_ABC");
    EXPECT_EQ(r.status[feederTrip].state[SampleAt(r, feeder.truth.times.trip) + 1], 1);
    // The main line keeps carrying current after the feeder has cleared.
    EXPECT_GT(PeakBetween(r, Channel(r, "L1_IA"), feeder.truth.times.clear + 0.01, r.times.back()), 0.1);
    EXPECT_EQ(PeakBetween(r, Channel(r, "L2_IA"), feeder.truth.times.clear + 0.001, r.times.back()), 0.0);

    s.fault.place = vs::FaultPlace::LocalBus;
    const vs::Recording bus = vs::Synthesise(s);
    EXPECT_EQ(bus.truth.faultedUnit, -1);
    EXPECT_LT(bus.truth.times.trip, 0);
    const int ua = Channel(bus.local, "UA"), uc = Channel(bus.local, "UC");
    double worst = 0;
    for (int i = SampleAt(bus.local, bus.truth.times.inception + 0.001); i < bus.local.SampleCount(); ++i)
        worst = std::max(worst, std::abs(Value(bus.local, ua, i) - Value(bus.local, uc, i)));
    EXPECT_LT(worst, 0.01);  // bolted C-A at the bus: Ua = Uc
}

// Event positions in a recording of three sampling segments: the reclosure onto the permanent fault
// lies in the third segment, after its start, so the reclose contact changes inside that segment.
TEST(SimWaveform, EventPositionsAcrossSegments) {
    vs::SimSetup s;
    s.fault.permanent = true;
    s.timing.reclose = true;
    s.timing.deadTimeMs = 300;
    s.recorder.segments = {{4000.0, 800}, {1000.0, 200}, {4000.0, 0}};
    const vs::Recording rec = vs::Synthesise(s);
    const vs::EndTruth& e = rec.truth.local;
    EXPECT_EQ(e.inception.segment, 0);
    EXPECT_EQ(e.inception.position, 400);
    EXPECT_EQ(e.clear.segment, 0);
    ASSERT_EQ(e.secondInception.segment, 2);
    EXPECT_EQ(e.secondInception.sample, 1000 + e.secondInception.position);
    EXPECT_NEAR(rec.local.times[e.secondInception.sample], rec.truth.times.secondInception, 0.25e-3);
    const int rc = Channel(rec.local, "L1_RECLOSE");
    EXPECT_EQ(rec.local.status[rc].state[1000], 0);
    EXPECT_EQ(rec.local.status[rc].state[e.secondInception.sample], 1);
}

// From the samples alone, as an analysis sees them: one-cycle Fourier phasors of the recorded
// secondary voltages and currents in the steady fault give the faulted loop's impedance d·Z1 at the
// near end and (L − d)·Z1 at the far end, in secondary ohms.
TEST(SimWaveform, SampledLoopImpedanceAtBothEnds) {
    struct Case {
        FaultType type;
        int p, q;  // loop: phase p to ground (q < 0) or p-q
    } cases[] = {
        {FaultType::AN, 0, -1}, {FaultType::BC, 1, 2}, {FaultType::CAN, 2, 0}, {FaultType::ABC, 0, 1}};
    for (const Case& c : cases) {
        vs::SimSetup s;
        s.fault.type = c.type;
        s.fault.distanceKm = 30.0;
        s.timing.tripMode = vs::TripMode::None;
        s.timing.postMs = 300;
        s.recorder.segments = {{4000.0, 0}};
        s.remote.enabled = true;
        s.remote.recorder.segments = {{2400.0, 0}};
        s.remote.startOffsetMs = 3.3;
        const vs::Recording rec = vs::Synthesise(s);
        auto phasor = [](const vs::RecorderData& r, const std::string& name, double t0) {
            const int ch = Channel(r, name);
            const int n = static_cast<int>(r.segments[0].rateHz / 50), i0 = SampleAt(r, t0);
            vs::Cx sum = 0;
            for (int k = 0; k < n; ++k) sum += Value(r, ch, i0 + k) * std::polar(1.0, -2 * kPi * k / n);
            // Same reference instant at both ends: rotate back to t0 exactly.
            return sum * 2.0 / static_cast<double>(n) * std::polar(1.0, -2 * kPi * 50 * r.times[i0]);
        };
        auto loop = [&](const vs::RecorderData& r, const std::string& unit, double t0) {
            const char* ph[3] = {"A", "B", "C"};
            vs::Cx v[3], i[3];
            for (int k = 0; k < 3; ++k) {
                v[k] = phasor(r, std::string("U") + ph[k], t0);
                i[k] = phasor(r, unit + "_I" + ph[k], t0);
            }
            if (c.q < 0) return v[c.p] / (i[c.p] + rec.truth.k0 * (i[0] + i[1] + i[2]));
            return (v[c.p] - v[c.q]) / (i[c.p] - i[c.q]);
        };
        const double t0 = rec.truth.times.inception + 0.25;  // the offset has decayed
        const vs::Cx zNear = loop(rec.local, "L1", t0);
        EXPECT_LT(std::abs(zNear - rec.truth.apparentSecondary) / std::abs(rec.truth.apparentSecondary), 5e-3)
            << vs::FaultTypeName(c.type) << " " << zNear;
        const vs::Cx zFar = loop(rec.remote, "L1", t0 - 0.0033);
        const vs::Cx wantFar = rec.truth.remoteApparentPrimary * rec.truth.ctRatio / rec.truth.vtRatio;
        EXPECT_LT(std::abs(zFar - wantFar) / std::abs(wantFar), 5e-3)
            << vs::FaultTypeName(c.type) << " " << zFar;
    }
}
