/*
 * Checks the pieces of text the line analysis adds to the report, together with the summary and
 * brief record fields filled alongside them. The Fragments tests set the findings by hand on a
 * fault-free recording and call one report function at a time. The cycle value tests need the
 * whole chain first: bind the channels, fill the signals, build the RMS series from them, compute
 * the line constants, and only then write the tables. Expected texts are converted to GBK before
 * comparing, so lengths and offsets count bytes, two for each Chinese or full-width character.
 */
#include "lineanalysis/report_fragments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lineanalysis/channel_binding.h"
#include "lineanalysis/line_constants.h"
#include "lineanalysis/line_recording.h"
#include "lineanalysis/segment_signals.h"
#include "platform/gbk_field.h"
#include "support/gbk.h"

namespace {

using namespace line_recording;

// A context with a 10 kHz segment (0.1 ms per sample) and an open report.
struct Fragments : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    void SetUp() override {
        Plan plan;
        // At 10 kHz a position divided by ten is the time in milliseconds: 600 is reported as 60.0
        // ms, 1234 as 123.4 ms.
        plan.rates = {10000};
        plan.counts = {12000};
        plan.faults.clear();
        Load(a, dir, plan);
    }
    std::string Body() { return ReportBody(a); }
};

TEST_F(Fragments, BreakerTripOfTheFirstFaultNamesAndStoresTheTripPhases) {
    a.findings.FaultCount = 1;
    // The last three arguments are the position, the event kind and the phase mask. Kind 4 is the
    // breaker trip, and mask 6 = 4 + 2 names B and C in the bits of the fault type.
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 600, 4, 6);
    EXPECT_EQ(Body(), Gbk("    断路器跳闸时间    : 60.0 ms\r\n    跳闸相别: Ｂ、Ｃ\r\n"));
    // Copied into a local because EXPECT_EQ binds its arguments by reference, which a member of a
    // packed record does not allow.
    const uint16_t trip = a.results.Records.Summary.TripPhases;
    EXPECT_EQ(trip, 6);
    EXPECT_FLOAT_EQ(a.findings.BreakerTripTime, 60.0f);
    EXPECT_STREQ(a.results.Records.Brief.JPT, Gbk("Ｂ、Ｃ").c_str());
    // The ten-byte name of all three phases is cut at a whole character within the field.
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 700, 4, 14);
    EXPECT_STREQ(a.results.Records.Brief.JPT, Gbk("Ａ、Ｂ").c_str());
}

TEST_F(Fragments, BreakerTripWithoutPhasesWritesOnlyTheTime) {
    a.findings.FaultCount = 1;
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 1234, 4, 0);
    EXPECT_EQ(Body(), Gbk("    断路器跳闸时间    : 123.4 ms\r\n"));
    EXPECT_FLOAT_EQ(a.findings.BreakerTripTime, 123.4f);
    const uint16_t trip = a.results.Records.Summary.TripPhases;
    EXPECT_EQ(trip, 0);
}

TEST_F(Fragments, RepeatedFaultTripGoesToTheRepeatedFields) {
    // The fault count chooses the destination: from the second fault on, the trip phases go to the
    // repeated field.
    a.findings.FaultCount = 2;
    a.findings.BreakerTripTime = 60.0f;
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 9000, 4, 14);
    EXPECT_EQ(Body(), Gbk("    断路器跳闸时间    : 900.0 ms\r\n    再次故障后的跳闸相别: Ａ、Ｂ、Ｃ\r\n"));
    const uint16_t trip = a.results.Records.Summary.RepeatedTripPhases,
                   first = a.results.Records.Summary.TripPhases;
    EXPECT_EQ(trip, 14);
    // The first fault's trip phases and trip time stay as they were; the reclosure delay is
    // counted from that time.
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(a.findings.BreakerTripTime, 60.0f);
}

TEST_F(Fragments, ReclosureDelayCountsFromTheBreakerTrip) {
    a.findings.FaultCount = 1;
    a.findings.BreakerTripTime = 60.0f;
    // Kind 6 is the reclosure. The line shows the absolute time, 910.4 ms, while the summary keeps
    // the delay after the trip as a whole number: 910.4 - 60.0 = 850.4, stored as 850.
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 9104, 6, 0);
    EXPECT_EQ(Body(), Gbk("    重合闸时间        : 910.4 ms\r\n"));
    const int32_t delay = a.results.Records.Summary.RecloseDelay;
    EXPECT_EQ(delay, 850);
}

