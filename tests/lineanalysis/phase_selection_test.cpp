/*
 * Checks the fault phase selection and its trace line on synthetic phase currents filled straight
 * into the context's work arrays. A Selection does everything in its constructor: it writes load
 * currents up to the inception and fault currents from there on, prepares the cycle and the
 * zero-sequence phasors, then runs SelectAndTraceFaultPhases, so a test only reads the status, the
 * findings and the trace file. Fault types are bit sums, 8 for A, 4 for B, 2 for C and 1 for
 * ground: 13 = 8 + 4 + 1 is A to B to ground. The selections in a test write to one trace file,
 * where their .CFG paths tell the lines apart.
 */
#include "lineanalysis/phase_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "analysis/fault_analyzer.h"
#include "comtrade/line_cycle.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "platform/trace_file.h"
#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

using Phasor = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

// Phase currents before and after a fault that starts at sample `inception` of a 1 kHz
// segment of 400 samples, as peak phasors in secondary amperes.
struct CurrentSet {
    Phasor a, b, c;
};

struct Selection {
    CFaultAnalyzer a;
    TempDir dir;
    int32_t status = -1;

    // `start` is the position handed to the selection and `inception` the sample where the
    // currents really change; the usual 110 against 100 models a detection ten samples late.
    Selection(const CurrentSet& before, const CurrentSet& after, float ctPrimary, float ctSecondary,
              int32_t start, int inception = 100) {
        a.paths.CfgPath = dir.file("SEL.CFG");
        a.recording.SegmentCount = 1;
        a.recording.Segments = std::make_unique<SampleSegment[]>(1);
        a.recording.Segments[0] = {1000, 400, 0, 399};
        a.config.Units[0].ctPrimary = ctPrimary;
        a.config.Units[0].ctSecondary = ctSecondary;
        // Every signal slot gets the full segment length, so slots this test does not feed read as
        // zero rather than as empty vectors.
        for (int slot = 0; slot < kSignalSlots; ++slot) {
            a.work.SignalSamples[slot].assign(400, 0.0f);
            a.work.SignalRms[slot].assign(400, 0.0f);
            a.work.PhasorRe[slot].assign(400, 0.0f);
            a.work.PhasorIm[slot].assign(400, 0.0f);
        }
        for (int j = 0; j < 400; ++j) {
            const CurrentSet& s = j < inception ? before : after;
            // One 50 Hz turn takes 20 samples at 1 kHz. The angle counts from sample 0 on both
            // sides of the inception, so subtracting the load phasor from the fault phasor gives
            // the superimposed current directly.
            const Phasor w = std::polar(1.0, kTwoPi * 50.0 * j / 1000.0);
            a.work.SignalSamples[kIa][j] = static_cast<float>((s.a * w).real());
            a.work.SignalSamples[kIb][j] = static_cast<float>((s.b * w).real());
            a.work.SignalSamples[kIc][j] = static_cast<float>((s.c * w).real());
            // The plain sum of the phases, not divided by three: a change in one phase alone
            // appears here at its full size.
            a.work.SignalSamples[kI0sum][j] =
                a.work.SignalSamples[kIa][j] + a.work.SignalSamples[kIb][j] + a.work.SignalSamples[kIc][j];
        }
        // Has to come before the phasor filter, which is given the cycle held in a.work.
        velkorn::lineanalysis::BeginSegment(
            a.work, a.recording.Segments[0],
            velkorn::comtrade::CycleOfSegment(a.recording, a.recording.Segments[0]));
        velkorn::lineanalysis::PhasorFilter(a.recording.Segments[0], a.work.Cycle,
                                            a.work.SignalSamples[kI0sum], a.work.PhasorRe[kI0sum],
                                            a.work.PhasorIm[kI0sum]);
        // Cleared first, so that a 0 afterwards means that no type was found.
        a.findings.FaultType = 0;
        status = velkorn::lineanalysis::SelectAndTraceFaultPhases(a.recording, a.config, a.paths.CfgPath, 0,
                                                                  0, start, a.work, a.findings);
    }
};

Phasor P(double magnitude, double degrees) { return std::polar(magnitude, degrees * kTwoPi / 360.0); }

// Balanced load of 1 A peak: the three phasors add up to zero, so any zero-sequence current in a
// case comes from its fault currents.
const CurrentSet kLoad{P(1, -20), P(1, -140), P(1, 100)};

