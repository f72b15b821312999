// The location estimates beside the reported distance, on recordings of known faults: the
// source-compensated estimate comes back at the true distance when the remote source is the one
// the configuration states, the band holds the true distance for remote sources the distance
// relay cannot know, a bolted fault's band has no width, the distributed-parameter estimate
// locates faults far out on long lines that the lumped methods place tens of km too far, and the
// report's section appears only when the option asks for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "lineanalysis/fault_point_equation.h"
#include "sim/recording.h"
#include "sim/settings.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

struct Estimated {
    int32_t status = -1;
    VelkornFaultSummary summary{};
    VelkornLocationEstimates estimates{};
    velkorn::sim::RecordingTruth truth;
    std::string report;
};

// Synthesises the settings' recording, optionally adds "KEY=VALUE" to the main line's .inf
// section, and analyses it through AnalysisCOMTRADE_Estimates.
Estimated Analyse(const std::string& settings, int32_t flags, const std::string& lineKey = "") {
    TempDir dir;
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, settings);
    Estimated e;
    e.truth = velkorn::sim::WriteRecording(setup, dir.path(), "REC");
    if (!lineKey.empty()) {
        std::string inf = ReadFileBytes(dir.file("REC.inf"));
        const size_t at = inf.find("[VOLQ Line_#1]");
        const size_t eol = inf.find('\n', at);
        EXPECT_NE(eol, std::string::npos);
        inf.insert(eol + 1, lineKey + "\r\n");
        dir.write("REC.inf", inf);
    }
    std::memset(&e.estimates, 0xAB, sizeof e.estimates);
    e.status = AnalysisCOMTRADE_Estimates(dir.file("REC.CFG").c_str(), &e.summary, flags, 0, 0, 0, 0, nullptr,
                                          nullptr, &e.estimates);
    e.report = ReadFileBytes(dir.file("REC.rpt"));
    return e;
}

const VelkornLocationEstimate* Find(const Estimated& e, const char* method) {
    for (int k = 0; k < e.estimates.count && k < VELKORN_ESTIMATE_CAPACITY; ++k)
        if (std::strcmp(e.estimates.estimates[k].method, method) == 0) return &e.estimates.estimates[k];
    return nullptr;
}

std::string FaultSettings(const char* type, double km, double rf, const std::string& more) {
    char b[160];
    std::snprintf(b, sizeof b, "fault = %s\nfault.km = %g\nfault.rf = %g\nrates = 4000:0\n", type, km, rf);
    return b + more;
}

struct Case {
    const char* type;
    double km;
    double rf;
    double loadDeg;  // angle of the remote EMF
};

// Sources at the line's impedance angle (0.03 + j0.40 per km): the compensated estimate's model
// with the configured magnitude is then the network itself, and it comes back within 0.5 % of L.
// Two faults far out under the remote end's lead are nearly blind from this end (the fault
// current it feeds cancels much of the load current it carried): the loop's phase moves by a
// third of a degree over the whole line, so a hundredth of a degree of phasor error is km; they
// need phasors whose onset transient has died away and are held to 1.5 % of L.
TEST(CompensatedLocation, ReturnsTheTrueDistanceWhenTheRemoteSourceIsConfigured) {
    const struct {
        Case fault;
        double toleranceKm;
    } cases[] = {{{"AN", 20, 0, -10}, 0.5},   {{"AN", 50, 50, -10}, 0.5},   {{"AN", 80, 80, 20}, 1.5},
                 {{"BN", 65, 100, -25}, 0.5}, {{"BC", 30, 20, -10}, 0.5},   {{"BC", 85, 100, 15}, 0.5},
                 {{"CA", 55, 60, -30}, 0.5},  {{"BCN", 40, 30, -10}, 0.5},  {{"ABN", 75, 30, 10}, 0.5},
                 {{"ABC", 20, 10, -10}, 0.5}, {{"ABC", 60, 100, -20}, 0.5}, {{"ABC", 90, 100, 25}, 1.5}};
    for (const auto& [c, toleranceKm] : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.km) + " km through " +
                     std::to_string(c.rf) + " ohm");
        char sources[200];
        std::snprintf(
            sources, sizeof sources,
            "source1.r1 = 0.9\nsource1.x1 = 12\nsource2.r1 = 1.5\nsource2.x1 = 20\nsource2.angle = %g\n",
            c.loadDeg);
        const double remoteOhm = std::hypot(1.5, 20.0);
        const Estimated e = Analyse(FaultSettings(c.type, c.km, c.rf, sources), 0x11,
                                    "REMOTE_SOURCE_Z=" + std::to_string(remoteOhm));
        ASSERT_EQ(e.status, 0);
        const VelkornLocationEstimate* compensated = Find(e, "compensated");
        ASSERT_NE(compensated, nullptr);
        ASSERT_EQ(compensated->determined, 1);
        const double distance = compensated->distanceKm;
        EXPECT_NEAR(distance, c.km, toleranceKm);
        ASSERT_EQ(compensated->banded, 1);
        const double low = compensated->bandLowKm, high = compensated->bandHighKm;
        EXPECT_LE(low, c.km + 0.5);
        EXPECT_GE(high, c.km - 0.5);
    }
}

