/*
 * Runs the single-line fault analysis on synthetic recordings and checks the three things it
 * leaves behind: the GBK report text, the summary and brief records, and the findings kept on the
 * analyzer. A Plan gives sampling rates, sample counts, fault intervals and contact toggles. Load
 * puts it into an analyzer, the analysis is called for unit 0, and the expectations read the
 * results back through that same analyzer. Tests on the shared fixture do this through Run; the
 * others build their own analyzer and set the faulted unit's name themselves. At 1000 Hz a sample
 * index equals its time in milliseconds, so plan positions can be compared directly with reported
 * times.
 */
#include "lineanalysis/line_analysis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "brief/brief_report.h"
#include "driver/analysis_driver.h"
#include "lineanalysis/line_recording.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "support/progress_log.h"

namespace {

using namespace line_recording;

// The number after the first '=' or ':' following `after` in a line.
double NumberAfter(const std::string& line, const std::string& after) {
    // Parsing starts directly behind `after`, so callers pass the separator as its last character.
    // strtod skips leading blanks and stops at the first character that is not part of the number,
    // so a trailing unit does no harm. A missing marker yields -1e30, which fails every tolerance
    // check used here instead of passing as a plausible zero.
    const size_t p = line.find(after);
    if (p == std::string::npos) return -1e30;
    return std::strtod(line.c_str() + p + after.size(), nullptr);
}

// An `s` shorter than `prefix` gives false without throwing, because compare clips the range to
// the string's end.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// GoogleTest builds a new fixture for each test, so no findings carry over between tests. `dir` is
// declared before `a` and is therefore destroyed after it.
struct LineAnalysis : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    std::vector<std::string> lines;
    // The starting value differs from both codes the tests expect, 0 and 1, so a check made
    // without a run fails.
    int32_t result = -1;

    // Leaves judging `result` to the test, since some plans are meant to stop early with 1.
    // Setting the PEEK environment variable prints the report lines, which helps when an expected
    // text has to be adapted.
    void Run(const Plan& plan) {
        Load(a, dir, plan);
        HandOverUnit(a);
        result =
            velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0);
        lines = Lines(ReportBody(a));
        if (std::getenv("PEEK"))
            for (auto& l : lines) std::printf("%s\n", l.c_str());
    }
    // Takes UTF-8 and converts it to GBK, the encoding of the report lines, before comparing. Only
    // the first match is found. With no match it returns lines.size(), so equality with
    // lines.size() asserts that a line is absent, and a "less than" check must come before the
    // index is used.
    size_t IndexOf(const std::string& utf8Prefix) const {
        const std::string prefix = Gbk(utf8Prefix);
        for (size_t i = 0; i < lines.size(); ++i)
            if (StartsWith(lines[i], prefix)) return i;
        return lines.size();
    }
};

// Phase A to ground at 30 km, present from sample 200 to 300. The contact toggles become the
// protection action at 240 ms and the breaker trip at 290 ms in the report; the toggle at 330
// produces no line of its own.
Plan ClearedGroundFault() {
    Plan plan = GroundFault(30.0);
    plan.faults = {{200, 300}};
    plan.contacts = {{1, 25, 0, {240, 330}}, {2, 42, 0, {290}}};
    return plan;
}

