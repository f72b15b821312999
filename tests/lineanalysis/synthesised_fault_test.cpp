// End to end on synthesised recordings: a fault of known type, place and timing must come back
// from the driver and the line analysis on the right unit with the right phases and times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/analysis_driver.h"
#include "lineanalysis/line_recording.h"
#include "lineanalysis/synthesised_recording.h"
#include "support/context_parts.h"
#include "support/gbk.h"
#include "support/progress_log.h"
#include "support/synthesised_call.h"

namespace {

using velkorn::sim::FaultPlace;
using velkorn::sim::FaultType;
using velkorn::sim::SimSetup;

// Holds one complete run for a test: Run synthesises the plan, loads the local recording, analyses
// it and splits the report into lines. The helpers then look lines up by caption and turn their
// times into numbers to set against the known truth.
struct Synthesised : ::testing::Test {
    TempDir dir;
    CFaultAnalyzer a;
    velkorn::sim::Recording recording;
    std::vector<std::string> lines;
    // Starts at a value the tests never expect: -1 stands for no faulted line, and 0 or 1 is the
    // index of the faulted unit.
    int32_t result = -2;

    void Run(const SimSetup& plan) {
        recording = velkorn::sim::Synthesise(plan);
        synthesised::Load(a, dir, recording.local);
        result = velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(a), velkorn::test::StateOf(a));
        lines = line_recording::Lines(line_recording::ReportBody(a));
        // Setting the environment variable PEEK prints the report, in its GBK bytes, to help when
        // a test fails.
        if (std::getenv("PEEK"))
            for (auto& l : lines) std::printf("%s\n", l.c_str());
    }
    // The first line that starts with the (UTF-8) prefix, or an empty text.
    std::string Line(const std::string& utf8Prefix, size_t from = 0) const {
        // The report lines are GBK, so the prefix is converted once and compared byte by byte. The
        // from argument lets a caller skip the lines of an earlier segment that carry the same
        // caption.
        const std::string p = Gbk(utf8Prefix);
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, p.size(), p) == 0) return lines[i];
        return std::string();
    }
    size_t Index(const std::string& utf8Prefix) const {
        const std::string p = Gbk(utf8Prefix);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].compare(0, p.size(), p) == 0) return i;
        // The line count means not found, so callers must check the result against lines.size()
        // before using it as a position.
        return lines.size();
    }
    // The time in ms of a "caption: t ms" line.
    static double Ms(const std::string& line) {
        const size_t p = line.rfind(':');
        // A line without a colon, including the empty text Line returns when nothing matches,
        // gives a time far below any real one, so a near comparison with the truth fails instead
        // of passing on 0.
        return p == std::string::npos ? -1e9 : std::strtod(line.c_str() + p + 1, nullptr);
    }
    // Report times count from the first sample.
    static double TruthMs(double seconds) { return seconds * 1000.0; }
};

// The common starting point: a main line, a feeder named L2 and a fault 30 km out. The place is
// left at its default, which is the main line L1; tests change the returned setup before running
// it.
SimSetup LineWithFeeder(FaultType type) {
    SimSetup s;
    s.system.feeders.resize(1);
    s.system.feeders[0].line.name = "L2";
    s.fault.type = type;
    s.fault.distanceKm = 30.0;
    s.recorder.breakerRoleCode = 42;
    return s;
}