// Sources whose angles differ from the line's, loads both ways, up to 200 ohm: whatever the
// reactance methods make of it, the band holds the truth.
TEST(LocationBand, HoldsTheTrueDistanceForRemoteSourcesOfTheStatedRange) {
    const Case cases[] = {{"AN", 10, 5, -10},  {"AN", 45, 50, 25},    {"AN", 85, 100, -25},
                          {"CN", 60, 120, 0},  {"BC", 15, 50, -20},   {"BC", 50, 200, 10},
                          {"AB", 90, 30, -30}, {"CAN", 35, 100, -10}, {"ABC", 25, 200, -20},
                          {"ABC", 70, 50, 20}, {"ABC", 95, 5, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.km) + " km through " +
                     std::to_string(c.rf) + " ohm");
        char sources[200];
        std::snprintf(
            sources, sizeof sources,
            "source1.r1 = 3\nsource1.x1 = 15\nsource2.r1 = 6\nsource2.x1 = 12\nsource2.angle = %g\n",
            c.loadDeg);
        const Estimated e = Analyse(FaultSettings(c.type, c.km, c.rf, sources), 0x11);
        ASSERT_EQ(e.status, 0);
        for (const char* method : {"A", "B", "A+B", "compensated"}) {
            const VelkornLocationEstimate* est = Find(e, method);
            ASSERT_NE(est, nullptr) << method;
            ASSERT_EQ(est->banded, 1) << method;
            const double low = est->bandLowKm, high = est->bandHighKm;
            EXPECT_LE(low, c.km + 0.5) << method;
            EXPECT_GE(high, c.km - 0.5) << method;
        }
    }
}

TEST(LocationBand, HasNoWidthForABoltedFault) {
    for (const char* type : {"AN", "BC", "ABN", "ABC"}) {
        SCOPED_TRACE(type);
        const Estimated e = Analyse(FaultSettings(type, 40, 0, "source2.r1 = 6\nsource2.x1 = 12\n"), 0x10);
        ASSERT_EQ(e.status, 0);
        const VelkornLocationEstimate* est = Find(e, "compensated");
        ASSERT_NE(est, nullptr);
        ASSERT_EQ(est->banded, 1);
        const double low = est->bandLowKm, high = est->bandHighKm;
        EXPECT_LT(high - low, 0.3);
        EXPECT_NEAR(0.5 * (low + high), 40.0, 0.5);
        const VelkornLocationEstimate* minimax = Find(e, "minimax");
        ASSERT_NE(minimax, nullptr);
        const double d = minimax->distanceKm;
        EXPECT_NEAR(d, 40.0, 0.5);
    }
}