TEST_F(Fragments, EventCaptionsAndUnknownKinds) {
    a.findings.FaultCount = 1;
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 2000, 0, 0);
    // Kind 2 is the single-phase protection trip and kind 3 the three-phase one. Phase mask 8 adds
    // no line here; the phases are named for the breaker trip.
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 2400, 2, 8);
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 2450, 3, 0);
    // None of these kinds writes a line: the body below holds just the three events before them.
    for (int kind : {1, 5, 7, -1, 9})
        velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 2500, kind, 0);
    EXPECT_EQ(Body(), Gbk("    故障开始时间      : 200.0 ms\r\n    保护动作时间(单跳): 240.0 ms\r\n"
                          "    保护动作时间(三跳): 245.0 ms\r\n"));
    // Set by the fault start, kind 0, of the first fault; the later events leave it alone.
    EXPECT_DOUBLE_EQ(a.results.Records.Brief.RET, 200.0);
}

TEST_F(Fragments, RepeatedFaultStartUsesFourDigitsAndTheRepeatedTime) {
    a.findings.FaultCount = 2;
    velkorn::lineanalysis::ReportEventTime(a.recording, a.findings, a.results, 0, 70, 0, 0);
    // 7.0 is padded to four characters, hence the two blanks after the colon.
    EXPECT_EQ(Body(), Gbk("    故障开始时间      :  7.0 ms\r\n"));
    // A repeated fault start leaves the first fault's start time untouched, here still zero.
    EXPECT_DOUBLE_EQ(a.results.Records.Brief.RET, 0.0);
}

// One fault type with what it becomes in the records. `code` is a separate single bit for each
// type, not the phase mask: mask 9 (A and ground) gives 1, mask 13 (A, B and ground) gives 64.
// `phrase` holds the phases in ASCII, with the ground kept apart in `grounded` except for type 15,
// whose phrase also carries the N.
struct PhaseCase {
    int32_t faultType;
    int32_t code;
    const char* phrase;
    uint8_t grounded;
    const char* fpt;  // UTF-8
};

TEST_F(Fragments, FaultPhasesFillTheSummaryAndTheBriefRecord) {
    const PhaseCase cases[] = {
        {9, 1, "A", 1, "ＡＮ"},        {5, 2, "B", 1, "ＢＮ"},          {3, 4, "C", 1, "ＣＮ"},
        {12, 8, "AB", 0, "ＡＢ"},      {6, 16, "BC", 0, "ＢＣ"},        {10, 32, "CA", 0, "ＣＡ"},
        {13, 64, "AB", 1, "ＡＢＮ"},   {7, 128, "BC", 1, "ＢＣＮ"},     {11, 256, "CA", 1, "ＣＡＮ"},
        {14, 512, "ABC", 0, "ＡＢＣ"}, {15, 1024, "ABCN", 1, "ＡＢＣ"},
    };
    for (const PhaseCase& c : cases) {
        // Cleared for each case, so a name left by the previous one cannot make a check pass.
        std::memset(&a.results.Records.Brief, 0, sizeof(BriefReportRecord));
        a.findings.FaultType = c.faultType;
        velkorn::lineanalysis::ReportFaultPhases(a.findings, a.results);
        const int32_t code = a.results.Records.Summary.FaultTypeCode;
        EXPECT_EQ(code, c.code) << c.faultType;
        EXPECT_STREQ(a.results.Records.Brief.Phrase, c.phrase) << c.faultType;
        EXPECT_EQ(a.results.Records.Brief.Grounded, c.grounded) << c.faultType;
        EXPECT_STREQ(a.results.Records.Brief.FPT, Gbk(c.fpt).c_str()) << c.faultType;
    }
    a.findings.FaultType = 15;
    velkorn::lineanalysis::ReportFaultPhases(a.findings, a.results);
    const std::string body = Body();
    // The report line keeps the full name of type 15, whereas the brief record loses the N: the
    // four full-width characters take eight bytes.
    EXPECT_NE(body.find(Gbk("    故障相别          : ＡＢＣＮ\r\n")), std::string::npos);
}

TEST_F(Fragments, NoFaultTypeWritesNoLineAndNamesNone) {
    // A stale code put there on purpose: the call must reset it to 0, not just leave it alone.
    // Type 8 is phase A without ground, which is no valid fault type.
    a.results.Records.Summary.FaultTypeCode = 64;
    a.findings.FaultType = 8;
    velkorn::lineanalysis::ReportFaultPhases(a.findings, a.results);
    EXPECT_EQ(Body(), "");
    const int32_t code = a.results.Records.Summary.FaultTypeCode;
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(a.results.Records.Brief.FPT, Gbk("ＮＯＮ").c_str());
}

