/*
 * Runs the unit search and the single-unit analysis on synthetic recordings and checks which unit
 * is chosen and what is reported. The fixture loads a plan into a context, sets the search
 * options, runs the search and keeps the returned unit index and the report text for the checks.
 * The number of progress messages tells whether the choice fell in the first pass or needed the
 * relaxed one. The last tests call the single-unit entry directly, whose return value is a status
 * and not a unit index.
 */
#include "driver/analysis_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lineanalysis/line_recording.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "support/progress_log.h"

namespace {

using namespace line_recording;

// The result starts at -2, which is neither a unit index nor the -1 of a search that chose
// nothing, so a value left from before the run cannot pass for an outcome.
struct Driver : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    ProgressLog progress;
    std::string body;
    int32_t result = -2;
    void Run(const Plan& plan, int32_t searchMode = 0) {
        Load(a, dir, plan);
        a.options.ProgressWindow = progress.target();
        a.options.StatusSearchMode = searchMode;
        result = velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a));
        body = ReportBody(a);
    }
    // The report is in GBK while the literals here are UTF-8, so the text is converted before it
    // is searched for.
    bool Has(const std::string& utf8) const { return body.find(Gbk(utf8)) != std::string::npos; }
};

// A ground fault on the second of two lines of the bus; the first line feeds it from the bus
// side (sees it in reverse).
Plan FaultOnSecondLine(float firstCt, float secondCt, double firstPeak = 10.0, double secondPeak = 10.0) {
    Plan plan = GroundFault(30.0, true, secondPeak);
    UnitSpec faulted = plan.units[0];
    faulted.name = "L2";
    faulted.ctPrimary = secondCt;
    UnitSpec feeding;
    feeding.name = "L1";
    feeding.ctPrimary = firstCt;
    feeding.opens = false;
    feeding.faultCurrent = feeding.preCurrent;
    // The line impedance angle is about 85.7 degrees, so a forward fault current lies near -85.7.
    // Turning it by 180 degrees gives about 94.3, which is what makes this line see the fault
    // behind it.
    feeding.faultCurrent.a += Polar(firstPeak, 180.0 - std::arg(Complex(0.03, 0.40)) / kDegree);
    plan.units = {feeding, faulted};
    plan.faults = {{200, 300}};
    return plan;
}

TEST_F(Driver, FaultedLineIsFoundByItsForwardDirection) {
    // The feeding line carries twice the primary current but sees the fault behind it.
    Run(FaultOnSecondLine(2400.0f, 1200.0f));
    // The result is the index in plan.units: 1 is L2, although L1 has twice the CT primary for the
    // same 10 A jump.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Has("故障线路: L2\r\n")) << body;
    EXPECT_STREQ(a.results.Records.Brief.Bay, "L2");
    EXPECT_STREQ(a.results.Records.Summary.UnitName, "L2");
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Has("\r\n开关量变位清单: "));
    EXPECT_FALSE(Has("无故障线路 !"));
    EXPECT_EQ(progress.UnitMessages(), 2);  // both units examined once, in the first pass
}

TEST_F(Driver, ReverseFaultIsRejectedFirstAndTakenInTheRelaxedPass) {
    Plan plan = FaultOnSecondLine(1200.0f, 1200.0f);
    plan.units.pop_back();  // only the line that sees the fault behind it
    Run(plan);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Has("故障线路: L1\r\n"));
    EXPECT_EQ(progress.UnitMessages(), 2);  // one message per pass
}

TEST_F(Driver, LowSecondaryVoltagesAreAcceptedOnlyInTheRelaxedPass) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    for (Plan* s : {&plan}) {
        // Three volts rms per phase before the fault, and 1.5 V on phase A during it. The two
        // messages for a single unit show that the first pass refused it.
        s->preVoltage = Balanced(3.0 * std::sqrt(2.0), 0.0);
        s->faultVoltage = s->preVoltage;
        s->faultVoltage.a *= 0.5;
    }
    Run(plan);
    EXPECT_TRUE(Has("故障线路: L1\r\n"));
    EXPECT_EQ(progress.UnitMessages(), 2);
}

