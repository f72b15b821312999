#include "lineanalysis/fault_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver/current_jump.h"
#include "lineanalysis/channel_binding.h"
#include "lineanalysis/disturbance_start.h"
#include "lineanalysis/line_analysis.h"
#include "lineanalysis/line_recording.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "support/context_parts.h"
#include "support/gbk.h"

namespace {

using namespace line_recording;

// Fault end on a 1 kHz segment (N = 20) of a fault that starts at sample 200.
struct FaultEnd : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    void Run(Plan plan, int32_t faultType, float ctSecondary = 1.0f, int32_t start = 200) {
        plan.units[0].ctSecondary = ctSecondary;
        Load(a, dir, plan);
        velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels);
        a.findings.FaultedUnitRecord = &a.config.Units[0];
        velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
        a.findings.DisturbanceStart = start;
        a.findings.FaultType = faultType;
        a.findings.FaultEnd = -7;
        status = velkorn::lineanalysis::DetectFaultEnd(a.recording.Segments[0], a.line, a.work, a.findings)
                     ? 1
                     : 0;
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
    EXPECT_EQ(a.findings.FaultEnd, 300 + 20 / 4 - 1 - 20 / 5);
}

TEST_F(FaultEnd, FaultThatNeverClearsEndsAtTheLastSample) {
    Run(PhaseToPhase(-1), 6);
    EXPECT_EQ(a.findings.FaultEnd, 599);
}

TEST_F(FaultEnd, PhaseToPhaseFaultEndsWhenTheLoopImpedanceRises) {
    Run(PhaseToPhase(320), 6);
    EXPECT_GT(a.findings.FaultEnd, 300);
    EXPECT_LE(a.findings.FaultEnd, 320);
}

TEST_F(FaultEnd, FaultClearedWithinItsFirstCycleEndsJustAfterThatCycle) {
    // The first cycle only sets the reference; the earliest confirmation, N/4 positions after
    // it, less N/5, lies one sample past it at 1 kHz.
    Run(PhaseToPhase(205), 6);
    EXPECT_GE(a.findings.FaultEnd, 220);
    EXPECT_LE(a.findings.FaultEnd, 221);
}

TEST_F(FaultEnd, StartInTheLastCycleLeavesTheEndUnchanged) {
    Run(PhaseToPhase(-1), 6, 1.0f, 580);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(a.findings.FaultEnd, -7);
}

TEST_F(FaultEnd, UnknownTypeScansToTheEnd) {
    Run(PhaseToPhase(300), 8);
    EXPECT_EQ(a.findings.FaultEnd, 599);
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
        for (int k = 200; k < 600; ++k) a.recording.Channels[3].Values[k] = height;
        velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels);
        velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
    }
    // The fault start in segment 0, scanning from position `from` on.
    int32_t Start(int32_t from) const {
        return velkorn::lineanalysis::DetectDisturbanceStart(a.work, a.recording.Segments[0].Count,
                                                             a.line.RatedSecondaryCurrent, from);
    }
};

TEST_F(Disturbance, ThresholdIsATenthOfTheRatedCurrent) {
    struct Case {
        float rated, height;
        int32_t expected;
    };
    // The step is seen 2N positions before it, confirmed at the third: 200 - 2N + 2 - 3 + 2N.
    const Case cases[] = {{1.0f, 0.7f, 199}, {1.0f, 0.15f, 199}, {1.0f, 0.08f, 0},
                          {10.0f, 0.7f, 0},  {10.0f, 1.2f, 199}, {20.0f, 1.2f, 0}};
    for (const Case& c : cases) {
        Prepare(c.height);
        a.line.RatedSecondaryCurrent = c.rated;
        EXPECT_EQ(Start(0), c.expected) << c.rated << " A rated, step " << c.height;
    }
}

// A scan that begins after a disturbance already judged finds the next one, or none.
TEST_F(Disturbance, ScanFromALaterPositionFindsTheNextStep) {
    Prepare(0.0f);
    a.line.RatedSecondaryCurrent = 1.0f;
    for (int k = 200; k < 600; ++k) a.recording.Channels[3].Values[k] = k < 400 ? 1.0f : 3.0f;
    velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
    EXPECT_EQ(Start(0), 199);
    EXPECT_EQ(Start(220), 399);
    EXPECT_EQ(Start(420), 0);
    EXPECT_EQ(Start(-5), 199);
}