// The remote source 6 + j12 ohm (63 degrees) against the line's 86: the compensated estimate,
// which takes it at the line's angle, errs by up to a fifth of the line at 50 ohm; the middle of
// the band, whose largest error over the band's remote sources is the least, stays within a few
// percent of L on either side of the load flow.
TEST(MinimaxLocation, StaysNearTheTruthWhenTheRemoteSourceIsNotTheLines) {
    const Case cases[] = {{"AN", 25, 50, -10}, {"AN", 75, 50, 20},  {"BC", 35, 50, 0},   {"BC", 85, 50, 15},
                          {"CA", 55, 20, -20}, {"ABC", 15, 50, 10}, {"ABC", 65, 50, -5}, {"ABN", 45, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.km) + " km through " +
                     std::to_string(c.rf) + " ohm");
        char sources[200];
        std::snprintf(
            sources, sizeof sources,
            "source1.r1 = 3\nsource1.x1 = 15\nsource2.r1 = 6\nsource2.x1 = 12\nsource2.angle = %g\n",
            c.loadDeg);
        const Estimated e = Analyse(FaultSettings(c.type, c.km, c.rf, sources), 0x11);
        ASSERT_EQ(e.status, 0);
        const VelkornLocationEstimate* minimax = Find(e, "minimax");
        ASSERT_NE(minimax, nullptr);
        ASSERT_EQ(minimax->determined, 1);
        ASSERT_EQ(minimax->banded, 1);
        const double d = minimax->distanceKm, low = minimax->bandLowKm, high = minimax->bandHighKm;
        EXPECT_NEAR(d, c.km, 4.0);  // 4 % of the 100 km line
        EXPECT_DOUBLE_EQ(d, 0.5 * (low + high));
    }
}

// A 500 kV line with its capacitance, synthesised as distributed parameters: the lumped loop
// equations read the far faults tens of km too far; the distributed-parameter estimate does not.
TEST(DistributedLocation, LocatesFarFaultsOnLongLines) {
    const struct {
        const char* type;
        double km, lengthKm, rf;
    } cases[] = {{"ABC", 450, 500, 0}, {"BC", 360, 400, 0}, {"AN", 420, 500, 10}, {"ABC", 250, 500, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.km) + " km");
        char line[400];
        std::snprintf(
            line, sizeof line,
            "kv = 500\nvt = 500000/100\nline.length = %g\nline.r1 = 0.02\nline.x1 = 0.28\n"
            "line.r0 = 0.2\nline.x0 = 0.9\nline.c1 = 0.013\nline.distributed = yes\nline.ct = 2000/1\n",
            c.lengthKm);
        const Estimated e = Analyse(FaultSettings(c.type, c.km, c.rf, line), 0x11);
        ASSERT_EQ(e.status, 0);
        const VelkornLocationEstimate* distributed = Find(e, "distributed");
        ASSERT_NE(distributed, nullptr);
        ASSERT_EQ(distributed->determined, 1);
        const double d = distributed->distanceKm;
        EXPECT_NEAR(d, c.km, 0.005 * c.lengthKm);
        ASSERT_EQ(distributed->banded, 1);
        const double low = distributed->bandLowKm, high = distributed->bandHighKm;
        EXPECT_LE(low, c.km + 1.0);
        EXPECT_GE(high, c.km - 1.0);
    }
    // Below the stated length, or without C1, no distributed estimate.
    const Estimated shortLine =
        Analyse(FaultSettings("ABC", 90, 0, "line.c1 = 0.013\nline.distributed = yes\n"), 0x10);
    EXPECT_EQ(Find(shortLine, "distributed"), nullptr);
    const Estimated noC1 = Analyse(FaultSettings("ABC", 200, 0, "line.length = 300\n"), 0x10);
    EXPECT_EQ(Find(noC1, "distributed"), nullptr);
}

