// Location estimates of units recorded on two phase currents, from recordings of known faults: a
// three-phase line whose third current transformer is not installed (a kind-8 unit of the .ext
// file) gives for a fault without ground method C's distance with the band that holds the true
// distance and the compensated estimate near it, the line units' estimates from the current the
// two recorded ones imply; a fault with ground (whose zero-sequence current is unknown, even
// where the pair selector reads it as three-phase) and a railway feeder give C alone, without band.
#include "twophase/two_phase_estimates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/fault_types.h"
#include "sim/recording.h"
#include "sim/settings.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

using velkorn::sim::FaultType;

struct Estimated {
    int32_t status = -1;
    VelkornFaultSummary summary{};
    VelkornLocationEstimates estimates{};
    std::string report, cfg;
};

Estimated Analyse(const std::string& settings, int32_t flags = VELKORN_FLAG_METHOD_A) {
    TempDir dir;
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, settings);
    velkorn::sim::WriteRecording(setup, dir.path(), "REC");
    Estimated e;
    std::memset(&e.estimates, 0xAB, sizeof e.estimates);
    e.status = AnalysisCOMTRADE_Estimates(dir.file("REC.CFG").c_str(), &e.summary, flags, 0, 0, 0, 0, nullptr,
                                          nullptr, &e.estimates);
    e.report = ReadFileBytes(dir.file("REC.rpt"));
    e.cfg = ReadFileBytes(dir.file("REC.CFG"));
    return e;
}

// The 100 km main line alone on its bus, its CT of phase `missing` not installed, described as a
// kind-8 unit by the .ext file; sources near the line's angle, the remote EMF at `remoteDeg`.
std::string TwoCtLine(FaultType type, char missing, double km, double rf, double remoteDeg) {
    char b[320];
    std::snprintf(b, sizeof b,
                  "fault = %s\nfault.km = %g\nfault.rf = %g\nsource2.angle = %g\nline.ctmissing = %c\n"
                  "line.kind = 8\nfeeders = 0\ninf = 0\next = yes\nrates = 4000:0\n",
                  velkorn::sim::FaultTypeName(type), km, rf, remoteDeg, missing);
    return b;
}

std::string Methods(const VelkornLocationEstimates& e) {
    std::string out;
    for (int k = 0; k < e.count && k < VELKORN_ESTIMATE_CAPACITY; ++k)
        out += std::string(k ? " " : "") + e.estimates[k].method;
    return out;
}

TEST(TwoPhaseEstimates, PhaseToPhaseFaultsOnATwoCtLineAreBandedAndCompensated) {
    struct Pair {
        FaultType type;
        char missing;
    };
    // The Chinese two-CT scheme (A and C, phase B missing) among them.
    const Pair pairs[] = {{FaultType::AB, 'c'}, {FaultType::BC, 'a'}, {FaultType::CA, 'b'}};
    for (const Pair& p : pairs)
        for (double km : {10.0, 50.0, 90.0})
            for (double rf : {1.0, 20.0})
                for (double remoteDeg : {-10.0, 20.0}) {
                    const std::string label = std::string(velkorn::sim::FaultTypeName(p.type)) + " at " +
                                              std::to_string(km) + " km, Rf " + std::to_string(rf) +
                                              ", remote EMF " + std::to_string(remoteDeg);
                    const Estimated e = Analyse(TwoCtLine(p.type, p.missing, km, rf, remoteDeg));
                    ASSERT_EQ(e.status, 0) << label;
                    const int32_t code = e.summary.FaultTypeCode;
                    ASSERT_EQ(std::string(e.summary.UnitName), "L1") << label;
                    ASSERT_EQ(code, velkorn::sim::SummaryCode(p.type)) << label;
                    ASSERT_EQ(Methods(e.estimates), "C compensated minimax") << label;
                    const VelkornLocationEstimate c = e.estimates.estimates[0];
                    const VelkornLocationEstimate compensated = e.estimates.estimates[1];
                    // C is the distance the summary reports (inside the line here).
                    ASSERT_EQ(c.determined, 1) << label;
                    const float reported = e.summary.Distance;
                    EXPECT_FLOAT_EQ(static_cast<float>(c.distanceKm), reported) << label;
                    // The band holds the true distance (within 0.5 % of L, as the accuracy grid
                    // counts it) and every estimate shares it.
                    ASSERT_EQ(c.banded, 1) << label;
                    EXPECT_LE(c.bandLowKm - 0.5, km) << label;
                    EXPECT_GE(c.bandHighKm + 0.5, km) << label;
                    EXPECT_EQ(compensated.bandLowKm, c.bandLowKm) << label;
                    EXPECT_EQ(compensated.bandHighKm, c.bandHighKm) << label;
                    // Sources near the line's angle: the compensated solution is at the fault.
                    ASSERT_EQ(compensated.determined, 1) << label;
                    EXPECT_NEAR(compensated.distanceKm, km, 1.0) << label;
                    // The loop reactance alone is near the truth only without fault resistance
                    // (with it the remote infeed adds reactance, tens of km at 20 ohms).
                    if (rf <= 1.0) {
                        EXPECT_NEAR(c.distanceKm, km, 1.5) << label;
                    }
                }
}