TEST_F(LineAnalysis, GroundFaultReportsStartPhasesTripsEndAndDistance) {
    Run(ClearedGroundFault());
    ASSERT_EQ(result, 0);
    ASSERT_GE(lines.size(), 12u);
    // The start is reported at 199.0 ms, one sample before the injected 200. There are two breaker
    // lines: 290.0 ms from the contact and 300.0 ms at the fault end.
    const std::vector<std::string> expected = {
        Gbk("相对时间0ms 对应的绝对时刻:2026年03月15日10时20分30秒123.456毫秒"),
        Gbk("第0001段: (从   0.0 ms 到 599.0 ms)"),
        Gbk("    故障开始时间      : 199.0 ms"),
        Gbk("    故障相别          : ＡＮ"),
        Gbk("    保护动作时间(单跳): 240.0 ms"),
        Gbk("    断路器跳闸时间    : 290.0 ms"),
        Gbk("    跳闸相别: AN"),
        Gbk("    故障结束时间      : 300.0 ms"),
        Gbk("    断路器跳闸时间    : 300.0 ms"),
    };
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    ASSERT_TRUE(StartsWith(lines[9], Gbk("    故障距离          :")));
    EXPECT_NEAR(NumberAfter(lines[9], ":"), 30.0, 0.5);
    ASSERT_TRUE(StartsWith(lines[10], Gbk("    二次侧电抗        : ")));
    // 30 km at 0.4 ohm per km is 12 ohm on the primary side; scaled by 1200 / 2200 it becomes
    // about 6.55 ohm on the secondary side.
    EXPECT_NEAR(NumberAfter(lines[10], ": "), 30.0 * 0.4 * 1200 / 2200, 0.1);
    // Three RMS tables of voltages and currents (before, at, after), then the separator.
    ASSERT_EQ(lines.size(), 11u + 24u + 1u);
    EXPECT_EQ(lines[11].substr(0, Gbk("    故障前一周波的母线电压有效值: A相: (一次值=").size()),
              Gbk("    故障前一周波的母线电压有效值: A相: (一次值="));
    EXPECT_NEAR(NumberAfter(lines[11], "="), 57.735 * 2.2, 0.01);  // kV primary
    EXPECT_NEAR(NumberAfter(lines[11], Gbk("二次值=")), 57.735, 0.005);
    // The comparison covers 36 bytes: 34 blanks, the letter B and the first byte of the two-byte
    // GBK character behind it.
    EXPECT_EQ(lines[12].substr(0, 36), std::string(34, ' ') + "B" + Gbk("相").substr(0, 1));
    EXPECT_EQ(lines.back(), std::string(82, '='));

    const FaultSummary s = a.results.Records.Summary;
    EXPECT_STREQ(s.UnitName, "L1");
    const int32_t code = s.FaultTypeCode;
    EXPECT_EQ(code, 1);
    const uint16_t trip = s.TripPhases;
    EXPECT_EQ(trip, 9);
    const double distance = s.Distance;
    EXPECT_NEAR(distance, 30.0, 0.5);
    const uint16_t year = s.TriggerTime.year;
    EXPECT_EQ(year, 2026);
    const int32_t repeated = s.RepeatedFault;
    EXPECT_EQ(repeated, 0);

    const BriefReportRecord b = a.results.Records.Brief;
    const int32_t faultSample = b.FaultSample;
    EXPECT_EQ(faultSample, 199);
    EXPECT_DOUBLE_EQ(b.RET, 199.0);
    // Reported end minus reported start: 300 - 199 = 101 ms.
    EXPECT_DOUBLE_EQ(b.Duration, 101.0);
    // FPT holds full-width letters in GBK, while JPT below holds plain ASCII, so the two need
    // different literals for the same phases.
    EXPECT_STREQ(b.FPT, Gbk("ＡＮ").c_str());
    EXPECT_STREQ(b.Phrase, "A");
    EXPECT_EQ(b.Grounded, 1);
    EXPECT_STREQ(b.JPT, "AN");
    EXPECT_STREQ(b.Range, "InSide");
    EXPECT_EQ(b.DIG, 1);
    EXPECT_EQ(b.Breaker, 1);
    EXPECT_EQ(b.CHZ, 0);
    const uint16_t startMs = b.StartTime.millisecond;
    EXPECT_EQ(startMs, 123);
    EXPECT_NEAR(b.CycBefort[8], 57.735, 0.005);                // Ua before the fault
    EXPECT_NEAR(b.CycBefort[0], 0.2 / std::sqrt(2.0), 0.002);  // Ia load
    // One and two cycles after the start: the fault current of phase A.
    const double faultRms = std::abs(ClearedGroundFault().units[0].faultCurrent.a) / std::sqrt(2.0);
    EXPECT_NEAR(b.Cyc1After[0], faultRms, 0.01 * faultRms);
    EXPECT_NEAR(b.Cyc2After[0], faultRms, 0.01 * faultRms);

    // Segments are counted from 0 here and from 1 in the report, so this is the segment printed as
    // 0001. A value of -1 means that no fault was found.
    EXPECT_EQ(a.findings.FaultSegment, 0);
    EXPECT_EQ(a.findings.FirstFaultStart, 199);
    EXPECT_EQ(a.findings.FirstFaultEnd, 300);
    EXPECT_EQ(a.findings.FirstFaultPhases, 9);
    EXPECT_NEAR(a.findings.SingleEndDistance, 30.0f, 0.5f);
    EXPECT_FLOAT_EQ(a.line.LineLengthKm, 100.0f);
    EXPECT_FLOAT_EQ(a.line.LineLength, 100.0f);
}