TEST_F(Fragments, RepeatedFaultPhasesSetTheFlagWhateverTheType) {
    // Phase B without ground has no type code, yet a repeated fault still gets its line and its
    // flag. The first fault's function writes no line for such a type.
    a.findings.FaultType = 4;
    velkorn::lineanalysis::ReportRepeatedFaultPhases(a.findings, a.results);
    EXPECT_EQ(Body(), Gbk("    再次故障相别      : Ｂ\r\n"));
    const int32_t flag = a.results.Records.Summary.RepeatedFault,
                  code = a.results.Records.Summary.RepeatedFaultTypeCode;
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(code, 0);
}

TEST(BriefTextFields, TypeNamesKeepWholeCharactersAndEndInNul) {
    char field[8];
    // Filled with non-zero bytes, so the terminator found below must come from the copy.
    std::memset(field, 'x', sizeof field);
    // Four full-width characters need eight bytes, but only seven are free beside the terminator.
    // Three characters fit in six, and half of the fourth is not written.
    CopyGbkField(field, sizeof field, Gbk("ＮＯＮＥ").c_str());
    EXPECT_EQ(std::string(field), Gbk("ＮＯＮ"));
    EXPECT_EQ(field[7], '\0');
    CopyGbkField(field, sizeof field, "ABCDEFGHIJ");
    EXPECT_STREQ(field, "ABCDEFG");
    // Six letters leave one free byte, too little for the two-byte character, so it is dropped
    // whole.
    CopyGbkField(field, sizeof field, (std::string("ABCDEF") + Gbk("Ａ")).c_str());
    EXPECT_STREQ(field, "ABCDEF");
}

// RMS tables on a recording whose fault starts at a chosen position.
struct CycleValues : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    // Loads a fault-free recording and runs the steps the cycle tables depend on, in order: the
    // signals are read through the bound channels, and the RMS series is computed from the
    // signals.
    void Prepare(int32_t start) {
        Plan plan;
        plan.faults.clear();
        Load(a, dir, plan);
        velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels);
        velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
        velkorn::lineanalysis::FillRmsSeries(a.work, a.work.SegmentLength, a.work.SamplesPerCycle);
        velkorn::lineanalysis::ComputeLineConstants(a.config.Units[0], &a.config.VoltageGroups[0],
                                                    velkorn::signal::kNominalFrequency, a.line);
        // Points into this context's own configuration, so the context has to stay in place while
        // the findings are used.
        a.findings.FaultedUnitRecord = &a.config.Units[0];
        a.findings.DisturbanceStart = start;
        a.findings.FaultCount = 1;
    }
};

TEST_F(CycleValues, NeutralCurrentLinesFollowThePresenceBit) {
    Prepare(100);
    // The upper hex digit, zero here, stands for the neutral current: each current group then has
    // three lines instead of four.
    a.config.Units[0].currentPresence = 0x0111;
    velkorn::lineanalysis::ReportCycleValues(a.work, a.line, a.findings, a.results);
    const std::vector<std::string> lines = Lines(ReportBody(a));
    // Voltage groups with A, B, C, N; current groups without N.
    ASSERT_EQ(lines.size(), 3u * (4u + 3u));
    EXPECT_EQ(lines[3].substr(0, 35), std::string(34, ' ') + "N");
    EXPECT_EQ(lines[6].substr(0, 35), std::string(34, ' ') + "C");
    EXPECT_EQ(lines[7].substr(0, 35), Gbk("    故障时的母线电压有效值:       A").substr(0, 35));
    EXPECT_NEAR(a.results.Records.Brief.CycBefort[0], 0.2 / std::sqrt(2.0), 0.001);
    EXPECT_NEAR(a.results.Records.Brief.CycBefort[6], 0.0, 0.001);  // I0 magnitude is stored regardless
}

TEST_F(CycleValues, StartInTheFirstCycleHasNoTableBefore) {
    // At 1 kHz the cycle before ends half a cycle (10 samples) before the start, so it needs a
    // start beyond one and a half cycles.
    Prepare(20);
    // A marker value: with no cycle before to read, the record's fields for it must be left as
    // they were.
    a.results.Records.Brief.CycBefort[0] = 42.0;
    velkorn::lineanalysis::ReportCycleValues(a.work, a.line, a.findings, a.results);
    const std::vector<std::string> lines = Lines(ReportBody(a));
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].substr(0, Gbk("    故障时的母线电压有效值:").size()),
              Gbk("    故障时的母线电压有效值:"));
    EXPECT_DOUBLE_EQ(a.results.Records.Brief.CycBefort[0], 42.0);
    // Angles in degrees: phase B lags phase A by 120 degrees.
    const double ua = a.results.Records.Brief.Cyc1After[9], ub = a.results.Records.Brief.Cyc1After[11];
    EXPECT_NEAR(std::remainder(ua - ub, 360.0), 120.0, 0.1);
}

