/*
 * Checks what the start-reason analysis writes to the GBK report and to the fault summary. Most
 * tests load a plan into a fresh analyzer, overwrite some configuration or recording fields, then
 * call AnalyseStartReason with the input and state views of that same analyzer, so the overrides
 * have to come between the load and the call. The last argument selects the form: 1 reports the
 * start reason without a fault, 0 also reports start time, phases and unit. The final test instead
 * runs a whole synthesised recording through the analysis and reads the returned records.
 */
#include "driver/start_reason.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lineanalysis/line_recording.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "support/synthesised_call.h"

namespace {

using namespace line_recording;

// Prepare takes the plan by value and forces the first unit's kind to 4, whatever the caller set.
// The channel is renamed after Load, since the loaded recording holds the channel list; index 4 is
// the channel that reports call number 5.
struct StartReason : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    void Prepare(Plan plan = Plan{}) {
        plan.units[0].kind = 4;
        Load(a, dir, plan);
        a.recording.Channels[4].Name = "IB-L1";
    }
};

struct ReasonCase {
    int32_t reason;
    int32_t channel;
    const char* line;  // UTF-8, empty = no line
};

TEST(StartReasonTable, EveryCodeHasItsLine) {
    // Codes 1 to 6 name the start channel, counted from 1: {1, 5} prints channel 5 with the name
    // at Channels[4]. Channel 0, 99 or -3 names none, so the wording for an uncertain channel is
    // expected. The other codes ignore the channel, as {0, 5} and {7, 5} show. Lines with a
    // channel use a full-width colon, those without one an ASCII colon and a space; the comparison
    // is by bytes, so the two must not be unified.
    const ReasonCase cases[] = {
        {0, 0, "启动原因不确定!\r\n"},
        {0, 5, "启动原因不确定!\r\n"},
        {1, 5, "启动原因：第5通道(IB-L1)突变量启动\r\n"},
        {1, 0, "启动原因: 突变量, 启动通道不确定\r\n"},
        {2, 5, "启动原因：第5通道(IB-L1)高越限启动\r\n"},
        {2, 0, "启动原因: 通道高越限, 启动通道不确定\r\n"},
        {3, 5, "启动原因：第5通道(IB-L1)低越限启动\r\n"},
        {3, 0, "启动原因: 通道低越限, 启动通道不确定\r\n"},
        {4, 5, "启动原因：第5通道(IB-L1)电流变差启动\r\n"},
        {4, 0, "启动原因: 电流变差, 启动通道不确定\r\n"},
        {5, 5, "启动原因：第5通道(IB-L1)三次谐波越限启动\r\n"},
        {5, 0, "启动原因: 三次谐波越限, 启动通道不确定\r\n"},
        {6, 5, "启动原因：第5通道(IB-L1)默认突变量启动\r\n"},
        {6, 0, "启动原因: 默认通道突变量启动, 启动通道不确定\r\n"},
        {6, 99, "启动原因: 默认通道突变量启动, 启动通道不确定\r\n"},  // no such channel
        {6, -3, "启动原因: 默认通道突变量启动, 启动通道不确定\r\n"},
        {7, 5, "启动原因：正序高越限启动\r\n"},
        {8, 0, "启动原因：正序高越限启动\r\n"},
        {9, 0, "启动原因：负序越限启动\r\n"},
        {10, 0, "启动原因：频率变化率启动\r\n"},
        {11, 0, "启动原因：频率高越限启动\r\n"},
        {12, 0, "启动原因：频率低越限启动\r\n"},
        {13, 0, "启动原因：开关量启动\r\n"},
        {14, 0, "启动原因：转子绕组接地启动\r\n"},
        {15, 0, "启动原因：低励失磁及无功进相启动\r\n"},
        {16, 0, "启动原因：逆功率启动\r\n"},
        {17, 0, "启动原因：变压器过激磁启动\r\n"},
        {18, 0, "启动原因：电动机运行低功率启动\r\n"},
        {19, 0, "启动原因：A相差流启动\r\n"},
        {20, 0, "启动原因：B相差流启动\r\n"},
        {21, 0, "启动原因：C相差流启动\r\n"},
        {22, 0, ""},
        {29, 0, ""},
        {30, 0, "启动原因：手动录波\r\n"},
        {31, 0, "启动原因：发电机空载试验\r\n"},
        {32, 0, "启动原因：发电机短路试验\r\n"},
        {33, 0, "启动原因：发电机甩负荷试验\r\n"},
        {34, 0, "启动原因：发电机灭磁试验\r\n"},
        {35, 0, "启动原因：励磁机空载试验\r\n"},
        {36, 0, "启动原因：同期试验\r\n"},
        {37, 0, ""},
        {-1, 0, ""},
    };
    // A new folder and analyzer for each case keep one case's report text and summary out of the
    // next.
    for (const ReasonCase& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        Plan plan;
        plan.units[0].kind = 4;
        Load(a, dir, plan);
        a.recording.Channels[4].Name = "IB-L1";
        a.config.StartReason = c.reason;
        a.config.StartChannel = c.channel;
        EXPECT_EQ(
            velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0, 1),
            0);
        EXPECT_EQ(ReportBody(a), Gbk(c.line)) << c.reason << "/" << c.channel;
        // Copied out of the packed summary first, because EXPECT_EQ binds a reference to its
        // arguments. A code without a line, such as 22 or -1, still returns 0 and gives 2048.
        const int32_t code = a.results.Records.Summary.FaultTypeCode;
        EXPECT_EQ(code, 2048);
    }
}

