#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <tuple>

#include "analysis/fault_analyzer.h"
#include "lineanalysis/location_window.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "signal/phasor_filter.h"
#include "signal/phasor_rms.h"
#include "twophase/pair_analyses.h"

namespace {

namespace twophase = velkorn::twophase;

using Phasor = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;
Phasor P(double rms, double degrees) { return std::polar(rms * std::sqrt(2.0), degrees * kTwoPi / 360.0); }

// The parts the two-phase analyses read: one segment at `rate` Hz whose signal slots hold steady
// sinusoids (slots may change to other phasors from sample `change` on), the line model and the
// call options.
struct Bench {
    SampleSegment seg;
    SegmentWork work;
    LineModel line;
    CallOptions options;
    int32_t count;
    explicit Bench(int32_t rate = 1000, int32_t samples = 400)
        : seg{rate, samples, 0, samples - 1}, count(samples) {
        work.BufferLength = samples;
        work.Cycle = velkorn::signal::CycleOf(rate, velkorn::signal::kNominalFrequency);
        work.SamplesPerCycle = work.Cycle.samples;
        for (int s = 0; s < kSignalSlots; ++s) {
            work.SignalSamples[s].assign(samples, 0.0f);
            work.SignalRms[s].assign(samples, 0.0f);
            work.PhasorRe[s].assign(samples, 0.0f);
            work.PhasorIm[s].assign(samples, 0.0f);
        }
    }
    void Set(int slot, Phasor before, Phasor after, int32_t change) {
        for (int32_t j = 0; j < count; ++j) {
            const Phasor w = std::polar(1.0, kTwoPi * 50.0 * j / seg.Rate);
            work.SignalSamples[slot][j] = static_cast<float>(((j < change ? before : after) * w).real());
        }
    }
    void Set(int slot, Phasor x) { Set(slot, x, x, 0); }
    // The return current's phasors, as the analysis filters slot 7.
    void FilterReturnCurrent() {
        velkorn::signal::PhasorFilter(work.SignalSamples[kI0sum].data(), count, work.Cycle,
                                      work.PhasorRe[kI0sum].data(), work.PhasorIm[kI0sum].data());
    }
    // A context holding these parts, for the operations that also read the recording.
    std::unique_ptr<CFaultAnalyzer> Context() const {
        auto a = std::make_unique<CFaultAnalyzer>();
        a->recording.SegmentCount = 1;
        a->recording.Segments = std::make_unique<SampleSegment[]>(1);
        a->recording.Segments[0] = seg;
        a->work = work;
        a->line = line;
        a->options = options;
        return a;
    }
};

TEST(PairSelectionTest, ReturnCurrentSelector) {
    struct Case {
        const char* name;
        uint16_t mask;
        Phasor i1, i2, i4;  // first phase, second phase, return current
        float rated;
        int32_t expected;
    };
    const Case cases[] = {
        // Pair (A, B): 3 A each in opposition, no return current: between the phases.
        {"AB opposed", 0x1011, P(3, 0), P(3, 180), P(0, 0), 5, 12},
        {"AB both to ground", 0x1011, P(3, 0), P(3, 170), P(3, -5), 5, 13},
        // Pair (C, A): first phase C dominant and in phase with the return current.
        {"C to ground", 0x1101, P(10, -30), P(1, 100), P(10, -30), 5, 3},
        {"A to ground", 0x1101, P(1, 100), P(10, -30), P(10, -30), 5, 9},
        {"exactly twice", 0x1101, P(2, -30), P(1, 100), P(2, -30), 5, 0},
        {"B to ground", 0x1110, P(8, 20), P(0.5, 0), P(8, 20), 1, 5},
        {"no pair mask 0x1111", 0x1111, P(3, 0), P(3, 180), P(0, 0), 5, 0},
        {"no pair mask 0", 0, P(3, 0), P(3, 180), P(0, 0), 5, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        const int first = c.mask == 0x1011 ? kIa : c.mask == 0x1101 ? kIc : kIb;
        const int second = c.mask == 0x1011 ? kIb : c.mask == 0x1101 ? kIa : kIc;
        b.Set(first, c.i1);
        b.Set(second, c.i2);
        b.Set(kI0sum, c.i4);
        b.FilterReturnCurrent();
        EXPECT_EQ(twophase::SelectPairPhasesReturn(b.work, b.seg, 100, c.mask, c.rated), c.expected)
            << c.name;
        // A second phase or return current shorter than the segment selects nothing (and is not
        // read past its end).
        b.work.PhasorIm[kI0sum].resize(50);
        EXPECT_EQ(twophase::SelectPairPhasesReturn(b.work, b.seg, 100, c.mask, c.rated), 0) << c.name;
        b.work.SignalSamples[second].resize(50);
        EXPECT_EQ(twophase::SelectPairPhasesDelta(b.work, b.seg, 100, c.mask), 0) << c.name;
    }
}

TEST(PairSelectionTest, SuperimposedSelector) {
    struct Case {
        const char* name;
        uint16_t mask;
        Phasor d1, d2;  // superimposed currents of the first and second phase
        int32_t expected;
    };
    const Case cases[] = {
        {"AB opposed", 0x1011, P(10, 0), P(10, 180), 12},
        {"AB in phase", 0x1011, P(10, 0), P(10, 2), 13},
        {"BC neither opposed nor in phase", 0x1110, P(10, 0), P(10, 120), 14},
        {"J = 1.25", 0x1011, P(12.5, 0), P(10, 60), 0},
        {"J = 1.31", 0x1011, P(13.1, 0), P(10, 60), 9},
        {"second dominant", 0x1101, P(2, 0), P(10, 60), 9},
    };
    for (const Case& c : cases) {
        Bench b;
        const int first = c.mask == 0x1011 ? kIa : c.mask == 0x1101 ? kIc : kIb;
        const int second = c.mask == 0x1011 ? kIb : c.mask == 0x1101 ? kIa : kIc;
        const Phasor load1 = P(1, -20), load2 = P(1, -140);
        b.Set(first, load1, load1 + c.d1, 100);
        b.Set(second, load2, load2 + c.d2, 100);
        EXPECT_EQ(twophase::SelectPairPhasesDelta(b.work, b.seg, 100, c.mask), c.expected) << c.name;
    }
}

TEST(PairSelectionTest, StartMustLeaveOneCycle) {
    // 400 samples, N = 20: the last start whose cycle of phasors is all formed is 360; from
    // s + N > count on there is no selection at all.
    for (const auto& [start, expected] : {std::pair{360, 12}, std::pair{381, 0}}) {
        Bench b;
        b.Set(kIa, P(3, 0));
        b.Set(kIb, P(3, 180));
        b.FilterReturnCurrent();
        EXPECT_EQ(twophase::SelectPairPhasesReturn(b.work, b.seg, start, 0x1011, 5.0f), expected) << start;
    }
}

TEST(FaultLocationCTest, WindowFollowsTheFaultDuration) {
    struct Case {
        int32_t e, begin, end;
    };
    // N = 24, s = 100.
    const Case cases[] = {
        {165, 112, 136}, {159, 112, 130}, {153, 112, 124}, {141, 106, 112}, {140, 106, 111}};
    for (const Case& c : cases) {
        const velkorn::lineanalysis::PositionWindow w =
            velkorn::lineanalysis::DefaultMethodWindow(100, c.e, 24);
        EXPECT_EQ(w.begin, c.begin) << c.e;
        EXPECT_EQ(w.end, c.end) << c.e;
    }
}

TEST(FaultLocationCTest, LoopReactanceGivesTheDistance) {
    // U = j·2·I: 2 Ω secondary loop reactance.
    const Phasor j2(0.0, 2.0);
    struct Case {
        const char* name;
        int32_t faultType;
        float expectedKm;
    };
    // The pair loop: ΔU = j·2·ΔI with 0.05 Ω/km is 40 km of line (2 Ω / 0.05 Ω/km).
    const Case cases[] = {{"A to ground", 9, 20.0f}, {"C to ground", 3, 20.0f}, {"A to B", 12, 40.0f}};
    for (const Case& c : cases) {
        Bench b;
        b.line.SecX0 = 0.1f;
        b.line.SecX1 = 0.05f;
        const Phasor ia = P(5, -70), ib = P(5, 110), ic = P(5, -70);
        b.Set(kIa, ia);
        b.Set(kIb, ib);
        b.Set(kIc, ic);
        if (c.faultType == 12) {
            // Loop voltage of the pair: ΔU = j·2·ΔI.
            b.Set(kUa, j2 * (ia - ib) + P(30, 0));
            b.Set(kUb, P(30, 0));
        } else {
            b.Set(kUa, j2 * ia);
            b.Set(kUc, j2 * ic);
        }
        const std::optional<float> d =
            twophase::LocateFaultC(b.work, b.seg, b.line, c.faultType, 100, 399, b.options);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_NEAR(*d, c.expectedKm, 1e-3) << c.name;
    }
}

TEST(FaultLocationCTest, UnlocatedTypesKeepTheDistanceAndAnEarlyCallerWindowGivesZero) {
    Bench b;
    b.line.SecX0 = 0.1f;
    // Three-phase: nothing is computed.
    EXPECT_FALSE(twophase::LocateFaultC(b.work, b.seg, b.line, 14, 100, 399, b.options).has_value());
    // A caller's window that ends before the fault start gives 0, and is clamped to the start.
    b.Set(kIa, P(5, -70));
    b.Set(kUa, Phasor(0, 2) * P(5, -70));
    b.options.UseWindow = 1;
    b.options.WindowStart = 10;
    b.options.WindowEnd = 90;
    const std::optional<float> d = twophase::LocateFaultC(b.work, b.seg, b.line, 9, 100, 399, b.options);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, 0.0f);
    EXPECT_EQ(b.options.WindowStart, 100);
}

TEST(PairDisturbanceTest, MeasureFindsTheCurrentStepAndScoresIt) {
    Bench b;  // 1000 Hz, N = 20
    b.Set(kIa, P(1, 0), P(10, -60), 150);
    b.Set(kIb, P(1, -120), P(1, -120), 0);
    const twophase::PairDisturbance d = twophase::MeasurePairDisturbance(b.work, 400, 20, 1.0f, 0x0011);
    // The one-cycle change of the step shows from a cycle before it.
    ASSERT_TRUE(d.found);
    EXPECT_GT(d.start, 150 - 20);
    EXPECT_LE(d.start, 150 + 3);
    // The change of a two-sample sum across the step is at most twice the new peak plus the old.
    EXPECT_GT(d.score, 5.0f);
    EXPECT_LT(d.score, 2.0f * (10.0f + 1.0f) * std::sqrt(2.0f));

    // Too short for two cycles and a sample: no score.
    EXPECT_FALSE(twophase::MeasurePairDisturbance(b.work, 41, 20, 1.0f, 0x0011).found);
    // Steady currents: no score.
    Bench steady;
    steady.Set(kIa, P(3, 0));
    const twophase::PairDisturbance none =
        twophase::MeasurePairDisturbance(steady.work, 400, 20, 1.0f, 0x0001);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.score, -10.0f);
}