// Reclosure onto the fault in a second segment, and once more in a third.
Plan RepeatedGroundFaults(int segments) {
    // Each segment has 500 samples at 1000 Hz, so segment n starts at n * 500 ms and the faults at
    // 200, 700 and 1200 fall into one segment each. The resize drops the faults beyond the
    // requested count; `segments` must not exceed 3, or default entries would be appended. The
    // second contact's toggle at 690, ten samples before the second fault, is what the report
    // shows as the reclosure.
    Plan plan = GroundFault(30.0);
    plan.rates.assign(segments, 1000);
    plan.counts.assign(segments, 500);
    plan.faults = {{200, 300}, {700, 780}, {1200, 1280}};
    plan.faults.resize(segments);
    plan.contacts = {{1, 25, 0, {240, 330}}, {2, 29, 0, {690, 790}}};
    return plan;
}

TEST_F(LineAnalysis, ReclosureOntoTheFaultReportsTheRepeatedFault) {
    Run(RepeatedGroundFaults(2));
    ASSERT_EQ(result, 0);
    if (std::getenv("PEEK"))
        for (auto& l : lines) std::printf("%s\n", l.c_str());
    const size_t seg2 = IndexOf("第0002段");
    // Covers both a missing segment heading, where IndexOf returns lines.size(), and a report too
    // short for the four lines read after it.
    ASSERT_LT(seg2 + 4, lines.size());
    EXPECT_EQ(lines[seg2], Gbk("第0002段: (从 500.0 ms 到 999.0 ms)"));
    EXPECT_EQ(lines[seg2 + 1], Gbk("    重合闸时间        : 690.0 ms"));
    EXPECT_EQ(lines[seg2 + 2], Gbk("    故障开始时间      : 699.0 ms"));
    EXPECT_EQ(lines[seg2 + 3], Gbk("    再次故障相别      : ＡＮ"));
    EXPECT_EQ(lines[seg2 + 4], Gbk("    故障结束时间      : 780.0 ms"));
    const size_t distance = IndexOf("    第2次故障时故障距离  : ");
    ASSERT_LT(distance + 1, lines.size());
    EXPECT_NEAR(NumberAfter(lines[distance], ": "), 30.0, 0.5);
    EXPECT_EQ(lines[distance].substr(lines[distance].size() - 1), " ");
    EXPECT_TRUE(StartsWith(lines[distance + 1], Gbk("    第2次故障时二次侧电抗: ")));
    EXPECT_TRUE(StartsWith(lines[distance + 2], Gbk("    再次故障后一周波的母线电压有效值: A相: ")));
    EXPECT_TRUE(StartsWith(lines[distance + 3], std::string(38, ' ') + "B"));
    EXPECT_EQ(IndexOf("    本段无故障或区外故障！"), lines.size());

    const FaultSummary s = a.results.Records.Summary;
    const int32_t repeated = s.RepeatedFault, repeatedCode = s.RepeatedFaultTypeCode, first = s.FaultTypeCode;
    const int32_t delay = s.RecloseDelay, third = s.ThirdFaultTypeCode;
    const double repeatedDistance = s.RepeatedDistance;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(repeated, 1);
    EXPECT_EQ(repeatedCode, 1);
    EXPECT_NEAR(repeatedDistance, 30.0, 0.5);
    EXPECT_EQ(delay, 690 - 300);  // from the first fault's last breaker-trip line
    EXPECT_EQ(third, 0);
    EXPECT_EQ(a.results.Records.Brief.CHZ, 1);
    EXPECT_DOUBLE_EQ(a.results.Records.Brief.CHZTime, 690.0);
    // The repeated fault starts 699 ms after the trigger at 10:20:30.123.
    const RecordTime at = s.RepeatedFaultTime;
    const unsigned second = at.second, millisecond = at.millisecond, minute = at.minute;
    EXPECT_EQ(minute, 20u);
    EXPECT_EQ(second, 30u);
    // The trigger's 123.456 ms plus 699 ms gives 822.456 ms. This stays below 1000, so second and
    // minute keep the trigger's values.
    EXPECT_EQ(millisecond, 822u);
    EXPECT_EQ(a.findings.FaultCount, 2);
}