TEST_F(Disturbance, CurrentJumpMeasuresTheCycleChangeAfterTheConfirmation) {
    Prepare(3.0f);
    using velkorn::driver::MeasureScreenedCurrentJump;
    const velkorn::driver::CurrentJump jump = MeasureScreenedCurrentJump(a.work, 600, 20, 0.4f);
    EXPECT_FLOAT_EQ(jump.score, 6.0f);
    EXPECT_TRUE(jump.found);
    EXPECT_EQ(jump.start, 20 + 181);
    EXPECT_FLOAT_EQ(MeasureScreenedCurrentJump(a.work, 600, 20, 7.0f).score, -10.0f);
    EXPECT_FLOAT_EQ(MeasureScreenedCurrentJump(a.work, 41, 20, 0.4f).score, -10.0f);
}

}  // namespace

namespace {

using namespace line_recording;

// The fault-end thresholds seen in the report: a fault cleared at sample 300 of a 1 kHz
// segment (N = 20, fault start found at 199), with a residual current after the breaker has
// opened just below or just above the threshold of its rule. Below, the end is confirmed N/4
// positions after the first phasor free of fault current (the one at the clearing sample), less
// N/5: 300 + 5 - 1 - 4 = 300, reported at 300.0 ms and a duration of 101 ms. Above, the fault
// never ends within the segment: its last sample, 599.0 ms, and a duration of 400 ms.
struct FaultEndThreshold : ::testing::Test {
    struct Case {
        float ctSecondary;
        double residualRms;  // A, secondary
        bool ends;
    };
    // Runs the line analysis with the report and checks the end line and the duration.
    void Check(Plan plan, const Case& c, int32_t expectedType) {
        TempDir dir;
        CFaultAnalyzer a;
        plan.units[0].ctSecondary = c.ctSecondary;
        Load(a, dir, plan);
        HandOverUnit(a);
        const std::string where =
            std::to_string(c.ctSecondary) + " A rated, residual " + std::to_string(c.residualRms) + " A";
        ASSERT_EQ(
            velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0),
            0)
            << where;
        ASSERT_EQ(a.findings.FirstFaultPhases, expectedType) << where;
        const std::vector<std::string> lines = Lines(ReportBody(a));
        const std::string endLine =
            Gbk(c.ends ? "    故障结束时间      : 300.0 ms" : "    故障结束时间      : 599.0 ms");
        EXPECT_NE(std::find(lines.begin(), lines.end(), endLine), lines.end()) << where;
        EXPECT_EQ(a.findings.FirstFaultEnd, c.ends ? 300 : 599) << where;
        EXPECT_DOUBLE_EQ(a.results.Records.Brief.Duration, c.ends ? 101.0 : 400.0) << where;
    }
};

// Phase A to ground: the phase current and the summed zero-sequence current (both carry the
// residual) are watched against 0.2 A on a CT of 5 A secondary and 0.1 A on any smaller one.
TEST_F(FaultEndThreshold, GroundFaultCurrentAgainstTheRatedCurrentsThreshold) {
    const Case cases[] = {
        {5.0f, 0.19, true},  {5.0f, 0.21, false}, {1.0f, 0.09, true},
        {1.0f, 0.11, false}, {2.0f, 0.11, false}, {5.0f, 0.11, true},
    };
    for (const Case& c : cases) {
        Plan plan = GroundFault(30.0);
        plan.faults = {{200, 300}};
        plan.units[0].residualCurrent.a = Polar(c.residualRms * std::sqrt(2.0), -80.0);
        Check(plan, c, 9);
    }
}