TEST(PairDisturbanceTest, DetectorThresholdFollowsTheRatedCurrent) {
    // A step of the Ia peak from 0.1 A to 1.0 A: a change of 0.9 A, above the 0.5 A threshold of
    // a 1 A rated unit and below the 1.0 A of a 5 A rated one.
    for (const auto& [rated, found] : {std::pair{1.0f, true}, std::pair{5.0f, false}}) {
        Bench b;
        b.Set(kIa, P(0.1 / std::sqrt(2.0), 0), P(1.0 / std::sqrt(2.0), 0), 200);
        const int32_t start = twophase::DetectPairDisturbanceStart(b.work, b.seg, 0x0111, rated);
        EXPECT_EQ(start != 0, found) << rated;
        if (found) {
            EXPECT_NEAR(start, 200, 20);
        }
    }
}

TEST(PairSignalsTest, ReturnCurrentIsWhatThePresentPhasesDoNotBringBack) {
    // Phase C is missing: its slot holds what an earlier unit left there and takes no part.
    for (const auto& [presence, first, second] : {std::tuple{uint16_t{0x1011}, int{kIa}, int{kIb}},
                                                  std::tuple{uint16_t{0x1110}, int{kIb}, int{kIc}}}) {
        Bench b;
        // Channels 3..5 carry the phase currents; 9 A to ground in the first phase, 1 A of load
        // between the two.
        const Phasor load = P(1, -30), fault = P(9, -80);
        const Phasor currents[3] = {load + fault, -load, P(4, 100)};
        for (int q = 0; q < 3; ++q) b.Set(kIa + q, currents[q]);
        const std::unique_ptr<CFaultAnalyzer> context = b.Context();
        CFaultAnalyzer& a = *context;
        a.recording.ChannelCount = 6;
        a.recording.Channels = std::make_unique<ComtradeChannel[]>(6);
        for (int c = 0; c < 6; ++c) {
            a.recording.Channels[c].SampleCount = b.count;
            a.recording.Channels[c].Values = std::make_unique<float[]>(static_cast<size_t>(b.count));
        }
        for (int q = 0; q < 3; ++q)
            std::copy(b.work.SignalSamples[kIa + q].begin(), b.work.SignalSamples[kIa + q].end(),
                      a.recording.Channels[3 + q].Values.get());
        for (int q = 0; q < 6; ++q) a.work.BoundChannels[q] = static_cast<uint8_t>(q);
        a.work.SignalSamples[kI0sum].assign(b.count, 5.0f);
        const int missing = kIa + kIb + kIc - first - second;
        std::fill(a.work.SignalSamples[missing].begin(), a.work.SignalSamples[missing].end(), 7.0f);

        velkorn::lineanalysis::FillPresentSlots(a.recording, 0, presence, a.work);
        for (int32_t k = 0; k < b.count; ++k) {
            ASSERT_FLOAT_EQ(a.work.SignalSamples[kI0sum][k],
                            a.work.SignalSamples[first][k] + a.work.SignalSamples[second][k])
                << k;
        }
        // Its phasor is the sum of the two phase phasors.
        const Phasor expected = currents[first - kIa] + currents[second - kIa];
        const float rms =
            velkorn::signal::PhasorRms(a.work.PhasorRe[kI0sum].data(), a.work.PhasorIm[kI0sum].data(), 100);
        EXPECT_NEAR(rms, std::abs(expected) / std::sqrt(2.0), 0.01 * std::abs(expected)) << presence;
    }
}