TEST_F(LineAnalysis, ThirdFaultStoresItsTypeCode) {
    Run(RepeatedGroundFaults(3));
    const FaultSummary s = a.results.Records.Summary;
    const int32_t third = s.ThirdFaultTypeCode;
    EXPECT_EQ(third, 1);
    EXPECT_EQ(a.findings.FaultCount, 3);
    EXPECT_LT(IndexOf("    第3次故障时故障距离  : "), lines.size());
}

// The reclose command contact after the fault's trip: in the fault's own segment, and pulsed
// twice in a later segment without a fault. Each pulse is one reclosure line; the brief record
// and the delay follow the last one reported.
TEST_F(LineAnalysis, EveryReclosureAfterTheTripIsReported) {
    struct Case {
        const char* what;
        std::vector<int32_t> counts;
        std::vector<int32_t> pulses;        // command contact toggles
        std::vector<std::string> expected;  // reclosure lines in report order
        double chzTime;
        int32_t delay;
    };
    // Only the toggles that close the contact count: 450 in the first case, 650 and 800 in the
    // second. The delays are 450 - 300 = 150 and, from the last reclosure, 800 - 300 = 500.
    const Case cases[] = {
        {"own segment", {1000}, {450, 550}, {"    重合闸时间        : 450.0 ms"}, 450.0, 150},
        {"later segment, twice",
         {500, 500},
         {650, 700, 800, 900},
         {"    重合闸时间        : 650.0 ms", "    重合闸时间        : 800.0 ms"},
         800.0,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new analyzer and folder for each case keep the first case's records and fault count
        // out of the second.
        CFaultAnalyzer fresh;
        TempDir folder;
        Plan plan = ClearedGroundFault();
        // One rate is needed per segment, so the rates are sized from the counts.
        plan.rates.assign(c.counts.size(), 1000);
        plan.counts = c.counts;
        plan.contacts.push_back({3, 29, 0, c.pulses});
        Load(fresh, folder, plan);
        fresh.findings.FaultedUnitName = "L1";
        ASSERT_EQ(velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(fresh),
                                                         velkorn::test::StateOf(fresh), 0),
                  0);
        const std::vector<std::string> report = Lines(ReportBody(fresh));
        std::vector<std::string> found;
        // report.size() stands for "not found" in both indexes. If neither line appears they are
        // equal, and the order check below fails as it should.
        size_t breakerTrip = report.size(), firstReclosure = report.size();
        for (size_t i = 0; i < report.size(); ++i) {
            if (StartsWith(report[i], Gbk("    断路器跳闸时间")) && breakerTrip == report.size())
                breakerTrip = i;
            if (!StartsWith(report[i], Gbk("    重合闸时间"))) continue;
            if (firstReclosure == report.size()) firstReclosure = i;
            found.push_back(report[i]);
        }
        std::vector<std::string> expected;
        for (const std::string& e : c.expected) expected.push_back(Gbk(e));
        EXPECT_EQ(found, expected);
        EXPECT_LT(breakerTrip, firstReclosure);
        EXPECT_EQ(fresh.results.Records.Brief.CHZ, 1);
        EXPECT_DOUBLE_EQ(fresh.results.Records.Brief.CHZTime, c.chzTime);
        const int32_t delay = fresh.results.Records.Summary.RecloseDelay;
        EXPECT_EQ(delay, c.delay);  // from the breaker trip at the fault end, 300 ms
        EXPECT_EQ(fresh.findings.FaultCount, 1);
    }
}

// A reclose contact that moves before the fault's breaker trip is no reclosure of that fault.
TEST_F(LineAnalysis, ReclosureContactBeforeTheTripIsNotAReclosure) {
    Plan plan = ClearedGroundFault();
    // The pulse lies after the protection action at 240 but before the breaker trip at 290, so it
    // is the breaker trip that decides.
    plan.contacts.push_back({3, 29, 0, {250, 260}});
    Run(plan);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(IndexOf("    重合闸时间"), lines.size());
    EXPECT_EQ(a.results.Records.Brief.CHZ, 0);
}

