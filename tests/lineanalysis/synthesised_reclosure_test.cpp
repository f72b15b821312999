// Reclosures and segment boundaries on synthesised recordings: every reclosure the contacts show
// after the fault's trip is reported with its time and delay, re-energising the healthy line is
// not a fault, and a fault that runs on across a segment boundary is counted once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/analysis_driver.h"
#include "lineanalysis/line_recording.h"
#include "lineanalysis/synthesised_recording.h"
#include "sim/settings.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "support/synthesised_call.h"

namespace {

struct Analysed {
    TempDir dir;
    CFaultAnalyzer a;
    velkorn::sim::Recording recording;
    std::vector<std::string> lines;
    int32_t result = -2;

    // Synthesises the recording the settings describe (the recording command's keys) and runs
    // the driver on it.
    explicit Analysed(const std::string& settings) {
        velkorn::sim::SimSetup setup;
        velkorn::sim::ApplySettingsText(&setup, settings);
        recording = velkorn::sim::Synthesise(setup);
        synthesised::Load(a, dir, recording.local);
        result = velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a));
        lines = line_recording::Lines(line_recording::ReportBody(a));
        if (std::getenv("PEEK"))
            for (auto& l : lines) std::printf("%s\n", l.c_str());
    }
    // Positions of the lines that start with the (UTF-8) prefix.
    std::vector<size_t> Find(const std::string& utf8Prefix) const {
        const std::string p = Gbk(utf8Prefix);
        std::vector<size_t> at;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, p.size(), p) == 0) at.push_back(i);
        return at;
    }
    // The time in ms of a "caption: t ms" line.
    double Ms(size_t line) const {
        const size_t p = lines[line].rfind(':');
        return p == std::string::npos ? -1e9 : std::strtod(lines[line].c_str() + p + 1, nullptr);
    }
    // Event times of the synthesiser, in ms from the first sample as the report counts.
    static double TruthMs(double seconds) { return seconds * 1000.0; }
};

struct ReclosureCase {
    const char* what;
    const char* settings;
};

// A transient fault, a successful reclosure and the line back in service under its load.
class SuccessfulReclosure : public ::testing::TestWithParam<ReclosureCase> {};