TEST_F(Synthesised, GroundFaultOnTheMainLineIsFoundWithItsPhasesAndTimes) {
    Run(LineWithFeeder(FaultType::AN));
    ASSERT_EQ(result, 0);
    // The caption's GBK bytes are spelled out, so this check does not depend on the Gbk helper.
    EXPECT_EQ(lines.at(0), "\xB9\xCA\xD5\xCF\xCF\xDF\xC2\xB7: L1");  // 故障线路: L1
    EXPECT_EQ(Line("    故障相别"), Gbk("    故障相别          : ＡＮ"));
    EXPECT_NEAR(Ms(Line("    故障开始时间")), TruthMs(recording.truth.times.inception), 1.0);
    // Three-pole trip without reclosing.
    EXPECT_NEAR(Ms(Line("    保护动作时间(三跳)")), TruthMs(recording.truth.times.trip), 1.0);
    // The two trip captions exclude each other here: a three-pole trip must not also be reported
    // as a single-pole one.
    EXPECT_EQ(Line("    保护动作时间(单跳)"), "");
    // The end of the fault is allowed 6 ms, against 1 ms for its start and the trip.
    EXPECT_NEAR(Ms(Line("    故障结束时间")), TruthMs(recording.truth.times.clear), 6.0);
    EXPECT_EQ(Line("    跳闸相别"), Gbk("    跳闸相别: AN"));
    EXPECT_NEAR(std::strtod(Line("    故障距离").c_str() + Gbk("    故障距离          :").size(), nullptr),
                recording.truth.distanceKm, 3.0);

    // The record is copied whole, and its numbers then go into locals, because gtest binds its
    // arguments by reference and packed fields may be unaligned.
    const FaultSummary s = a.results.Records.Summary;
    const int32_t code = s.FaultTypeCode;
    EXPECT_EQ(code, recording.truth.summaryCode);
    EXPECT_STREQ(s.UnitName, "L1");
    const uint16_t trip = s.TripPhases;
    // Mask 9 is A (8) plus N (1), the same phases as in the report line.
    EXPECT_EQ(trip, 9);
    EXPECT_STREQ(a.results.Records.Brief.Bay, "L1");
    EXPECT_EQ(a.findings.FaultedUnit, 0);
    // FirstFaultPhases holds the phase mask, while the summary code checked above uses a different
    // value for the same type.
    EXPECT_EQ(a.findings.FirstFaultPhases, recording.truth.phaseCode);
    const double distance = s.Distance;
    EXPECT_NEAR(distance, recording.truth.distanceKm, 3.0);
}

struct TypeCase {
    FaultType type;
    const char* name;  // UTF-8
};

TEST_F(Synthesised, EveryFaultTypeComesBackWithItsPhases) {
    // AN is left out because the test before this one covers it in detail.
    const TypeCase cases[] = {
        {FaultType::BN, "ＢＮ"},    {FaultType::CN, "ＣＮ"},    {FaultType::AB, "ＡＢ"},
        {FaultType::BC, "ＢＣ"},    {FaultType::CA, "ＣＡ"},    {FaultType::ABN, "ＡＢＮ"},
        {FaultType::BCN, "ＢＣＮ"}, {FaultType::CAN, "ＣＡＮ"}, {FaultType::ABC, "ＡＢＣ"}};
    for (const TypeCase& c : cases) {
        // Each type gets its own directory and analyzer in place of the fixture's, so findings and
        // report lines of one type cannot reach the next.
        TempDir d;
        CFaultAnalyzer x;
        const velkorn::sim::Recording r = velkorn::sim::Synthesise(LineWithFeeder(c.type));
        synthesised::Load(x, d, r.local);
        EXPECT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(x), velkorn::test::StateOf(x)), 0)
            << c.name;
        const std::string body = line_recording::ReportBody(x);
        // The line end directly after the name is part of the search; without it ＡＢ would also be
        // found in a report that says ＡＢＮ.
        EXPECT_NE(body.find(Gbk(std::string("    故障相别          : ") + c.name + "\r\n")),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(x.findings.FirstFaultPhases, r.truth.phaseCode) << c.name;
        const FaultSummary sum = x.results.Records.Summary;
        const int32_t code = sum.FaultTypeCode;
        const double distance = sum.Distance;
        EXPECT_EQ(code, r.truth.summaryCode) << c.name;
        EXPECT_NEAR(distance, r.truth.distanceKm, 3.0) << c.name;
    }
}

TEST_F(Synthesised, FaultOnTheFeederIsFoundOnTheFeeder) {
    SimSetup s = LineWithFeeder(FaultType::BC);
    s.fault.place = FaultPlace::Feeder;
    s.fault.distanceKm = 10.0;
    Run(s);
    // The result is the unit's index, 0 for the main line and 1 for the first feeder.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines.at(0), Gbk("故障线路: L2"));
}