TEST(LocationEstimates, ListTheChosenMethodsAndTheReportSectionOnlyOnRequest) {
    const std::string settings = FaultSettings("AN", 37.5, 20, "");
    const Estimated plain = Analyse(settings, 0x11);
    const Estimated withSection = Analyse(settings, 0x111);
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(withSection.status, 0);
    ASSERT_EQ(plain.estimates.count, 5);
    const char* const methods[] = {"A", "B", "A+B", "compensated", "minimax"};
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(plain.estimates.estimates[k].method, methods[k]);
    const double a = plain.estimates.estimates[0].distanceKm, b = plain.estimates.estimates[1].distanceKm;
    const double ab = plain.estimates.estimates[2].distanceKm;
    EXPECT_DOUBLE_EQ(ab, 0.5 * (a + b));
    const double reported = plain.summary.Distance;
    EXPECT_NEAR(reported, ab, 1e-3);

    // The report with the option is the plain one with the section after the distance lines.
    const std::string header = Gbk("    故障定位估计(距本站):\r\n");
    EXPECT_EQ(plain.report.find(header), std::string::npos);
    const size_t at = withSection.report.find(header);
    ASSERT_NE(at, std::string::npos);
    const size_t end = withSection.report.find(Gbk("      minimax     :"), at);
    ASSERT_NE(end, std::string::npos);
    const size_t sectionEnd = withSection.report.find("\r\n", end) + 2;
    std::string without = withSection.report;
    without.erase(at, sectionEnd - at);
    EXPECT_EQ(without, plain.report);

    // Only the default method: A, the compensated and the minimax estimates.
    const Estimated onlyA = Analyse(settings, 0);
    ASSERT_EQ(onlyA.estimates.count, 3);
    EXPECT_STREQ(onlyA.estimates.estimates[0].method, "A");
    EXPECT_STREQ(onlyA.estimates.estimates[1].method, "compensated");
    EXPECT_STREQ(onlyA.estimates.estimates[2].method, "minimax");
}

TEST(LocationEstimates, AreClearedWhenNothingIsLocated) {
    TempDir dir;
    velkorn::sim::SimSetup setup;
    velkorn::sim::ApplySettingsText(&setup, "fault = none\n");
    velkorn::sim::WriteRecording(setup, dir.path(), "REC");
    VelkornLocationEstimates estimates;
    std::memset(&estimates, 0xAB, sizeof estimates);
    VelkornFaultSummary summary{};
    EXPECT_EQ(AnalysisCOMTRADE_Estimates(dir.file("REC.CFG").c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr,
                                         nullptr, &estimates),
              0);
    EXPECT_EQ(estimates.count, 0);
    // A missing recording: the status, and the record cleared all the same.
    std::memset(&estimates, 0xAB, sizeof estimates);
    EXPECT_NE(AnalysisCOMTRADE_Estimates(dir.file("NONE.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr,
                                         nullptr, &estimates),
              0);
    EXPECT_EQ(estimates.count, 0);
    EXPECT_EQ(AnalysisCOMTRADE_Estimates(dir.file("REC.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr,
                                         nullptr, nullptr),
              0);
}

// The fault point's equation on the lumped line in closed form: a resistive fault at 30 km fed
// from both ends comes back at 30 km, and the distributed line of a vanishing admittance agrees.
TEST(FaultPointEquation, SolvesALumpedThreePhaseFault) {
    using velkorn::lineanalysis::Complex;
    using namespace velkorn::lineanalysis;
    const Complex z{0.03, 0.4}, zs{1.0, 10.0}, zr{2.0, 15.0};
    const double L = 100, d = 30, rf = 8;
    const Complex e1 = std::polar(100.0, 0.0), e2 = std::polar(95.0, -0.3);
    // Pre-fault: one current around the loop; fault: node equations at the fault point.
    const Complex i0 = (e1 - e2) / (zs + zr + L * z);
    const Complex a = zs + d * z, b = zr + (L - d) * z;
    const Complex vf = (e1 / a + e2 / b) / (1.0 / a + 1.0 / b + 1.0 / rf);
    const Complex i = (e1 - vf) / a;
    const Complex v = e1 - zs * i;
    EndSequences end{};
    end.v1 = v;
    end.i1 = i;
    end.dv1 = v - (e1 - zs * i0);
    end.di1 = i - i0;
    LineSequences line;
    line.positive.z = z;
    line.zero.z = 3.0 * z;
    line.lengthKm = L;
    const auto x = SolveFaultPoint(FaultLoop::kThreePhase, line, end, zr, 0.0, L);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR(*x, d, 1e-6);
    line.positive.y = {0.0, 1e-12};
    line.zero.y = {0.0, 1e-12};
    const auto xd = SolveFaultPoint(FaultLoop::kThreePhase, line, end, zr, 0.0, L);
    ASSERT_TRUE(xd.has_value());
    EXPECT_NEAR(*xd, d, 1e-3);
}

}  // namespace
