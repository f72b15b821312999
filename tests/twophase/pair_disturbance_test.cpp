// The disturbance threshold of two-phase units seen in the report: a fault between the two
// instrumented phases of a railway feeder whose current step lies just below or just above
// 0.2 times the rated secondary current, but at least 0.5 A.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lineanalysis/line_recording.h"
#include "support/gbk.h"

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
        MonitoredUnit& unit = a.Units[0];
        unit.partialCurrents = 1;
        unit.missingPhaseMask = 0x1011;
        unit.currentPresence = 0x1011;
        lr::HandOverUnit(a);
        ASSERT_EQ(a.AnalyseTwoPhaseUnit(0, &CFaultAnalyzer::SelectPairPhasesReturn), 0) << where;
        const std::vector<std::string> lines = lr::Lines(lr::ReportBody(a));
        if (!c.found) {
            EXPECT_EQ(lines, std::vector<std::string>{Gbk("无故障或区外故障！")}) << where;
            continue;
        }
        // The fault: found within its first half cycle, classified A-B, ended within the
        // cycle before the opening (the loop impedance rises as the current leaves the
        // filter's window) and reported at that sample's time.
        EXPECT_EQ(a.FaultCount, 1) << where;
        EXPECT_EQ(a.FirstFaultPhases, 12) << where;
        EXPECT_GE(a.FirstFaultStart, 800 - 3) << where;
        EXPECT_LE(a.FirstFaultStart, 800 + 40) << where;
        EXPECT_GT(a.FirstFaultEnd, 1600 - 80) << where;
        EXPECT_LE(a.FirstFaultEnd, 1600) << where;
        char endLine[64];
        std::snprintf(endLine, sizeof endLine, "    %s    : %4.1f ms", Gbk("故障结束时间").c_str(),
                      a.FirstFaultEnd * 0.25);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(endLine)), lines.end()) << where;
        EXPECT_NEAR(a.Summary().Distance, 40.0, 2.0) << where;
    }
}

}  // namespace