TEST_F(Synthesised, SecondaryVoltagesOfThreeVoltsAreAcceptedInTheRelaxedPass) {
    for (const double vtSecondary : {100.0, 5.2}) {
        SimSetup s = LineWithFeeder(FaultType::AN);
        // Only one unit remains, so the number of unit messages equals the number of passes.
        s.system.feeders.clear();
        s.recorder.vtSecondary = vtSecondary;  // 57.7 V or 3 V per phase
        TempDir d;
        CFaultAnalyzer x;
        ProgressLog progress;  // the driver sends one per-unit message per examined unit and pass
        const velkorn::sim::Recording r = velkorn::sim::Synthesise(s);
        synthesised::Load(x, d, r.local);
        // The target has to be set before the analysis starts, since the messages are sent while
        // it runs.
        x.options.ProgressWindow = progress.target();
        EXPECT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(x), velkorn::test::StateOf(x)), 0)
            << vtSecondary;
        // At 100 V the first pass accepts the voltages and one message is sent. At 5.2 V, 5.2 /
        // sqrt(3) = 3.0 V per phase, the relaxed pass examines the same unit again and makes it
        // two.
        EXPECT_EQ(progress.UnitMessages(), vtSecondary > 50 ? 1 : 2) << vtSecondary;
    }
}

TEST_F(Synthesised, RecordingAt500HzHasNoFaultedLine) {
    SimSetup s = LineWithFeeder(FaultType::AN);
    // The plan does contain a fault, but 500 Hz gives just 10 samples per 50 Hz cycle, and the run
    // must end as if there were none, with a single report line.
    s.recorder.segments = {velkorn::sim::RateSegment{500.0, 0}};
    Run(s);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Gbk("无故障线路 !"));
}

TEST_F(Synthesised, RecordingWithoutFaultHasNoFaultedLine) {
    SimSetup s = LineWithFeeder(FaultType::AN);
    s.fault.enabled = false;
    s.timing.durationMs = 400.0;
    Run(s);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Gbk("无故障线路 !"));
}

// Single-pole trip, reclosure onto the permanent fault in a second segment, final trip.
TEST_F(Synthesised, ReclosureOntoAPermanentFaultIsTheRepeatedFault) {
    SimSetup s = LineWithFeeder(FaultType::AN);
    s.fault.permanent = true;
    s.timing.reclose = true;
    // The first segment ends after 700 samples, 350 ms at 2000 Hz; the reclosure and everything
    // after it are looked for in the second.
    s.recorder.segments = {velkorn::sim::RateSegment{2000.0, 700}, velkorn::sim::RateSegment{2000.0, 0}};
    Run(s);
    ASSERT_EQ(result, 0);
    // The heading of the second segment. Lookups from here on cannot match the start, trip or end
    // lines of the first fault, which use the same captions.
    const size_t second = Index("第0002段: ");
    ASSERT_LT(second, lines.size());
    // Times in the second segment also count from the first sample of the recording, so the truth
    // needs no offset.
    EXPECT_NEAR(Ms(Line("    重合闸时间", second)), TruthMs(recording.truth.times.recloseCommand), 1.0);
    EXPECT_NEAR(Ms(Line("    保护动作时间(单跳)")), TruthMs(recording.truth.times.trip), 1.0);
    EXPECT_NEAR(Ms(Line("    保护动作时间(三跳)", second)), TruthMs(recording.truth.times.secondTrip), 1.0);
    EXPECT_NEAR(Ms(Line("    故障结束时间", second)), TruthMs(recording.truth.times.secondClear), 6.0);
    EXPECT_NEAR(Ms(Line("    故障开始时间", second)), TruthMs(recording.truth.times.secondInception), 1.0);
    EXPECT_EQ(Line("    再次故障相别", second), Gbk("    再次故障相别      : ＡＮ"));
    const FaultSummary sum = a.results.Records.Summary;
    const int32_t repeated = sum.RepeatedFault, code = sum.RepeatedFaultTypeCode;
    EXPECT_EQ(repeated, 1);
    // 1 is the summary's code for AN, the same type as the first fault because the reclosure meets
    // the permanent fault again.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(a.results.Records.Brief.CHZ, 1);
    EXPECT_EQ(a.findings.FaultCount, 2);
    const double repeatedDistance = sum.RepeatedDistance;
    EXPECT_NEAR(repeatedDistance, recording.truth.distanceKm, 3.0);
    const uint16_t repeatedTrip = sum.RepeatedTripPhases;
    EXPECT_EQ(repeatedTrip, 9);
}