TEST_F(Driver, NormalVoltagesAreAcceptedInTheFirstPass) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    Run(plan);
    EXPECT_TRUE(Has("故障线路: L1\r\n"));
    // One message for one unit: the counterpart of the low-voltage test, where the same fault
    // needs a second pass.
    EXPECT_EQ(progress.UnitMessages(), 1);
}

TEST_F(Driver, RankingIsInPrimaryAmperes) {
    // Jumps of 8 and 6 A secondary on 600/5 and 1200/5 CTs: 960 against 1440 A primary.
    struct Case {
        float ct1, ct2;
        const char* winner;
    };
    // With the CTs swapped the figures are 8 x 1200/5 = 1920 against 6 x 600/5 = 720 A, so L1
    // wins. Ranking by secondary amperes would choose L1 both times, so the first case is the one
    // that tells the two rules apart.
    for (const Case& c : {Case{600.0f, 1200.0f, "L2"}, Case{1200.0f, 600.0f, "L1"}}) {
        TempDir d;
        CFaultAnalyzer x;
        Plan plan = GroundFault(30.0, true, 8.0);
        plan.faults = {{200, 300}};
        UnitSpec second = plan.units[0];
        second.name = "L2";
        second.faultCurrent = second.preCurrent;
        // Three quarters of the first line's 8 A jump, added to the unchanged pre-fault current,
        // gives the 6 A jump.
        second.faultCurrent.a += (plan.units[0].faultCurrent.a - plan.units[0].preCurrent.a) * 0.75;
        plan.units.push_back(second);
        plan.units[0].ctPrimary = c.ct1;
        plan.units[1].ctPrimary = c.ct2;
        plan.units[0].ctSecondary = plan.units[1].ctSecondary = 5.0f;
        Load(x, d, plan);
        velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(x), velkorn::test::StateOf(x));
        const std::string report = ReportBody(x);
        EXPECT_NE(report.find(Gbk(std::string("故障线路: ") + c.winner)), std::string::npos) << c.winner;
    }
}

TEST_F(Driver, LineWithoutLengthOrReactanceIsNeverChosen) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    plan.units[0].lengthKm = 0.0f;
    Run(plan);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(body, Gbk("无故障线路 !\r\n"));

    TempDir d;
    CFaultAnalyzer x;
    // The length is restored before the reactance is zeroed, so each missing value is shown to
    // exclude the line on its own.
    plan.units[0].lengthKm = 100.0f;
    plan.units[0].x1 = 0.0f;
    Load(x, d, plan);
    EXPECT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(x), velkorn::test::StateOf(x)), -1);
    EXPECT_EQ(x.findings.SelectedUnitCount, 0);
}

TEST_F(Driver, RecordingAt500HzHasNoFaultedLine) {
    Plan plan = GroundFault(30.0);
    plan.rates = {500};
    plan.counts = {300};
    // Half the positions used at the other tests' rate. The summary must still carry the trigger
    // time though no line is chosen.
    plan.faults = {{100, 150}};
    Run(plan);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(body, Gbk("无故障线路 !\r\n"));
    const uint16_t year = a.results.Records.Summary.TriggerTime.year;
    EXPECT_EQ(year, a.recording.TriggerTime.year);
}

TEST_F(Driver, RecordingWithoutCurrentChangeHasNoFaultedLine) {
    Plan plan;
    plan.faults.clear();
    Run(plan);
    EXPECT_EQ(body, Gbk("无故障线路 !\r\n"));
}