TEST_F(LineAnalysis, NoCurrentChangeGivesOneLinePerSegmentAndTheClosingLine) {
    Plan plan;
    plan.rates = {1000, 2000};
    plan.counts = {300, 400};
    plan.faults.clear();
    Run(plan);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], Gbk("第0001段: (从   0.0 ms 到 299.0 ms), 本段无故障!"));
    // The second segment follows on from 300.0 ms with 0.5 ms per sample: 300 + 399 * 0.5 = 499.5
    // ms for its last sample.
    EXPECT_EQ(lines[2], Gbk("第0002段: (从 300.0 ms 到 499.5 ms), 本段无故障!"));
    EXPECT_EQ(lines[3], Gbk("    本段无故障或区外故障！"));
    // Comparing the whole record byte by byte shows that nothing but the unit name was written,
    // including fields no other expectation mentions. The value-initialised record also supplies
    // the terminator after the two copied characters.
    FaultSummary expected{};
    std::memcpy(expected.UnitName, "L1", 2);
    EXPECT_EQ(std::memcmp(&a.results.Records.Summary, &expected, sizeof(FaultSummary)), 0);
}

TEST_F(LineAnalysis, SegmentBelow600HzIsNotAnalysed) {
    Plan plan = ClearedGroundFault();
    plan.rates = {500};
    plan.counts = {300};
    Run(plan);
    ASSERT_EQ(lines.size(), 3u);
    // 500 Hz means 2 ms per sample, so the last of 300 samples lies at 299 * 2 = 598.0 ms.
    EXPECT_EQ(lines[1], Gbk("第0001段: (从   0.0 ms 到 598.0 ms), 本段采样率=500Hz, 小于600Hz, 不作分析!"));
    EXPECT_EQ(lines[2], Gbk("    本段无故障或区外故障！"));
}

TEST_F(LineAnalysis, FaultWithoutBusVoltagesIsNotReported) {
    Plan plan = ClearedGroundFault();
    // Zero voltages before and during the fault leave only the current change, which is not enough
    // for a fault to be counted or given a segment.
    plan.preVoltage = plan.faultVoltage = PhaseSet{};
    Run(plan);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], Gbk("    本段无故障或区外故障！"));
    EXPECT_EQ(a.findings.FaultCount, 0);
    EXPECT_EQ(a.findings.FaultSegment, -1);
}

TEST_F(LineAnalysis, ChangeWithoutPhaseSelectionIsCountedNotLocatedAndItsContactsReported) {
    // The same current added to all three phases: no superimposed phase-to-phase current.
    Plan plan = ClearedGroundFault();
    const Complex common = Polar(5.0, -80.0);
    // Adding one common value to every phase cancels in the differences: (a + c) - (b + c) = a -
    // b. The change is therefore visible in each phase current but not between phases.
    plan.units[0].faultCurrent = plan.units[0].preCurrent;
    plan.units[0].faultCurrent.a += common;
    plan.units[0].faultCurrent.b += common;
    plan.units[0].faultCurrent.c += common;
    Run(plan);
    // No location, but the contacts' trip and breaker events all the same.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], Gbk("第0001段故障判相无结果！"));
    EXPECT_EQ(lines[4], Gbk("    保护动作时间(单跳): 240.0 ms"));
    EXPECT_EQ(lines[5], Gbk("    断路器跳闸时间    : 290.0 ms"));
    EXPECT_EQ(a.findings.FaultCount, 1);
    const double distance = a.results.Records.Summary.Distance;
    EXPECT_EQ(distance, 0.0);
}

TEST_F(LineAnalysis, LineWithoutLengthStopsAfterTheFaultEnd) {
    Plan plan = ClearedGroundFault();
    plan.units[0].lengthKm = 0.0f;
    Run(plan);
    // The fault's times are still written, but without a line length the analysis returns 1 before
    // any distance line.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(StartsWith(lines.back(), Gbk("    断路器跳闸时间    : 300.0 ms")));
}

TEST_F(LineAnalysis, UnbindableUnitWritesOneLine) {
    Plan plan = ClearedGroundFault();
    Load(a, dir, plan);
    // Has to be changed between Load and the analysis, which is why this test does not use Run.
    // The single line in the report shows that binding fails before even the trigger time is
    // written.
    a.config.Units[0].voltageGroupId = 7;
    EXPECT_EQ(velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0),
              1);
    lines = Lines(ReportBody(a));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Gbk("线路的通道参数不正确"));
}