// The cycle before the fault on a balanced system: whatever the point on wave (and so however
// late the start detector confirms the fault), the values are the true pre-fault RMS values,
// with no zero-sequence voltage or current, in the report and in the brief record.
TEST_F(Synthesised, CycleBeforeTheFaultHoldsTheTruePreFaultValues) {
    struct Case {
        FaultType type;
        double angleDeg;
        int rateHz;
    };
    const Case cases[] = {
        {FaultType::AN, 0.0, 2000},   {FaultType::AN, 90.0, 4000},  {FaultType::AN, 150.0, 2000},
        {FaultType::AN, 300.0, 4000}, {FaultType::BC, 60.0, 2000},  {FaultType::BC, 240.0, 4000},
        {FaultType::BCN, 30.0, 1000}, {FaultType::ABC, 90.0, 2000}, {FaultType::ABC, 200.0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault type " << static_cast<int>(c.type) << " at " << c.angleDeg
                                        << " deg, " << c.rateHz << " Hz");
        SimSetup plan = LineWithFeeder(c.type);
        plan.timing.inceptionAngleDeg = c.angleDeg;
        plan.recorder.segments = {velkorn::sim::RateSegment{static_cast<double>(c.rateHz), 0}};
        TempDir d;
        CFaultAnalyzer x;
        const velkorn::sim::Recording r = velkorn::sim::Synthesise(plan);
        synthesised::Load(x, d, r.local);
        ASSERT_EQ(velkorn::driver::AnalyseAllUnits(velkorn::test::InputOf(x), velkorn::test::StateOf(x)), 0);
        // The right phases are required before the values are compared, so a misread fault is
        // reported as such and not as wrong RMS values.
        ASSERT_EQ(x.findings.FirstFaultPhases, r.truth.phaseCode);
        // Copied out of the packed record, whose doubles are not aligned.
        double before[16];
        std::memcpy(before, x.results.Records.Brief.CycBefort, sizeof before);
        for (int q = 0; q < 3; ++q) {
            // The truth is primary and the record secondary: dividing by the transformer ratios
            // brings both to the same side.
            const double u = std::abs(r.truth.prefaultVoltage[q]) / r.truth.vtRatio;
            const double i = std::abs(r.truth.prefaultCurrent[q]) / r.truth.ctRatio;
            // Entries come in magnitude and angle pairs, currents from 0 and voltages from 8, so q
            // = 1 reads Ub at 10 and Ib at 2.
            EXPECT_NEAR(before[8 + 2 * q], u, 0.002 * u) << "U phase " << q;
            // The fixed 0.001 A keeps the tolerance usable when the load current is small.
            EXPECT_NEAR(before[2 * q], i, 0.01 * i + 0.001) << "I phase " << q;
        }
        EXPECT_LT(before[14], 0.05);  // U0, secondary volts
        EXPECT_LT(before[6], 0.002);  // I0, secondary amperes
        const std::string body = line_recording::ReportBody(x);
        const std::vector<std::string> report = line_recording::Lines(body);
        const std::string title = Gbk("    故障前一周波的母线电压有效值: A相");
        size_t at = 0;
        while (at < report.size() && report[at].compare(0, title.size(), title) != 0) ++at;
        // If the title is missing, at equals the line count and this check fails too, so the
        // access three lines further on stays in range.
        ASSERT_LT(at + 3, report.size()) << body;
        const std::string& n = report[at + 3];  // the N-phase (3U0) line
        EXPECT_LT(std::strtod(n.c_str() + n.rfind('=') + 1, nullptr), 0.05) << n;
    }
}

}  // namespace