TEST(CycleValuesBoundary, TheCycleBeforeNeedsOneAndAHalfCycles) {
    const struct {
        int32_t start;
        size_t lines;  // two groups of 8 lines without the cycle before, three with it
    } cases[] = {{21, 16u}, {30, 16u}, {31, 24u}, {100, 24u}};
    // Each start gets its own context and report, since a report collects lines and a second table
    // would add to the count. 30 is exactly one and a half cycles of 20 samples and still too
    // early; 31 is the first start with the table.
    for (const auto& c : cases) {
        TempDir dir;
        CFaultAnalyzer a;
        Plan plan;
        plan.faults.clear();
        Load(a, dir, plan);
        velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels);
        velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
        velkorn::lineanalysis::FillRmsSeries(a.work, a.work.SegmentLength, a.work.SamplesPerCycle);
        velkorn::lineanalysis::ComputeLineConstants(a.config.Units[0], &a.config.VoltageGroups[0],
                                                    velkorn::signal::kNominalFrequency, a.line);
        a.findings.FaultedUnitRecord = &a.config.Units[0];
        a.findings.DisturbanceStart = c.start;
        a.findings.FaultCount = 1;
        velkorn::lineanalysis::ReportCycleValues(a.work, a.line, a.findings, a.results);
        EXPECT_EQ(Lines(ReportBody(a)).size(), c.lines) << c.start;
    }
}

// A fault that depresses phase A and puts a zero-sequence voltage on the bus, detected on its
// inception sample or some samples late: the cycle before still holds only the healthy system.
TEST(CycleValuesBefore, LateDetectedStartLeavesTheFaultOutOfTheCycleBefore) {
    // The fault begins at sample 200. With the latest detection, 206, the cycle before ends at 206
    // - 10 = 196, still ahead of the fault.
    for (int32_t lag : {-1, 0, 3, 6}) {
        TempDir dir;
        CFaultAnalyzer a;
        Plan plan;
        plan.faults = {{200, -1}};
        // Phase A drops from 81.65 to 30 V peak while B and C stay, which leaves a voltage sum of
        // 51.65 V. A fault sample inside the cycle before would therefore shift both Ua and U0.
        plan.faultVoltage = {Polar(30.0, 0.0), Polar(81.65, -120.0), Polar(81.65, 120.0)};
        plan.units[0].faultCurrent = {Polar(5.0, -80.0), Polar(0.2, -140.0), Polar(0.2, 100.0)};
        Load(a, dir, plan);
        velkorn::lineanalysis::BindChannels(a.config, 0, a.work.BoundChannels);
        velkorn::lineanalysis::FillSegmentSignals(a.recording, 0, a.work);
        velkorn::lineanalysis::FillRmsSeries(a.work, a.work.SegmentLength, a.work.SamplesPerCycle);
        velkorn::lineanalysis::ComputeLineConstants(a.config.Units[0], &a.config.VoltageGroups[0],
                                                    velkorn::signal::kNominalFrequency, a.line);
        a.findings.FaultedUnitRecord = &a.config.Units[0];
        a.findings.DisturbanceStart = 200 + lag;
        a.findings.FaultCount = 1;
        velkorn::lineanalysis::ReportCycleValues(a.work, a.line, a.findings, a.results);
        double before[16];  // copied out of the packed record, whose doubles are not aligned
        std::memcpy(before, a.results.Records.Brief.CycBefort, sizeof before);
        EXPECT_NEAR(before[8], 57.735, 0.005) << lag;                // Ua
        EXPECT_NEAR(before[14], 0.0, 0.005) << lag;                  // U0
        EXPECT_NEAR(before[0], 0.2 / std::sqrt(2.0), 0.001) << lag;  // Ia load
        EXPECT_NEAR(before[6], 0.0, 0.001) << lag;                   // I0
        // The report's N-phase voltage line of the cycle before reads 0 V secondary.
        const std::vector<std::string> lines = Lines(ReportBody(a));
        ASSERT_GE(lines.size(), 4u);
        // The value follows the last equals sign of the line; strtod stops at whatever text comes
        // after it.
        const size_t at = lines[3].rfind('=');
        EXPECT_NEAR(std::strtod(lines[3].c_str() + at + 1, nullptr), 0.0, 0.0005) << lines[3];
    }
}

TEST_F(CycleValues, PositionsPastTheLastCycleAreReadAtTheLastCycle) {
    Prepare(590);  // s + 2N lies beyond the segment of 600 samples
    velkorn::lineanalysis::ReportCycleValues(a.work, a.line, a.findings, a.results);
    // 590 + 40 = 630 is past the end. The voltage is steady throughout this recording, so a
    // reading at the last cycle gives the healthy 57.735 V, and a zero would show that no value
    // was read.
    EXPECT_NEAR(a.results.Records.Brief.Cyc2After[8], 57.735, 0.01);
}

}  // namespace