TEST(PairSignalsTest, SummedVoltageAndNoReturnCurrentWithoutTheFourthPresenceBit) {
    Bench b;
    b.Set(kUa, P(57, 0));
    b.Set(kUb, P(57, -120));
    b.Set(kUc, P(20, 120));
    b.Set(kIa, P(3, -30));
    b.Set(kIb, P(2, 150));
    b.work.SignalSamples[kI0sum].assign(b.count, 5.0f);
    velkorn::lineanalysis::DerivePresentSlotSums(b.work, static_cast<size_t>(b.count), 0x0011);
    for (int32_t k = 0; k < b.count; ++k) {
        ASSERT_FLOAT_EQ(
            b.work.SignalSamples[kU0sum][k],
            b.work.SignalSamples[kUa][k] + b.work.SignalSamples[kUb][k] + b.work.SignalSamples[kUc][k])
            << k;
        ASSERT_EQ(b.work.SignalSamples[kI0sum][k], 5.0f) << k;  // left as it was
    }
}

}  // namespace

#include <array>
#include <cstdlib>
#include <string>

#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// A railway feeder without phase C on the recording bus, described by an extended
// configuration file; a fault on it is found, classified by the unit's pair selector and located
// by the reactance of its loop. The feeder's conductors have no mutual coupling (Z0 = Z1), so the
// ground loop's reactance per km is the configured X0 and the pair loop's the configured X1.
TEST(TwoPhaseUnitEndToEnd, RailwayFeederFaultIsFoundClassifiedAndLocated) {
    struct Case {
        velkorn::sim::FaultType type;
        double km;
        int kind;  // 0 railway (return-current selector), 8 (superimposed selector)
        int32_t expectedCode;
    };
    const Case cases[] = {{velkorn::sim::FaultType::AB, 12.0, 0, 8},
                          {velkorn::sim::FaultType::AB, 30.0, 0, 8},
                          {velkorn::sim::FaultType::AB, 20.0, 8, 8},
                          {velkorn::sim::FaultType::BN, 25.0, 8, 2}};
    for (const Case& c : cases) {
        velkorn::sim::SimSetup s;
        velkorn::sim::FeederSpec feeder;
        feeder.line.name = "L2";
        feeder.line.lengthKm = 40.0;
        feeder.missing = velkorn::sim::MissingPhase::C;
        feeder.extKind = c.kind;
        feeder.line.r0 = feeder.line.r1;
        feeder.line.x0 = feeder.line.x1;
        feeder.statusChannels = true;
        s.system.feeders = {feeder};
        s.fault.place = velkorn::sim::FaultPlace::Feeder;
        s.fault.feederIndex = 0;
        s.fault.type = c.type;
        s.fault.distanceKm = c.km;
        s.recorder.infVersion = 0;
        s.recorder.writeExt = true;
        s.recorder.segments = {velkorn::sim::RateSegment{2000.0, 0}};
        TempDir dir;
        const velkorn::sim::RecordingTruth truth = velkorn::sim::WriteRecording(s, dir.path(), "RAIL");
        ASSERT_EQ(truth.faultedUnitName, "L2");

        VelkornFaultSummary summary;
        const std::string cfg = dir.file("RAIL.CFG");
        ASSERT_EQ(AnalysisCOMTRADE(cfg.c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr), 0);
        const std::string unit(summary.UnitName);
        const int32_t code = summary.FaultTypeCode;
        const double km = summary.Distance;
        EXPECT_EQ(unit, "L2") << c.km;
        EXPECT_EQ(code, c.expectedCode) << c.km;
        EXPECT_NEAR(km, c.km, 0.02 * feeder.line.lengthKm) << c.km;
    }
}