// The two-CT line beside a load feeder on its bus: the line's pair measure (secondary amperes)
// is ranked in primary amperes as the feeder's is, so the faulted line is found at any distance,
// not the healthy feeder whose load swings with the bus voltage.
TEST(TwoPhaseEstimates, ATwoCtLineBesideALoadFeederIsTheFaultedUnit) {
    for (const FaultType type : {FaultType::AB, FaultType::BC})
        for (double km : {5.0, 20.0, 60.0, 90.0}) {
            const std::string label =
                std::string(velkorn::sim::FaultTypeName(type)) + " at " + std::to_string(km);
            std::string settings = TwoCtLine(type, type == FaultType::AB ? 'c' : 'a', km, 0.0, 0.0);
            settings.replace(settings.find("feeders = 0"), 11, "feeders = 1");
            const Estimated e = Analyse(settings);
            ASSERT_EQ(e.status, 0) << label;
            const int32_t code = e.summary.FaultTypeCode;
            const double distance = e.summary.Distance;
            EXPECT_EQ(std::string(e.summary.UnitName), "L1") << label;
            EXPECT_EQ(code, velkorn::sim::SummaryCode(type)) << label;
            EXPECT_NEAR(distance, km, 2.0) << label;
        }
}

TEST(TwoPhaseEstimates, ThreePhaseFaultIsCompensatedThoughMethodCDoesNotLocateIt) {
    const Estimated e = Analyse(TwoCtLine(FaultType::ABC, 'c', 30.0, 1.0, -10.0));
    ASSERT_EQ(e.status, 0);
    ASSERT_EQ(Methods(e.estimates), "C compensated minimax");
    const VelkornLocationEstimate c = e.estimates.estimates[0], compensated = e.estimates.estimates[1];
    EXPECT_EQ(c.determined, 0);
    EXPECT_EQ(c.banded, 1);
    EXPECT_NEAR(compensated.distanceKm, 30.0, 0.5);
    EXPECT_LE(c.bandLowKm - 0.5, 30.0);
    EXPECT_GE(c.bandHighKm + 0.5, 30.0);
}

TEST(TwoPhaseEstimates, FaultsWithGroundAndRailwayFeedersGiveMethodCAlone) {
    struct Case {
        const char* name;
        std::string settings;
        bool located;  // C gives a distance
    };
    const Case cases[] = {
        {"BN, phase A's CT missing", TwoCtLine(FaultType::BN, 'a', 40.0, 0.0, -10.0), true},
        {"CN, phase B's CT missing", TwoCtLine(FaultType::CN, 'b', 60.0, 5.0, -10.0), true},
        // Both phases to ground reads as three-phase on the pair (C does not locate it): its
        // zero-sequence voltage shows the ground, and the third current is not formed.
        {"ABN, phase C's CT missing", TwoCtLine(FaultType::ABN, 'c', 40.0, 0.0, -10.0), false},
        {"BCN through 50 ohm", TwoCtLine(FaultType::BCN, 'a', 80.0, 50.0, -10.0), false},
        // A railway feeder's conductors A and B with their rail return: no three-phase network.
        {"railway AB",
         "fault = AB\nfault.place = feeder\nfault.feeder = 1\nfault.km = 15\ninf = 0\next = yes\n"
         "feeder1.kind = 0\nfeeder1.missing = c\n",
         true},
    };
    for (const Case& c : cases) {
        const Estimated e = Analyse(c.settings);
        ASSERT_EQ(e.status, 0) << c.name;
        ASSERT_EQ(Methods(e.estimates), "C") << c.name;
        const VelkornLocationEstimate only = e.estimates.estimates[0];
        EXPECT_EQ(only.banded, 0) << c.name;
        EXPECT_EQ(only.bandLowKm, 0.0) << c.name;
        EXPECT_EQ(only.bandHighKm, 0.0) << c.name;
        EXPECT_EQ(only.determined, c.located ? 1 : 0) << c.name;
        if (c.located) {
            const float reported = e.summary.Distance;
            EXPECT_FLOAT_EQ(static_cast<float>(only.distanceKm), reported) << c.name;
        }
    }
}

TEST(TwoPhaseEstimates, ReportSectionOnlyOnRequestAndTheMissingChannelLeftOut) {
    const std::string settings = TwoCtLine(FaultType::BC, 'a', 40.0, 5.0, -10.0);
    const Estimated plain = Analyse(settings, 0x10);
    const Estimated withSection = Analyse(settings, 0x110);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(withSection.status, 0);
    // The synthesiser left phase A's current of the line out of the recording.
    EXPECT_EQ(plain.cfg.find("L1_IA"), std::string::npos);
    EXPECT_NE(plain.cfg.find("L1_IB"), std::string::npos);

    const std::string header = Gbk("    故障定位估计(距本站):\r\n");
    EXPECT_EQ(plain.report.find(header), std::string::npos);
    const size_t at = withSection.report.find(header);
    ASSERT_NE(at, std::string::npos);
    const size_t last = withSection.report.find(Gbk("      minimax     :"), at);
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(withSection.report.find(Gbk("      C           :"), at), std::string::npos);
    std::string without = withSection.report;
    without.erase(at, withSection.report.find("\r\n", last) + 2 - at);
    EXPECT_EQ(without, plain.report);
}

