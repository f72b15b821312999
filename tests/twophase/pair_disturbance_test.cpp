// The disturbance threshold of two-phase units seen in the report: a fault between the two
// instrumented phases of a railway feeder whose current step lies just below or just above
// 0.2 times the rated secondary current, but at least 0.5 A.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lineanalysis/line_recording.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "twophase/two_phase_analysis.h"

namespace {

namespace lr = line_recording;

// A feeder without phase C, its A-B fault 40 km out from 200 ms to 400 ms of a 4 kHz segment
// (N = 80). Before the fault no current flows, so the detector's change over the cycle after the
// inception is the fault current's sample itself; at 4 kHz the samples come within 4.5 degrees of
// its peak, so a peak 3 % above the threshold is seen for several positions in a row and one
// 3 % below never is.
lr::Plan RailwayFault(float ctSecondary, double peak) {
    lr::Plan plan;
    plan.rates = {4000};
    plan.counts = {2400};
    plan.faults = {{800, 1600}};
    lr::UnitSpec& u = plan.units[0];
    u.kind = 0;
    u.ctSecondary = ctSecondary;
    u.preCurrent = lr::PhaseSet{};
    const lr::Complex i = lr::Polar(peak, -70.0);
    u.faultCurrent = {i, -i, 0.0};
    // The loop A-B sees twice the line's positive-sequence impedance to the fault.
    const double secondaryPerPrimary = (u.ctPrimary / u.ctSecondary) / (plan.vtPrimary / plan.vtSecondary);
    const lr::Complex z1 = lr::Complex(u.r1, u.x1) * secondaryPerPrimary;
    const lr::Complex middle = (plan.preVoltage.a + plan.preVoltage.b) * 0.5;
    plan.faultVoltage.a = middle + z1 * 40.0 * i;
    plan.faultVoltage.b = middle - z1 * 40.0 * i;
    return plan;
}

TEST(PairDisturbanceThreshold, StepJustBelowOrAboveTheThresholdOfTheRatedCurrent) {
    struct Case {
        float ctSecondary;
        double peak;  // A, secondary
        bool found;
    };
    const Case cases[] = {
        {1.0f, 0.5 * 1.03, true},  {1.0f, 0.5 * 0.97, false},   // 0.2 A, raised to 0.5 A
        {2.0f, 0.5 * 0.97, false},                              // 0.4 A, raised to 0.5 A
        {5.0f, 1.0 * 1.03, true},  {5.0f, 1.0 * 0.97, false},   // 1.0 A
        {10.0f, 2.0 * 1.03, true}, {10.0f, 2.0 * 0.97, false},  // 2.0 A
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.ctSecondary) + " A rated, peak " + std::to_string(c.peak);
        TempDir dir;
        CFaultAnalyzer a;
        lr::Load(a, dir, RailwayFault(c.ctSecondary, c.peak));
        MonitoredUnit& unit = a.config.Units[0];
        unit.partialCurrents = 1;
        unit.missingPhaseMask = 0x1011;
        unit.currentPresence = 0x1011;
        lr::HandOverUnit(a);
        ASSERT_EQ(velkorn::twophase::AnalyseTwoPhaseUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a),
                                                         0, velkorn::twophase::PairSelector::kReturnCurrent),
                  0)
            << where;
        const std::vector<std::string> lines = lr::Lines(lr::ReportBody(a));
        if (!c.found) {
            EXPECT_EQ(lines, std::vector<std::string>{Gbk("无故障或区外故障！")}) << where;
            continue;
        }
        // The fault: found within its first half cycle (200 ms, one sample 0.25 ms), classified
        // A-B, ended within the cycle before the opening at 400 ms (the loop impedance rises as
        // the current leaves the filter's window).
        ASSERT_GE(lines.size(), 3u) << where;
        EXPECT_EQ(a.findings.FaultCount, 1) << where;
        const std::string startLabel = Gbk("    故障开始时间      : ");
        ASSERT_EQ(lines[0].compare(0, startLabel.size(), startLabel), 0) << where;
        const double startMs = std::strtod(lines[0].c_str() + startLabel.size(), nullptr);
        EXPECT_GE(startMs, 200.0 - 0.75) << where;
        EXPECT_LE(startMs, 210.0) << where;
        EXPECT_EQ(lines[1], Gbk("    故障相别          : ＡＢ")) << where;
        const std::string endLabel = Gbk("    故障结束时间    : ");
        ASSERT_EQ(lines[2].compare(0, endLabel.size(), endLabel), 0) << where;
        const double endMs = std::strtod(lines[2].c_str() + endLabel.size(), nullptr);
        EXPECT_GT(endMs, 400.0 - 20.0) << where;
        EXPECT_LE(endMs, 400.0) << where;
        EXPECT_NEAR(a.results.Records.Summary.Distance, 40.0, 2.0) << where;
    }
}

}  // namespace
