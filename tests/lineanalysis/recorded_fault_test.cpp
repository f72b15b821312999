// Through the exports, on the files a recorder would leave: the synthesised .CFG, .dat and .inf
// of a known fault are read, analysed and reported, and the summary crosses the boundary.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interface/result_records.h"
#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

TEST(RecordedFaultTest, LineFaultOnOneOfTwoLinesComesBackThroughTheExport) {
    TempDir dir;
    velkorn::sim::SimSetup s;
    s.system.feeders.resize(1);
    s.system.feeders[0].line.name = "L2";
    s.fault.type = velkorn::sim::FaultType::BCN;
    s.fault.place = velkorn::sim::FaultPlace::Feeder;
    s.fault.distanceKm = 12.0;
    const velkorn::sim::RecordingTruth truth = velkorn::sim::WriteRecording(s, dir.path(), "REC001");

    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    // The export returns 0 although the fault lies on the feeder. AnalyseAllUnits gives 1 for a
    // feeder fault, so this 0 is not the index of the faulted unit.
    ASSERT_EQ(AnalysisCOMTRADE(dir.file("REC001.CFG").c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr), 0);
    FaultSummary sum;
    // The export fills plain bytes, and copying them into the struct avoids reading it through a
    // cast pointer of unknown alignment.
    std::memcpy(&sum, summary.data(), sizeof sum);
    EXPECT_STREQ(sum.UnitName, "L2");
    // gtest takes its arguments by reference, so the numeric fields are first copied to aligned
    // locals.
    const int32_t code = sum.FaultTypeCode;
    const double distance = sum.Distance;
    EXPECT_EQ(code, truth.summaryCode);
    EXPECT_NEAR(distance, truth.distanceKm, 2.0);
    const unsigned year = sum.TriggerTime.year, month = sum.TriggerTime.month, day = sum.TriggerTime.day;
    EXPECT_EQ(year, 2026u);
    EXPECT_EQ(month, 3u);
    EXPECT_EQ(day, 15u);

    const std::string report = ReadFileBytes(dir.file("REC001.rpt"));
    EXPECT_NE(report.find(Gbk(
                  "故障线路: L2\r\n相对时间0ms 对应的绝对时刻:2026年03月15日10时20分30秒  0.000毫秒\r\n")),
              std::string::npos)
        << report;
    // The caption is searched as GBK bytes, so start.size() is its length in the report and strtod
    // begins right behind it.
    const std::string start = Gbk("    故障开始时间      : ");
    const size_t at = report.find(start);
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_NEAR(std::strtod(report.c_str() + at + start.size(), nullptr), truth.times.inception * 1000.0,
                1.0);
    // The search begins at the start-time line, and the leading " ms\r\n" makes the phase line
    // follow directly on a line that ends in a time.
    EXPECT_NE(report.find(Gbk(" ms\r\n    故障相别          : ＢＣＮ\r\n"), at), std::string::npos);
    EXPECT_NE(report.find(Gbk("\r\n开关量变位清单: ")), std::string::npos);
    // BCN is 7 as a phase mask (B 4, C 2, N 1), a different coding from the one-bit type code in
    // the summary.
    EXPECT_EQ(truth.phaseCode, 7);
}

// A railway feeder (two phase currents, described by the extended configuration file) with a
// fault between its two phases is found and handed to the two-phase analysis.
TEST(RecordedFaultTest, RailwayFeederFaultGoesToTheTwoPhaseAnalysis) {
    TempDir dir;
    velkorn::sim::SimSetup s;
    s.system.feeders.resize(1);
    s.system.feeders[0].line.name = "L2";
    s.system.feeders[0].extKind = 0;
    // With phase C absent, A and B are the two phases left, and the AB fault lies between them.
    s.system.feeders[0].missing = velkorn::sim::MissingPhase::C;
    s.recorder.infVersion = 0;
    s.recorder.writeExt = true;
    s.fault.type = velkorn::sim::FaultType::AB;
    s.fault.place = velkorn::sim::FaultPlace::Feeder;
    s.fault.distanceKm = 10.0;
    velkorn::sim::WriteRecording(s, dir.path(), "RW");
    // The summary pointer is null here, so the result is judged by the report alone.
    ASSERT_EQ(AnalysisCOMTRADE(dir.file("RW.CFG").c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr), 0);
    const std::string report = ReadFileBytes(dir.file("RW.rpt"));
    EXPECT_NE(report.find(Gbk("故障线路: L2\r\n")), std::string::npos) << report;
    EXPECT_NE(report.find(Gbk("    故障相别          : ＡＢ\r\n")), std::string::npos);
    EXPECT_NE(report.find(Gbk("\r\n开关量变位清单: ")), std::string::npos);
}

}  // namespace
