// The absolute time of relative time 0 ms: the first-sample time less the first sample's own
// time stamp. Checked on the recording alone and, through the export, on synthesised recordings
// whose fault inception is known in absolute time: the report header plus the fault start must
// give the inception whatever the pre-trigger length and whether the recorder counts its time
// stamps from the first sample or from the trigger.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comtrade/recording.h"
#include "comtrade/trigger_time.h"
#include "interface/result_records.h"
#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

using velkorn::comtrade::PreciseTime;
using velkorn::comtrade::TimeOfRelativeZero;

std::vector<int> Fields(const PreciseTime& t) {
    return {t.time.year,   t.time.month,  t.time.day,         t.time.hour,
            t.time.minute, t.time.second, t.time.millisecond, t.microsecond};
}

TEST(TimeZeroTest, FirstSampleTimeLessTheFirstStamp) {
    struct Case {
        const char* firstSample;
        float firstStampUs;
        std::vector<int> zero;  // year .. millisecond, microsecond
    };
    const Case cases[] = {
        // Ordinary file: the first stamp is 0, relative 0 is the first sample.
        {"15/03/2026,10:20:30.000000", 0.0f, {2026, 3, 15, 10, 20, 30, 0, 0}},
        {"15/03/2026,10:20:30.123456", 0.0f, {2026, 3, 15, 10, 20, 30, 123, 456}},
        // Trigger-relative stamps: 100 ms of pre-trigger, relative 0 is the trigger.
        {"15/03/2026,10:20:29.900000", -100000.0f, {2026, 3, 15, 10, 20, 30, 0, 0}},
        {"15/03/2026,23:59:59.950000", -100000.0f, {2026, 3, 16, 0, 0, 0, 50, 0}},
        // A first stamp after 0: relative 0 lies before the first sample.
        {"15/03/2026,10:20:30.000250", 1500.0f, {2026, 3, 15, 10, 20, 29, 998, 750}},
    };
    for (const Case& c : cases) {
        Recording a;
        a.RevisionYear = 1999;
        a.StartTimeText = c.firstSample;
        a.TriggerTime = {2000, 1, 1, 0, 0, 0, 0};
        a.SampleCount = 1;
        a.SampleTimes = std::make_unique<float[]>(1);
        a.SampleTimes[0] = c.firstStampUs;
        EXPECT_EQ(Fields(TimeOfRelativeZero(a)), c.zero) << c.firstSample << " " << c.firstStampUs;
    }
}

TEST(TimeZeroTest, UnusableFirstSampleTimeFallsBackToTheTrigger) {
    Recording a;
    a.RevisionYear = 1999;
    a.StartTimeText = "15/03/2026,10:20:30";  // no fraction
    a.TriggerTime = {2026, 3, 15, 10, 20, 30, 101};
    a.TriggerTimeWords[7] = 797;
    EXPECT_EQ(Fields(TimeOfRelativeZero(a)), (std::vector<int>{2026, 3, 15, 10, 20, 30, 101, 797}));
}

namespace vs = velkorn::sim;

// Microseconds since 1970 of a civil date and time, as the synthesiser counts them.
int64_t CivilUs(int64_t y, int m, int d, int hh, int mi, int ss, double ms) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return ((days * 24 + hh) * 60 + mi) * 60000000LL + ss * 1000000LL +
           static_cast<int64_t>(ms * 1000.0 + 0.5);
}

// The ASCII numbers of a report line after its first ':' (GBK trail bytes are never digits).
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> out;
    const char* p = line.c_str() + line.find(':') + 1;
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            char* end = nullptr;
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

struct Analysed {
    TempDir dir;
    vs::Recording rec;
    std::string report;
    FaultSummary summary{};
    BriefReportRecord brief{};

    void Run(const vs::SimSetup& setup) {
        rec = vs::Synthesise(setup);
        vs::WriteRecording(setup, dir.path(), "REC");
        ASSERT_EQ(
            AnalysisCOMTRADE_XML(dir.file("REC.CFG").c_str(), &summary, 0x10, 0, 0, 0, 0, &brief, nullptr),
            0);
        report = ReadFileBytes(dir.file("REC.rpt"));
    }
    std::string Line(const std::string& utf8Prefix, size_t from = 0) const {
        const size_t at = report.find(Gbk(utf8Prefix), from);
        if (at == std::string::npos) return std::string();
        return report.substr(at, report.find("\r\n", at) - at);
    }
    size_t Find(const std::string& utf8Prefix) const { return report.find(Gbk(utf8Prefix)); }
    // Absolute time of relative 0 ms as the header states it, microseconds since 1970.
    int64_t HeaderUs() const {
        const std::vector<double> n = Numbers(Line("相对时间0ms 对应的绝对时刻:"));
        if (n.size() != 7) return 0;
        return CivilUs(static_cast<int64_t>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]),
                       static_cast<int>(n[3]), static_cast<int>(n[4]), static_cast<int>(n[5]), n[6]);
    }
    static double Ms(const std::string& line) {
        const std::vector<double> n = Numbers(line);
        return n.empty() ? -1e9 : n.back();
    }
    static int64_t RecordUs(const RecordTime& t) {
        return CivilUs(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
    }
};