namespace {

// High fault resistance on a 1 A transformer: the start threshold is a tenth of its rating, so
// ground faults through 100 to 270 ohm are found at their inception, typed and located, and
// their reclosure is reported.
TEST(SynthesisedHighResistance, GroundFaultsOnAOneAmpereTransformer) {
    for (double rf : {100.0, 220.0, 270.0}) {
        SCOPED_TRACE(rf);
        const synthesised_call::Outcome o = synthesised_call::Analyse(
            "fault = AN\nfault.km = 30\nreclose = yes\nfault.rf = " + std::to_string(rf) + "\n");
        ASSERT_EQ(o.status, 0);
        const int32_t code = o.summary.FaultTypeCode, sample = o.brief.FaultSample;
        const double distance = o.summary.Distance;
        const uint8_t reclosed = o.brief.CHZ;
        EXPECT_EQ(code, o.truth.summaryCode);
        EXPECT_NEAR(sample, o.truth.local.inception.sample, 12);
        EXPECT_NEAR(distance, o.truth.distanceKm, 0.02 * o.truth.lineLengthKm);
        EXPECT_EQ(reclosed, 1);
    }
}

}  // namespace

namespace {

// Faults that clear by themselves while the line stays in service: one that lasts less than a
// cycle and a quarter is too short for its phases and distance and says so; a longer one is
// typed and located; neither gets a breaker-trip line, since no breaker moved.
TEST(SynthesisedSelfClearing, ShortFaultsEndWithoutABreakerAndTooShortOnesSaySo) {
    struct Case {
        const char* fault;
        int ms;
        bool determinable;
    };
    const Case cases[] = {{"BC", 12, false}, {"BC", 18, false}, {"AN", 15, false}, {"AN", 25, false},
                          {"AN", 30, true},  {"BC", 50, true},  {"ABN", 60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " for " + std::to_string(c.ms) + " ms");
        const synthesised_call::Outcome o = synthesised_call::Analyse(
            std::string("fault = ") + c.fault +
            "\nfault.km = 40\ntrip = none\nfault.selfclear = " + std::to_string(c.ms) + "\n");
        ASSERT_EQ(o.status, 0);
        const int32_t code = o.summary.FaultTypeCode;
        const double distance = o.summary.Distance, duration = o.brief.Duration;
        EXPECT_EQ(o.report.find(Gbk("断路器跳闸时间")), std::string::npos);
        EXPECT_LE(duration, c.ms + 5.0);
        if (c.determinable) {
            EXPECT_EQ(code, o.truth.summaryCode);
            EXPECT_NEAR(distance, 40.0, 0.01 * o.truth.lineLengthKm);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_NE(o.report.find(Gbk("故障持续时间过短")), std::string::npos);
        }
    }
}

}  // namespace

namespace {

// A recording that begins inside the fault (its breaker opens some 60 ms after the first
// sample): the faulted line is the one whose fault current stops (not a feeder whose load comes
// back with the voltage), the fault is said to have begun before the recording, its end is the
// interruption, and no phases or distance are made up without a pre-fault cycle.
TEST(SynthesisedBeganInsideTheFault, NoPhasesOrDistanceWithoutAPreFaultCycle) {
    for (const char* fault : {"AN", "ABC", "BC", "CA", "ABN", "BCN"}) {
        SCOPED_TRACE(fault);
        const synthesised_call::Outcome o =
            synthesised_call::Analyse(std::string("fault = ") + fault + "\nfault.km = 40\nprefault = 0\n");
        ASSERT_EQ(o.status, 0);
        const int32_t code = o.summary.FaultTypeCode, start = o.brief.FaultSample;
        EXPECT_EQ(code, 0);
        EXPECT_EQ(start, 0);
        EXPECT_NE(o.report.find(Gbk("故障线路: " + o.truth.faultedUnitName + "\r\n")), std::string::npos);
        EXPECT_NE(o.report.find(Gbk("录波开始时已处于故障中")), std::string::npos);
        EXPECT_NE(o.report.find(Gbk("断路器跳闸时间")), std::string::npos);
    }
}

}  // namespace