TEST_P(SuccessfulReclosure, IsReportedWithItsTimeAndDelayAndIsNoRepeatedFault) {
    SCOPED_TRACE(GetParam().what);
    Analysed r(GetParam().settings);
    const velkorn::sim::EventTimes& truth = r.recording.truth.times;
    ASSERT_EQ(r.result, 0);
    ASSERT_GT(truth.recloseCommand, 0.0);

    // One reclosure line, at the reclose command, after the fault's breaker trip.
    const std::vector<size_t> reclosures = r.Find("    重合闸时间        : ");
    ASSERT_EQ(reclosures.size(), 1u);
    EXPECT_NEAR(r.Ms(reclosures[0]), Analysed::TruthMs(truth.recloseCommand), 1.0);
    const std::vector<size_t> trips = r.Find("    断路器跳闸时间    : ");
    ASSERT_FALSE(trips.empty());
    EXPECT_GT(reclosures[0], trips[0]);

    EXPECT_EQ(r.a.results.Records.Brief.CHZ, 1);
    EXPECT_NEAR(r.a.results.Records.Brief.CHZTime, Analysed::TruthMs(truth.recloseCommand), 1.0);
    // From the reported breaker trip (the fault end) to the command: the dead time, within the
    // fault-end detector's distance from the last pole's clearing.
    const FaultSummary s = r.a.results.Records.Summary;
    const int32_t delay = s.RecloseDelay, repeated = s.RepeatedFault, code = s.FaultTypeCode;
    EXPECT_EQ(delay, static_cast<int32_t>(r.Ms(reclosures[0]) - r.Ms(trips[0])));
    EXPECT_NEAR(delay, Analysed::TruthMs(truth.recloseCommand - truth.clear), 10.0);

    // The load that returns to the healthy line is not a fault.
    EXPECT_EQ(r.a.findings.FaultCount, 1);
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(code, r.recording.truth.summaryCode);
    EXPECT_TRUE(r.Find("    再次故障相别").empty());
    EXPECT_EQ(r.Find("    故障开始时间").size(), 1u);
    EXPECT_TRUE(r.Find("第0002段故障判相无结果").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, SuccessfulReclosure,
    ::testing::Values(
        ReclosureCase{"in a later segment", "fault = AN\nreclose = yes\nrates = 4000:1000,2000:0"},
        ReclosureCase{"in the fault's own segment", "fault = AN\nreclose = yes\nrates = 4000:0"},
        ReclosureCase{"single-pole, heavier load",
                      "fault = AN\nfault.km = 40\nreclose = yes\ndeadtime = 380\nsource2.angle = 20\n"
                      "rates = 4000:1000,1000:0"},
        ReclosureCase{"three-pole, heavier load",
                      "fault = AN\nfault.km = 40\nreclose = yes\ntrip = three\ndeadtime = 380\n"
                      "source2.angle = 20\nrates = 4000:1000,1000:0"},
        ReclosureCase{"phase-to-phase, three-pole, heavier load",
                      "fault = BC\nfault.km = 60\nreclose = yes\ndeadtime = 380\nsource2.angle = 20\n"
                      "rates = 4000:1000,1000:0"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A fault that begins in one sampling segment and is cleared in the next.
class FaultAcrossSegments : public ::testing::TestWithParam<ReclosureCase> {};

TEST_P(FaultAcrossSegments, IsOneFault) {
    SCOPED_TRACE(GetParam().what);
    Analysed r(GetParam().settings);
    ASSERT_EQ(r.result, 0);
    const std::vector<size_t> starts = r.Find("    故障开始时间");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(r.Ms(starts[0]), Analysed::TruthMs(r.recording.truth.times.inception), 2.0);
    EXPECT_EQ(r.a.findings.FaultCount, 1);
    EXPECT_EQ(r.a.findings.FaultSegment, 0);
    EXPECT_TRUE(r.Find("第0002段故障判相无结果").empty());
    ASSERT_EQ(r.Find("第0002段: ").size(), 1u);
    EXPECT_NE(r.lines[r.Find("第0002段: ")[0]].find(Gbk("本段无故障!")), std::string::npos);
    const FaultSummary s = r.a.results.Records.Summary;
    const int32_t repeated = s.RepeatedFault;
    EXPECT_EQ(repeated, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FaultAcrossSegments,
    ::testing::Values(
        // Cleared 65 ms into the second segment, the first too short to select the phases.
        ReclosureCase{"4 kHz for 105 ms", "fault = AN\nrates = 4000:420,2000:0"},
        ReclosureCase{"2 kHz for 125 ms", "fault = AN\nrates = 2000:250,1000:0"},
        // Phases selected in the first segment; the fault end lies beyond it.
        ReclosureCase{"4 kHz for 160 ms", "fault = AN\nrates = 4000:640,2000:0"},
        ReclosureCase{"4 kHz for 160 ms, phase to phase", "fault = BC\nrates = 4000:640,2000:0"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// After a fault that ran across the boundary, the reclosure onto the permanent fault is the
// second fault, not the third.
class PermanentFaultAcrossSegments : public ::testing::TestWithParam<ReclosureCase> {};

TEST_P(PermanentFaultAcrossSegments, RepeatedFaultIsTheSecond) {
    SCOPED_TRACE(GetParam().what);
    Analysed r(GetParam().settings);
    const velkorn::sim::EventTimes& truth = r.recording.truth.times;
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.a.findings.FaultCount, 2);
    const std::vector<size_t> starts = r.Find("    故障开始时间");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(r.Ms(starts[1]), Analysed::TruthMs(truth.secondInception), 2.0);
    EXPECT_EQ(r.Find("    第2次故障时故障距离").size(), 1u);
    EXPECT_TRUE(r.Find("    第3次故障时故障距离").empty());
    const FaultSummary s = r.a.results.Records.Summary;
    const int32_t repeated = s.RepeatedFault, code = s.RepeatedFaultTypeCode;
    EXPECT_EQ(repeated, 1);
    EXPECT_EQ(code, r.recording.truth.summaryCode);
    const double distance = s.RepeatedDistance;
    EXPECT_NEAR(distance, r.recording.truth.distanceKm, 0.01 * r.recording.truth.lineLengthKm);
    EXPECT_EQ(r.a.results.Records.Brief.CHZ, 1);
    EXPECT_NEAR(r.a.results.Records.Brief.CHZTime, Analysed::TruthMs(truth.recloseCommand), 1.0);
    // The repeated fault's trip is the three-pole trip contact's (no breaker role gives it).
    const uint16_t tripped = s.RepeatedTripPhases;
    EXPECT_EQ(tripped, 14);
    EXPECT_EQ(r.Find("    再次故障后的跳闸相别: Ａ、Ｂ、Ｃ").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, PermanentFaultAcrossSegments,
    ::testing::Values(
        ReclosureCase{"4 kHz for 105 ms",
                      "fault = AN\nfault.permanent = yes\nreclose = yes\nrates = 4000:420,2000:0"},
        ReclosureCase{"4 kHz for 160 ms",
                      "fault = AN\nfault.permanent = yes\nreclose = yes\nrates = 4000:640,2000:0"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace

namespace {

// A reclosure onto a permanent fault within the fault's own segment: the segment holds both
// faults, and the second is analysed as the repeated fault with its own trip and distance.
TEST(SynthesisedReclosureInOneSegment, TheReclosedFaultIsTheRepeatedFault) {
    for (int deadtime : {300, 800, 1500}) {
        SCOPED_TRACE(deadtime);
        const synthesised_call::Outcome o = synthesised_call::Analyse(
            "fault = AN\nfault.km = 20\nfault.permanent = yes\nreclose = yes\ndeadtime = " +
            std::to_string(deadtime) + "\n");
        ASSERT_EQ(o.status, 0);
        const int32_t repeated = o.summary.RepeatedFault, type = o.summary.RepeatedFaultTypeCode;
        const double distance = o.summary.RepeatedDistance;
        EXPECT_EQ(repeated, 1);
        EXPECT_EQ(type, o.truth.summaryCode);
        EXPECT_NEAR(distance, o.truth.distanceKm, 0.01 * o.truth.lineLengthKm);
        const uint16_t tripped = o.summary.RepeatedTripPhases;
        EXPECT_EQ(tripped, 14);
        EXPECT_NE(o.report.find(Gbk("    再次故障后的跳闸相别: Ａ、Ｂ、Ｃ\r\n")), std::string::npos);
        const uint16_t second = o.summary.RepeatedFaultTime.second,
                       ms = o.summary.RepeatedFaultTime.millisecond;
        const double at = (second - 30) * 1000.0 + ms;  // the recording starts at 10:20:30.000
        EXPECT_NEAR(at, o.truth.times.secondInception * 1000.0, 2.0);
        // The first fault's lines stop before the reclosure: its three-pole trip is the second's.
        const size_t separator = o.report.find("====", o.report.find(Gbk("故障距离")));
        ASSERT_NE(separator, std::string::npos);
        EXPECT_EQ(o.report.substr(0, separator).find(Gbk("保护动作时间(三跳)")), std::string::npos);
    }
}

}  // namespace