TEST_F(Driver, StartReasonUnitIsTheFallback) {
    Plan plan;
    plan.faults.clear();
    UnitSpec recorderUnit;
    recorderUnit.name = "REC";
    recorderUnit.kind = 5;
    // Without this second unit the same recording ends in the no-faulted-line message, as the test
    // above shows.
    plan.units.push_back(recorderUnit);
    Run(plan);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(body, Gbk("启动原因不确定!\r\n"));
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 2048);
}

TEST_F(Driver, UnsupportedKindIsNamedAndTheSwitchListFollows) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    plan.units[0].kind = 6;
    Run(plan);
    // The unit is still chosen and its name stored; only its analysis is replaced by the message.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(body, Gbk("不支持这种单元类型:0x6 !\r\n\r\n开关量变位清单:  没有开关量变位！\r\n"));
    EXPECT_STREQ(a.results.Records.Brief.Bay, "L1");
}

TEST_F(Driver, StartReasonKindIsDispatchedInItsFaultForm) {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    plan.units[0].kind = 4;
    Run(plan);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Has("故障线路"));
    EXPECT_TRUE(Has("故障单元: L1\r\n"));
    EXPECT_TRUE(Has("启动原因不确定!\r\n"));
    EXPECT_TRUE(Has("\r\n开关量变位清单: "));
}

TEST_F(Driver, SwitchSearchTakesTheUnitWhoseTripContactChanges) {
    Plan plan = FaultOnSecondLine(2400.0f, 1200.0f);
    // Only the second contact changes, at 250, and it belongs to unit 1, so L2 is taken. This
    // search sends no unit messages.
    plan.contacts = {{1, 25, 0, {}}, {2, 26, 1, {250}}, {3, 29, 1, {}}};
    Run(plan, 1);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Has("故障线路: L2\r\n"));
    EXPECT_TRUE(Has("第011通道: DI :\r\n"));
    EXPECT_EQ(progress.UnitMessages(), 0);
}

TEST_F(Driver, SwitchSearchWithoutTripChangeWritesNothing) {
    Plan plan = FaultOnSecondLine(2400.0f, 1200.0f);
    // The change at 250 on unit 1 remains, but its contact has 29 where the test above has 26, and
    // that does not select a unit. The report stays empty, without even the no-faulted-line
    // message.
    plan.contacts = {{1, 25, 0, {}}, {2, 29, 1, {250}}};
    Run(plan, 1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(body, "");
}

TEST(SingleUnitTest, NamedUnitIsAnalysedWhateverItsKind) {
    TempDir dir;
    CFaultAnalyzer a;
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    plan.units[0].kind = 4;
    Load(a, dir, plan);
    EXPECT_EQ(velkorn::driver::AnalyseUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0), 0);
    const std::string body = ReportBody(a);
    // Finding the text at position 0 means the report begins with it. The same kind 4 gets the
    // unit heading from the full search, but the line heading here, with no switch list and no
    // stored bay name.
    EXPECT_EQ(body.rfind(Gbk("故障线路: L1\r\n相对时间0ms"), 0), 0u) << body;
    EXPECT_EQ(body.find(Gbk("开关量变位清单")), std::string::npos);
    EXPECT_STREQ(a.results.Records.Brief.Bay, "");
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 1);
}

TEST(SingleUnitTest, UnitOutsideTheTableIsRejectedSilently) {
    TempDir dir;
    CFaultAnalyzer a;
    Load(a, dir, Plan{});
    // A leftover value is planted so that the final comparison proves the summary is cleared even
    // when the index is rejected, both just past the table and below zero.
    a.results.Records.Summary.FaultTypeCode = 5;
    EXPECT_EQ(velkorn::driver::AnalyseUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 1), 1);
    EXPECT_EQ(velkorn::driver::AnalyseUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), -1), 1);
    EXPECT_EQ(ReportBody(a), "");
    FaultSummary zero{};
    EXPECT_EQ(std::memcmp(&a.results.Records.Summary, &zero, sizeof zero), 0);
}

}  // namespace