// A located distance of three line lengths: outside wording, no fault type, and "OutSide" in the
// record as in the table and the XML.
TEST_F(LineAnalysis, DistanceOfThreeLineLengthsIsReportedOutsideTheLine) {
    Plan plan = GroundFault(300.0);
    plan.faults = {{200, 300}};
    Run(plan);
    const size_t d = IndexOf("    故障距离          :");
    ASSERT_LT(d, lines.size());
    EXPECT_NE(lines[d].find(Gbk(" 公里, 区外故障[线路长度:100.000 公里].")), std::string::npos) << lines[d];
    EXPECT_NEAR(NumberAfter(lines[d], ":"), 300.0, 5.0);
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(a.results.Records.Brief.Range, "OutSide");
    // The report line still shows the calculated distance of about 300 km, while the findings
    // carry -1000 as the mark for a fault outside the line.
    EXPECT_FLOAT_EQ(a.findings.SingleEndDistance, -1000.0f);
    // The brief table calls the fault "区外", and the XML's Range agrees with it.
    velkorn::brief::WriteBriefReport(a.results.Records, a.paths, a.line);
    EXPECT_NE(ReadFileBytes(a.paths.TxtPath).find(Gbk("┃故障范围      ┃区外")), std::string::npos);
    EXPECT_NE(ReadFileBytes(a.paths.XmlPath).find("<Range value=\"OutSide\">"), std::string::npos);
}

TEST_F(LineAnalysis, DistanceOfThirteenLineLengthsEndsTheWalk) {
    Plan plan = GroundFault(1300.0);
    plan.faults = {{200, 300}};
    Run(plan);
    EXPECT_STREQ(a.results.Records.Brief.Range, "OutSide");
    // Unlike the fault at three line lengths, this one is not counted and gets no distance line,
    // although the brief record still says "OutSide".
    EXPECT_EQ(a.findings.FaultCount, 0);
    EXPECT_EQ(lines.back(), Gbk("    本段无故障或区外故障！"));
    EXPECT_EQ(IndexOf("    故障距离"), lines.size());
}

}  // namespace

namespace {

TEST(LineAnalysisProgress, SegmentShareStartLocationTableAndEnd) {
    TempDir dir;
    CFaultAnalyzer a;
    Plan plan = GroundFault(30.0);
    plan.rates = {1000, 1000};
    plan.counts = {500, 500};
    plan.faults = {{200, 300}};
    Load(a, dir, plan);
    a.findings.FaultedUnitName = "L1";
    ProgressLog progress;
    // The target must be set before the analysis starts, or the first messages would be lost.
    a.options.ProgressWindow = progress.target();
    velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0);
    // Two segments: 80 / 2 per segment, from 10 on; the second segment has no fault.
    const std::vector<std::pair<uintptr_t, intptr_t>> expected = {
        {50, 1}, {50, 5}, {50, 9}, {90, 1}, {90, 9}};
    EXPECT_EQ(progress.messages, expected);
    EXPECT_TRUE(progress.AllAreAnalysisProgress());
}

}  // namespace

namespace {

// Faults that start in the last cycles of the only segment (the working arrays are exactly as
// long as the segment): every step reads inside the segment's series.
TEST(LineAnalysisSegmentEnd, LateFaultsAreAnalysedWithinTheArrays) {
    // The starts move towards the end of the 600 samples, until only five samples remain from the
    // fault's start at 595.
    for (int32_t inception : {540, 560, 575, 585, 595}) {
        TempDir dir;
        CFaultAnalyzer a;
        Plan plan = GroundFault(30.0);
        plan.faults = {{inception, -1}};
        Load(a, dir, plan);
        // A precondition of the test: with longer arrays, a read past the segment would still land
        // inside the buffer and go unnoticed.
        ASSERT_EQ(a.work.BufferLength, 600);
        a.findings.FaultedUnitName = "L1";
        EXPECT_EQ(
            velkorn::lineanalysis::AnalyseLineUnit(velkorn::test::InputOf(a), velkorn::test::StateOf(a), 0),
            0)
            << inception;
        // Runs the whole driver on the analyzer that has just been used, so the late fault also
        // passes through the steps around the line analysis. The bound accepts -1 as well as any
        // higher result.
        EXPECT_GE(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a)), -1);
        const std::string body = ReportBody(a);
        EXPECT_NE(body.find(Gbk("第0001段")), std::string::npos) << inception;
    }
}

}  // namespace