TEST(TwoPhaseEstimates, ThreePhaseLinesAreTheNonRailwayUnitsMissingExactlyOneRecordedCurrent) {
    struct Case {
        int32_t kind, mask;
        uint16_t presence;
        int expected;  // the missing phase, -1 for none
    };
    const Case cases[] = {
        {kUnitTwoPhase8, kMissingPhaseC, 0x1011, 2},
        {kUnitTwoPhase8, kMissingPhaseA, 0x1110, 0},
        {kUnitTwoPhase8, kMissingPhaseB, 0x1101, 1},
        {9, kMissingPhaseB, 0x1101, 1},                // a unit the single-unit entry analyses
        {kUnitTwoPhase8, kMissingPhaseC, 0x1111, 2},   // C recorded but not bound: still missing
        {kUnitRailway, kMissingPhaseC, 0x1011, -1},    // single-phase traction
        {kUnitTwoPhase8, kMissingPhaseC, 0x1001, -1},  // B not recorded either
        {kUnitTwoPhase8, 0, 0x1011, -1},               // no missing phase named
        {kUnitTwoPhase8, 0x1111, 0x1111, -1},
    };
    for (const Case& c : cases) {
        MonitoredUnit u;
        u.kind = c.kind;
        u.missingPhaseMask = c.mask;
        u.currentPresence = c.presence;
        const std::optional<int> missing = velkorn::twophase::MissingCurrentOfThreePhaseLine(u);
        EXPECT_EQ(missing.value_or(-1), c.expected)
            << c.kind << " " << std::hex << c.mask << " " << c.presence;
    }
}

// A bolted B-C fault at the bus in memory: one 4 kHz segment, bus voltages (channels 0 to 2) and
// the currents of B and C (channels 3, 4); phase A's binding names no channel of the recording.
TEST(TwoPhaseEstimates, DeadBusVoltagesGiveMethodCAlone) {
    constexpr int32_t kCount = 2000, kStart = 400, kRate = 4000;
    using Phasor = std::complex<double>;
    const double w = 2.0 * 3.14159265358979 * 50.0 / kRate;
    const auto polar = [](double rms, double deg) {
        return std::polar(rms * std::sqrt(2.0), deg * 3.14159265 / 180.0);
    };
    const Phasor before[5] = {polar(57.7, 0), polar(57.7, -120), polar(57.7, 120), polar(1, -140),
                              polar(1, 100)};
    const Phasor during[5] = {polar(57.7, 0), polar(28.85, 180), polar(28.85, 180), polar(10, -170),
                              polar(10, 10)};
    for (bool live : {true, false}) {
        Recording r;
        r.ChannelCount = 5;
        r.Channels = std::make_unique<ComtradeChannel[]>(5);
        r.SegmentCount = 1;
        r.Segments = std::make_unique<SampleSegment[]>(1);
        r.Segments[0] = SampleSegment{kRate, kCount, 0, kCount - 1};
        for (int c = 0; c < 5; ++c) {
            r.Channels[c].SampleCount = kCount;
            r.Channels[c].Values = std::make_unique<float[]>(kCount);
            for (int32_t j = 0; j < kCount; ++j) {
                const Phasor x = (j < kStart ? before[c] : during[c]) * std::polar(1.0, w * j);
                r.Channels[c].Values[j] = c < 3 && !live ? 0.0f : static_cast<float>(x.real());
            }
        }
        MonitoredUnit unit;
        unit.kind = kUnitTwoPhase8;
        unit.missingPhaseMask = kMissingPhaseA;
        unit.currentPresence = 0x1110;
        unit.lengthKm = 100.0f;
        LineModel line;
        line.ImpedanceRatio = 1.0;
        line.SecR1 = 0.03f;
        line.SecX1 = 0.4f;
        line.SecR0 = 0.3f;
        line.SecX0 = 1.2f;
        const uint8_t bound[6] = {0, 1, 2, 250, 3, 4};
        Findings findings;
        findings.DisturbanceStart = kStart;
        findings.FaultEnd = kCount - 1;
        findings.FaultType = kFaultTypeBC;
        velkorn::twophase::EstimateTwoPhaseLocations(r, 0, unit, line, bound, 0.5f, findings);
        EXPECT_EQ(Methods(findings.Estimates), live ? "C compensated minimax" : "C") << live;
        const VelkornLocationEstimate c = findings.Estimates.estimates[0];
        EXPECT_EQ(c.determined, 1);
        EXPECT_EQ(c.distanceKm, 0.5);
        EXPECT_EQ(c.banded, live ? 1 : 0);
    }
}

}  // namespace