// B-C to ground: the loop impedance stays below four times its fault value because the phase
// currents keep flowing as a loop current after the opening; only the zero-sequence watch can
// end the fault, against 0.2 A whatever the CT rating.
TEST_F(FaultEndThreshold, TwoPhaseToGroundZeroSequenceAgainstAFixedThreshold) {
    const Case cases[] = {{1.0f, 0.19, true}, {1.0f, 0.21, false}, {5.0f, 0.19, true}, {5.0f, 0.21, false}};
    for (const Case& c : cases) {
        Plan plan;
        plan.faults = {{200, 300}};
        UnitSpec& u = plan.units[0];
        u.faultCurrent = u.preCurrent;
        u.faultCurrent.b += Polar(10.0, -190.0);
        u.faultCurrent.c += Polar(10.0, 50.0);
        plan.faultVoltage.b = Polar(20.0, -120.0);
        plan.faultVoltage.c = Polar(20.0, 120.0);
        // |U| / |I| after the opening: 81.65 / 25, below four times the 20 / 10 of the fault.
        const Complex loop = Polar(25.0, -150.0);
        u.residualCurrent.b = loop;
        u.residualCurrent.c = -loop + Polar(c.residualRms * std::sqrt(2.0), 0.0);
        Check(plan, c, 7);
    }
}

// The same analyses as functions of the segment work alone: a 1 kHz segment (N = 20) of 600
// samples whose phase A current (and with it the summed current) flows from sample 200 to 299.
struct WorkOnly : ::testing::Test {
    SegmentWork work;
    const SampleSegment seg{1000, 600, 0, 599};
    void Fill(float peak, int32_t from, int32_t to) {
        velkorn::lineanalysis::BeginSegment(
            work, seg, velkorn::signal::CycleOf(seg.Rate, velkorn::signal::kNominalFrequency));
        for (int s = 0; s < kSignalSlots; ++s) {
            work.SignalSamples[s].assign(600, 0.0f);
            work.SignalRms[s].assign(600, 0.0f);
            work.PhasorRe[s].assign(600, 0.0f);
            work.PhasorIm[s].assign(600, 0.0f);
        }
        for (auto& z : work.ImpedanceMagnitude) z.assign(600, 0.0f);
        for (int32_t j = from; j < to; ++j)
            work.SignalSamples[kIa][j] = work.SignalSamples[kI0sum][j] =
                peak * static_cast<float>(std::cos(2.0 * 3.14159265358979 * j / 20.0));
        for (int s = 0; s < kSignalSlots; ++s)
            velkorn::lineanalysis::PhasorFilter(seg, work.Cycle, work.SignalSamples[s], work.PhasorRe[s],
                                                work.PhasorIm[s]);
    }
};

TEST_F(WorkOnly, DisturbanceStartScansOnlyTheSamplesItIsGiven) {
    Fill(0.7f, 200, 600);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 600, 1.0f, 0), 199);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 300, 1.0f, 0), 199);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 150, 1.0f, 0), 0);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 600, 10.0f, 0), 0);  // step below 1 A
}

// A caller whose series are shorter than the segment: the scan stops at the shortest series it
// reads (the sanitizer build catches a read past it).
TEST_F(WorkOnly, DisturbanceStartReadsNoFurtherThanItsShortestCurrent) {
    Fill(0.7f, 200, 600);
    work.SignalSamples[kIc].resize(150);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 600, 1.0f, 0), 0);
    work.SignalSamples[kIc].resize(600, 0.0f);
    work.SignalSamples[kI0sum].resize(300);
    EXPECT_EQ(velkorn::lineanalysis::DetectDisturbanceStart(work, 600, 1.0f, 0), 199);
}

TEST_F(WorkOnly, FaultEndOfAGroundFaultAndNoneForAStartWithoutPhasors) {
    Fill(5.0f, 200, 300);
    EXPECT_EQ(velkorn::lineanalysis::FindFaultEnd(work, 600, 200, 9, 5.0f), 300 + 20 / 4 - 1 - 20 / 5);
    // The RMS series it examined hold the current, the segment fields stay as the fill left them.
    EXPECT_NEAR(work.SignalRms[kIa][250], 5.0f / std::sqrt(2.0f), 0.01f);
    EXPECT_EQ(work.SignalRms[kIa][100], 0.0f);
    EXPECT_EQ(work.SamplesPerCycle, 20);
    EXPECT_EQ(work.SegmentLength, 600);
    EXPECT_EQ(velkorn::lineanalysis::FindFaultEnd(work, 600, 580, 9, 5.0f),
              velkorn::lineanalysis::kNoFaultEnd);
    EXPECT_EQ(velkorn::lineanalysis::FindFaultEnd(work, 600, -1, 9, 5.0f),
              velkorn::lineanalysis::kNoFaultEnd);
}

}  // namespace