TEST(PhaseSelectionTest, ClassifiesTheFaultedPhasesFromSuperimposedCurrents) {
    struct Case {
        const char* name;
        CurrentSet fault;
        int32_t expected;
    };
    const Case cases[] = {
        {"A to ground", {P(20, -80), kLoad.b, kLoad.c}, 9},
        {"B to ground", {kLoad.a, P(20, 160), kLoad.c}, 5},
        {"C to ground", {kLoad.a, kLoad.b, P(20, 40)}, 3},
        {"B to C", {kLoad.a, P(15, -170), P(15, 10)}, 6},
        {"A to B to ground", {P(18, -60), P(18, 180), kLoad.c}, 13},
        {"three-phase", {P(20, -80), P(20, -200), P(20, 40)}, 14},
        {"load only", kLoad, 0},
        // C rises while A and B share its return: no zero sequence, a lone phase is refused.
        {"C without ground", {kLoad.a + P(5, 220), kLoad.b + P(5, 220), kLoad.c + P(10, 40)}, 0},
    };
    for (const Case& c : cases) {
        Selection s(kLoad, c.fault, 600.0f, 5.0f, 110);
        // A refused type is still a completed selection: the status is 1 for the cases that expect
        // type 0 too.
        EXPECT_EQ(s.status, 1) << c.name;
        EXPECT_EQ(s.a.findings.FaultType, c.expected) << c.name;
    }
}

TEST(PhaseSelectionTest, GroundThresholdIs300PrimaryAmperesInSecondary) {
    // 600/5 A: 2.5 A secondary. An A-phase fault adds its whole superimposed current to I0.
    struct Case {
        float primary, secondary;
        double deltaPeak;  // superimposed peak current of phase A
        int32_t expected;
    };
    // The threshold is an RMS value while the phasors are peaks. 300 A primary gives 300 / (600 /
    // 5) = 2.5 A and 300 / (1200 / 1) = 0.25 A, and the cases lie just below and just above each.
    const double rmsToPeak = std::sqrt(2.0);
    const Case cases[] = {
        {600, 5, 2.4 * rmsToPeak, 0},  // below 2.5 A: single phase without ground -> refused
        {600, 5, 2.6 * rmsToPeak, 9},
        {1200, 1, 0.24 * rmsToPeak, 0},
        {1200, 1, 0.26 * rmsToPeak, 9},
    };
    for (const Case& c : cases) {
        const CurrentSet fault{kLoad.a + P(c.deltaPeak, -80), kLoad.b, kLoad.c};
        Selection s(kLoad, fault, c.primary, c.secondary, 110);
        EXPECT_EQ(s.a.findings.FaultType, c.expected)
            << c.primary << "/" << c.secondary << " " << c.deltaPeak;
    }
}

TEST(PhaseSelectionTest, LateStartsMakeNoSelectionAndNoTraceLine) {
    const CurrentSet fault{P(20, -80), kLoad.b, kLoad.c};
    // 400 samples, N = 20: the windows need start + 2N + 1 <= 400.
    Selection last(kLoad, fault, 600, 5, 359, 100);
    // 359 + 40 + 1 = 400 still fits the segment; 360 needs 401 samples and gives status 0.
    EXPECT_EQ(last.status, 1);
    Selection late(kLoad, fault, 600, 5, 360, 100);
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.a.findings.FaultType, 0);
    Selection inLastCycle(kLoad, fault, 600, 5, 395, 100);
    EXPECT_EQ(inLastCycle.status, 0);

    const std::string trace = ReadFileBytes(PhaseTracePath());
    EXPECT_NE(trace.find(last.a.paths.CfgPath + ": IA-B="), std::string::npos);
    EXPECT_EQ(trace.find(late.a.paths.CfgPath + ":"), std::string::npos);
    EXPECT_EQ(trace.find(inLastCycle.a.paths.CfgPath + ":"), std::string::npos);
}

TEST(PhaseSelectionTest, TraceLineCarriesTheAveragesAndTheTypeName) {
    const CurrentSet fault{kLoad.a, P(15, -170), P(15, 10)};
    Selection s(kLoad, fault, 600, 5, 110);
    ASSERT_EQ(s.a.findings.FaultType, 6);
    const std::string trace = ReadFileBytes(PhaseTracePath());
    const size_t at = trace.find(s.a.paths.CfgPath + ": IA-B=");
    ASSERT_NE(at, std::string::npos);
    // Cuts out this selection's own line with its CR LF, so that the type name can be checked as
    // the last entry of the line.
    const std::string line = trace.substr(at, trace.find("\r\n", at) + 2 - at);
    EXPECT_NE(line.find(", TYPE=" + Gbk("ＢＣ") + "\r\n"), std::string::npos) << line;
    // Superimposed B-C current: |(15∠-170 − 15∠10) − (1∠-140 − 1∠100)| / √2 ≈ 20.4 A.
    EXPECT_NE(line.find("IB-C=20."), std::string::npos) << line;
}

}  // namespace