// With time zero and the fault inception both at sample 200, the reported start is 0.0 ms. The
// phases found lead to a real fault code, 1 for AN, in place of 2048, and to the tables after the
// reason line.
TEST_F(StartReason, FaultFormReportsStartPhasesUnitReasonAndTable) {
    Plan plan = GroundFault(30.0);
    plan.timeZeroSample = 200;  // the trigger is the fault inception
    plan.faults = {{200, -1}};
    Prepare(plan);
    a.config.StartReason = 1;
    // Channel 4 is index 3, which keeps its loaded name L1_IA; the renamed one is its neighbour.
    a.config.StartChannel = 4;
    EXPECT_EQ(velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0, 0),
              0);
    const std::vector<std::string> lines = Lines(ReportBody(a));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], Gbk("    故障开始时间      : 0.0 ms"));
    EXPECT_EQ(lines[1], Gbk("    故障相别          : ＡＮ"));
    EXPECT_EQ(lines[2], Gbk("故障单元: L1"));
    EXPECT_EQ(lines[3], Gbk("启动原因：第4通道(L1_IA)突变量启动"));
    // The RMS tables before, at and after the start.
    EXPECT_EQ(lines.size(), 4u + 24u);
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 1);
    EXPECT_STREQ(a.results.Records.Summary.UnitName, "L1");
    EXPECT_FLOAT_EQ(a.line.VtRatio, 2200.0f);
    EXPECT_FLOAT_EQ(a.line.CtRatio, 1200.0f);
}

// Without a fault no phases are found, so both the phase line and the RMS tables are left out:
// three lines remain of the 28 above. The reason is not set here and reads as uncertain.
TEST_F(StartReason, FaultFormWithoutPhasesMarksTheSummary) {
    Plan plan;
    plan.faults.clear();
    Prepare(plan);
    velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0, 0);
    const std::vector<std::string> lines = Lines(ReportBody(a));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], Gbk("故障单元: L1"));
    EXPECT_EQ(lines[2], Gbk("启动原因不确定!"));
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 2048);
}

TEST_F(StartReason, AllTimesBeforeTheTriggerWriteNothing) {
    Plan plan;
    plan.timeZeroSample = 599;
    Prepare(plan);
    // Moving the stamps back leaves no sample at or after relative time 0, so there is no start to
    // report. The call still returns 0, with an empty report.
    for (int k = 0; k < a.recording.SampleCount; ++k) a.recording.SampleTimes[k] -= 1000.0f;
    EXPECT_EQ(velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0, 0),
              0);
    EXPECT_EQ(ReportBody(a), "");
}

// The trigger time is the one finding of a recording without a fault: both forms keep it in
// the summary they clear, as do the early returns.
TEST(StartReasonSummary, TheTriggerTimeIsKept) {
    // In order: the no-fault form, the fault form, the fault form leaving early because no stamp
    // reaches the trigger, and the no-fault form leaving early on the unit.
    const struct {
        int32_t noFault;
        int32_t timeZeroSample;  // 599 with all stamps then moved before the trigger
        int32_t voltageGroupId;  // 3 makes the unit unbindable
    } cases[] = {{1, 0, 1}, {0, 0, 1}, {0, 599, 1}, {1, 0, 3}};
    for (const auto& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        Plan plan;
        plan.units[0].kind = 4;
        plan.faults.clear();
        plan.timeZeroSample = c.timeZeroSample;
        Load(a, dir, plan);
        if (c.timeZeroSample == 599)
            for (int k = 0; k < a.recording.SampleCount; ++k) a.recording.SampleTimes[k] -= 1000.0f;
        a.config.Units[0].voltageGroupId = c.voltageGroupId;
        // Set after Load so that the expected value is this one and not a time from the loaded
        // files; seven distinct fields would show a swapped or dropped one.
        a.recording.TriggerTime = {2026, 3, 15, 10, 20, 30, 123};
        velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0,
                                            c.noFault);
        const RecordTime t = a.results.Records.Summary.TriggerTime;
        const std::vector<int> fields = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
        EXPECT_EQ(fields, (std::vector<int>{2026, 3, 15, 10, 20, 30, 123}))
            << "no-fault " << c.noFault << ", zero " << c.timeZeroSample << ", group " << c.voltageGroupId;
    }
}

// Here the return value is 1, unlike the early return for missing times, and the parameter message
// is the whole report.
TEST_F(StartReason, UnbindableUnitWritesOneLine) {
    Prepare();
    a.config.Units[0].voltageGroupId = 3;
    EXPECT_EQ(velkorn::driver::AnalyseStartReason(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0, 0),
              1);
    EXPECT_EQ(ReportBody(a), Gbk("线路的参数不正确\r\n"));
}

}  // namespace

namespace {

// A unit analysed by its start reason: the fault start is the trigger's sample whichever time
// the data file's stamps count from, the table's start time is relative time 0, and the faulted
// phases are those at the trigger.
TEST(StartReasonTimeZero, TheTriggerWhateverTheStampsCountFrom) {
    // Both stamp origins must give the same sample. The inception at 103.1 ms need not fall on a
    // sample, hence the tolerance of one.
    for (const char* stamps : {"first", "trigger"}) {
        SCOPED_TRACE(stamps);
        const synthesised_call::Outcome o = synthesised_call::Analyse(
            std::string(
                "fault = AB\nfault.place = feeder\nfault.feeder = 1\nfault.km = 15\ninf = 0\next = yes\n"
                "feeder1.kind = 4\nprefault = 103.1\ntimestamps = ") +
            stamps + "\n");
        ASSERT_EQ(o.status, 0);
        const int32_t code = o.summary.FaultTypeCode, sample = o.brief.FaultSample;
        const uint16_t year = o.brief.StartTime.year;
        EXPECT_EQ(code, o.truth.summaryCode);
        EXPECT_NEAR(sample, o.truth.local.inception.sample, 1);
        EXPECT_EQ(year, 2026);
    }
}

}  // namespace
