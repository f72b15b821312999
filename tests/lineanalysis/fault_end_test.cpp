#include <gtest/gtest.h>

#include "lineanalysis/line_recording.h"

namespace {

using namespace line_recording;

// Fault end on a 1 kHz segment (N = 20) of a fault that starts at sample 200.
struct FaultEnd : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    void Run(Plan plan, int32_t faultType, float ctSecondary = 1.0f, int32_t start = 200) {
        plan.units[0].ctSecondary = ctSecondary;
        Load(a, dir, plan);
        a.BindChannels(0);
        a.FaultedUnitRecord = &a.Units[0];
        a.FillSegmentSignals(0);
        a.DisturbanceStart = start;
        a.FaultType = faultType;
        a.FaultEnd = -7;
        status = a.DetectFaultEnd(0);
    }
    int32_t status = -1;
};

// A B-C fault: the loop current flows in B and C.
Plan PhaseToPhase(int32_t clearing) {
    Plan plan;
    plan.faults = {{200, clearing}};
    const Complex i = Polar(8.0, -170.0);
    plan.units[0].faultCurrent = plan.units[0].preCurrent;
    plan.units[0].faultCurrent.b += i;
    plan.units[0].faultCurrent.c -= i;
    plan.faultVoltage.b = plan.faultVoltage.c = (plan.preVoltage.b + plan.preVoltage.c) * 0.5;
    return plan;
}

TEST_F(FaultEnd, GroundFaultEndsWhenTheCurrentHasStayedLow) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    Run(plan, 9, 5.0f);
    EXPECT_EQ(status, 1);
    // Phasors from 300 on see no current; confirmed N/4 positions later, less N/5.
    EXPECT_EQ(a.FaultEnd, 300 + 20 / 4 - 1 - 20 / 5);
}

TEST_F(FaultEnd, FaultThatNeverClearsEndsAtTheLastSample) {
    Run(PhaseToPhase(-1), 6);
    EXPECT_EQ(a.FaultEnd, 599);
}

TEST_F(FaultEnd, PhaseToPhaseFaultEndsWhenTheLoopImpedanceRises) {
    Run(PhaseToPhase(320), 6);
    EXPECT_GT(a.FaultEnd, 300);
    EXPECT_LE(a.FaultEnd, 320);
}

TEST_F(FaultEnd, FaultClearedWithinItsFirstCycleEndsJustAfterThatCycle) {
    // The first cycle only sets the reference; the earliest confirmation, N/4 positions after
    // it, less N/5, lies one sample past it at 1 kHz.
    Run(PhaseToPhase(205), 6);
    EXPECT_GE(a.FaultEnd, 220);
    EXPECT_LE(a.FaultEnd, 221);
}

TEST_F(FaultEnd, StartInTheLastCycleLeavesTheEndUnchanged) {
    Run(PhaseToPhase(-1), 6, 1.0f, 580);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(a.FaultEnd, -7);
}

TEST_F(FaultEnd, UnknownTypeScansToTheEnd) {
    Run(PhaseToPhase(300), 8);
    EXPECT_EQ(a.FaultEnd, 599);
}

// Disturbance start: a DC step of the given height in phase A at sample 200.
struct Disturbance : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    void Prepare(float height) {
        Plan plan;
        plan.faults.clear();
        plan.units[0].preCurrent = PhaseSet{};
        Load(a, dir, plan);
        for (int k = 200; k < 600; ++k) a.Channels[3].Values[k] = height;
        a.BindChannels(0);
        a.FillSegmentSignals(0);
    }
};

TEST_F(Disturbance, ThresholdIsATenthOfTheRatedCurrentButAtLeastHalfAnAmpere) {
    struct Case {
        float rated, height;
        int32_t expected;
    };
    // The step is seen 2N positions before it, confirmed at the third: 200 - 2N + 2 - 3 + 2N.
    const Case cases[] = {
        {1.0f, 0.7f, 199}, {1.0f, 0.45f, 0}, {10.0f, 0.7f, 0}, {10.0f, 1.2f, 199}, {20.0f, 1.2f, 0}};
    for (const Case& c : cases) {
        Prepare(c.height);
        a.RatedSecondaryCurrent = c.rated;
        EXPECT_EQ(a.DetectDisturbanceStart(0), c.expected) << c.rated << " A rated, step " << c.height;
    }
}

// A scan that begins after a disturbance already judged finds the next one, or none.
TEST_F(Disturbance, ScanFromALaterPositionFindsTheNextStep) {
    Prepare(0.0f);
    a.RatedSecondaryCurrent = 1.0f;
    for (int k = 200; k < 600; ++k) a.Channels[3].Values[k] = k < 400 ? 1.0f : 3.0f;
    a.FillSegmentSignals(0);
    EXPECT_EQ(a.DetectDisturbanceStart(0), 199);
    EXPECT_EQ(a.DetectDisturbanceStart(0, 220), 399);
    EXPECT_EQ(a.DetectDisturbanceStart(0, 420), 0);
    EXPECT_EQ(a.DetectDisturbanceStart(0, -5), 199);
}

TEST_F(Disturbance, CurrentJumpMeasuresTheCycleChangeAfterTheConfirmation) {
    Prepare(3.0f);
    EXPECT_FLOAT_EQ(a.MeasureCurrentJump(600, 20, 0.4f), 6.0f);
    EXPECT_EQ(a.DisturbanceStart, 20 + 181);
    EXPECT_FLOAT_EQ(a.MeasureCurrentJump(600, 20, 7.0f), -10.0f);
    EXPECT_FLOAT_EQ(a.MeasureCurrentJump(41, 20, 0.4f), -10.0f);
}

}  // namespace