struct Timing {
    double prefaultMs;  // first sample to inception (= trigger)
    bool triggerRelative;
    double angleDeg;  // point on wave of the inception (local Va)
    int rateHz;
};

TEST(TimeZeroTest, HeaderPlusFaultStartIsTheInception) {
    const Timing cases[] = {
        {40.0, false, 0.0, 2000}, {100.0, false, 90.0, 4000}, {250.0, false, 30.0, 2000},
        {60.0, true, 45.0, 4000}, {100.0, true, 0.0, 2000},   {180.0, true, 120.0, 1000},
    };
    for (const Timing& c : cases) {
        SCOPED_TRACE(testing::Message() << "pre-trigger " << c.prefaultMs << " ms, "
                                        << (c.triggerRelative ? "trigger" : "first-sample") << " stamps, "
                                        << c.angleDeg << " deg, " << c.rateHz << " Hz");
        vs::SimSetup s;
        s.fault.type = vs::FaultType::AN;
        s.fault.distanceKm = 30.0;
        s.timing.prefaultMs = c.prefaultMs;
        s.timing.inceptionAngleDeg = c.angleDeg;
        s.recorder.segments = {vs::RateSegment{static_cast<double>(c.rateHz), 0}};
        s.recorder.triggerRelativeTimes = c.triggerRelative;
        Analysed x;
        x.Run(s);
        const int64_t inceptionUs =
            x.rec.local.startUs + static_cast<int64_t>(x.rec.truth.times.inception * 1e6 + 0.5);
        const double sampleUs = 1e6 / c.rateHz;

        const int64_t zeroUs = x.HeaderUs();
        const double startMs = Analysed::Ms(x.Line("    故障开始时间      : "));
        const double errorUs = static_cast<double>(zeroUs - inceptionUs) + startMs * 1000.0;
        // The detector marks the sample before the inception, or up to a tenth of a cycle late
        // when the fault current starts from its zero.
        EXPECT_GE(errorUs, -1.5 * sampleUs - 50.0);
        EXPECT_LE(errorUs, 2000.0 + sampleUs);
        // Relative 0 is the first sample, or the trigger for trigger-relative stamps.
        EXPECT_EQ(zeroUs, c.triggerRelative ? x.rec.local.triggerUs : x.rec.local.startUs);

        // The brief record holds the same time zero in whole milliseconds; the summary keeps the
        // trigger time.
        EXPECT_EQ(Analysed::RecordUs(x.brief.StartTime), zeroUs / 1000 * 1000);
        EXPECT_EQ(Analysed::RecordUs(x.summary.TriggerTime), x.rec.local.triggerUs / 1000 * 1000);
    }
}

TEST(TimeZeroTest, RepeatedFaultTimeIsTheSecondInception) {
    const Timing cases[] = {{100.0, false, 0.0, 4000}, {60.0, true, 0.0, 4000}, {220.0, false, 0.0, 4000}};
    for (const Timing& c : cases) {
        SCOPED_TRACE(testing::Message() << "pre-trigger " << c.prefaultMs << " ms, "
                                        << (c.triggerRelative ? "trigger" : "first-sample") << " stamps");
        vs::SimSetup s;
        s.fault.type = vs::FaultType::AN;
        s.fault.distanceKm = 20.0;
        s.fault.permanent = true;
        s.timing.reclose = true;
        s.timing.prefaultMs = c.prefaultMs;
        // The fault, then the dead time at a lower rate, then the reclosure onto the fault.
        const int first = static_cast<int>((c.prefaultMs + 100.0) * 4);
        s.recorder.segments = {vs::RateSegment{4000.0, first}, vs::RateSegment{1000.0, 250},
                               vs::RateSegment{4000.0, 0}};
        s.recorder.triggerRelativeTimes = c.triggerRelative;
        Analysed x;
        x.Run(s);
        ASSERT_GT(x.rec.truth.times.secondInception, 0.0);
        const int32_t repeated = x.summary.RepeatedFault;
        ASSERT_EQ(repeated, 1) << x.report;
        const int64_t secondUs =
            x.rec.local.startUs + static_cast<int64_t>(x.rec.truth.times.secondInception * 1e6 + 0.5);
        const int64_t reportedUs = Analysed::RecordUs(x.summary.RepeatedFaultTime);
        // Whole milliseconds, the detector's few samples at 4 kHz.
        EXPECT_GE(reportedUs - secondUs, -1500);
        EXPECT_LE(reportedUs - secondUs, 1500);
        // The same moment as the report's repeated-fault start line counts it from relative 0.
        const size_t seg = x.Find("第0003段");
        ASSERT_NE(seg, std::string::npos) << x.report;
        const double startMs = Analysed::Ms(x.Line("    故障开始时间      : ", seg));
        EXPECT_EQ(reportedUs, (x.HeaderUs() + static_cast<int64_t>(startMs * 1000.0 + 0.5)) / 1000 * 1000);
    }
}

}  // namespace