// Ground, two-phase-to-ground and phase-to-phase faults on a railway feeder (kind 0) and a kind-8
// unit without phase C, incepted at the zero of the faulted loop's voltage (the largest decaying
// DC offset): the feeder is named with the true type, the fault ends within a cycle of the moment
// the fault current stopped (after the protection acted), and the loop reactance puts the fault
// within 1 % of the feeder's length.
TEST(TwoPhaseUnitEndToEnd, FeederFaultsWithDcOffsetEndAtTheClearingAndAreLocated) {
    using velkorn::sim::FaultType;
    struct Case {
        FaultType type;
        double angle;  // local Va at inception, cosine reference: the faulted loop's voltage zero
        int kind;
        int32_t code;
    };
    // Kind 8 classifies by superimposed currents alone, which cannot tell both phases to ground
    // from a three-phase fault on two conductors; its two-phase-to-ground case is left out.
    const Case cases[] = {{FaultType::AN, 90, 0, 1},   {FaultType::BN, 210, 0, 2}, {FaultType::AB, 60, 0, 8},
                          {FaultType::ABN, 75, 0, 64}, {FaultType::AN, 90, 8, 1},  {FaultType::BN, 210, 8, 2},
                          {FaultType::AB, 60, 8, 8}};
    const double lengthKm = 40.0;
    for (const Case& c : cases) {
        for (double km : {6.0, 33.0}) {
            velkorn::sim::SimSetup s;
            velkorn::sim::FeederSpec feeder;
            feeder.line.name = "L2";
            feeder.line.lengthKm = lengthKm;
            feeder.missing = velkorn::sim::MissingPhase::C;
            feeder.extKind = c.kind;
            feeder.line.r0 = feeder.line.r1;
            feeder.line.x0 = feeder.line.x1;
            feeder.statusChannels = true;
            s.system.feeders = {feeder};
            s.fault.place = velkorn::sim::FaultPlace::Feeder;
            s.fault.feederIndex = 0;
            s.fault.type = c.type;
            s.fault.distanceKm = km;
            s.timing.inceptionAngleDeg = c.angle;
            s.recorder.infVersion = 0;
            s.recorder.writeExt = true;
            TempDir dir;
            const velkorn::sim::RecordingTruth truth = velkorn::sim::WriteRecording(s, dir.path(), "RAIL");
            const std::string label = std::string(velkorn::sim::FaultTypeName(c.type)) + " kind " +
                                      std::to_string(c.kind) + " at " + std::to_string(km) + " km";

            VelkornFaultSummary summary;
            ASSERT_EQ(AnalysisCOMTRADE(dir.file("RAIL.CFG").c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr), 0);
            const int32_t code = summary.FaultTypeCode;
            const double distance = summary.Distance;
            EXPECT_EQ(std::string(summary.UnitName), "L2") << label;
            EXPECT_EQ(code, c.code) << label;
            EXPECT_NEAR(distance, km, 0.01 * lengthKm) << label;

            // The fault end line of the report, in ms from the first sample as the truth's times.
            const std::string report = ReadFileBytes(dir.file("RAIL.rpt"));
            const std::string endLabel = Gbk("故障结束时间    : ");
            const size_t at = report.find(endLabel);
            ASSERT_NE(at, std::string::npos) << label;
            const double endMs = std::strtod(report.c_str() + at + endLabel.size(), nullptr);
            EXPECT_NEAR(endMs, truth.times.faultOff * 1000.0, 20.0) << label;
            EXPECT_GT(endMs, truth.times.trip * 1000.0) << label;
        }
    }
}

}  // namespace
