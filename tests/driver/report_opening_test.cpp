/*
 * Each test builds a recording context by hand through Prepare, calls OpenReport, and checks the
 * status, the bytes of REC.rpt, the working arrays and the brief record. The third argument picks
 * the form: 0 writes the full header, 1 adds a short one after existing text. Where the text is
 * compared, the report handle is released first, so that buffered output is in the file before it
 * is read.
 */
#include "driver/report_opening.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/companion_paths.h"
#include "analysis/fault_analyzer.h"
#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

// A context as the readers leave it: two segments, companion paths in a temporary folder.
void Prepare(CFaultAnalyzer& a, const TempDir& dir, const std::string& station) {
    // The path must be set first, because the companion paths, REC.rpt among them, are derived
    // from it.
    a.paths.CfgPath = dir.file("REC.CFG");
    ASSERT_TRUE(velkorn::analysis::MakeCompanionPaths(a.paths));
    a.recording.StationName = station;
    a.recording.SegmentCount = 2;
    a.recording.Segments = std::make_unique<SampleSegment[]>(2);
    a.recording.Segments[0] = {1000, 1200, 0, 1199};
    // The ranges are inclusive and continue each other: 1200 to 3599 is 2400 samples.
    a.recording.Segments[1] = {2000, 2400, 1200, 3599};
}

TEST(ReportOpeningTest, NewReportHasTheThreeHeaderLinesAndTheWorkingArrays) {
    TempDir dir;
    CFaultAnalyzer a;
    const std::string station = Gbk("东郊变电站") + " A";
    Prepare(a, dir, station);
    // A non-zero fill, so that zeros found later prove the record was cleared by the call.
    std::memset(&a.results.Records.Brief, 0x5A, sizeof(BriefReportRecord));
    ASSERT_EQ(velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results), 0);
    // The arrays hold one segment at a time: the longer of 1200 and 2400 samples, not the 3600 of
    // both.
    EXPECT_EQ(a.work.BufferLength, 2400);
    for (const auto* group : {&a.work.SignalSamples, &a.work.SignalRms, &a.work.PhasorRe, &a.work.PhasorIm})
        for (const auto& arr : *group) EXPECT_EQ(arr.size(), 2400u);
    for (const auto& arr : a.work.ImpedanceMagnitude) EXPECT_EQ(arr.size(), 2400u);
    a.results.ReportFile.reset();

    // The widths are bytes: six GBK characters take 12, so the title line has 35 + 12 + 33 = 80
    // before its line end, one fewer than the rule.
    const std::string expected = std::string(35, ' ') + Gbk("故障分析简表") + std::string(33, ' ') + "\r\n" +
                                 std::string(81, '=') + "\r\n" + Gbk("电站名称: ") + station + "\r\n";
    EXPECT_EQ(ReadFileBytes(dir.file("REC.rpt")), expected);

    // The brief record is cleared and carries the station and the path.
    EXPECT_STREQ(a.results.Records.Brief.SubStation, station.c_str());
    EXPECT_STREQ(a.results.Records.Brief.FileName, a.paths.CfgPath.c_str());
    EXPECT_EQ(a.results.Records.Brief.Bay[0], 0);
    // From byte 352 to the end the record must be zero; the loop stops at the first byte that is
    // not.
    const auto* tail = reinterpret_cast<const unsigned char*>(&a.results.Records.Brief) + 352;
    for (size_t i = 0; i < VELKORN_BRIEF_RECORD_SIZE - 352; ++i) ASSERT_EQ(tail[i], 0) << i;
}

TEST(ReportOpeningTest, AppendedReportAddsTheShortHeaderAfterTheExistingText) {
    TempDir dir;
    dir.write("REC.rpt", "earlier report\r\n");
    CFaultAnalyzer a;
    Prepare(a, dir, "S");
    ASSERT_EQ(velkorn::driver::OpenReport(a.recording, a.paths, 1, a.work, a.results), 0);
    a.results.ReportFile.reset();
    // Appending repeats neither title nor station, and its rule is 80 dashes, not 81 equals signs.
    EXPECT_EQ(ReadFileBytes(dir.file("REC.rpt")),
              "earlier report\r\n" + Gbk("\r\n故障线路分析：\r\n") + std::string(80, '-') + "\r\n");
}

TEST(ReportOpeningTest, LongNamesAreCutInTheRecordButWholeInTheReport) {
    TempDir dir;
    CFaultAnalyzer a;
    const std::string station(40, 'S');
    Prepare(a, dir, station);
    ASSERT_EQ(velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results), 0);
    a.results.ReportFile.reset();
    // 40 characters are cut to 31, which leaves room for the terminator this conversion relies on.
    EXPECT_EQ(std::string(a.results.Records.Brief.SubStation), std::string(31, 'S'));
    EXPECT_NE(ReadFileBytes(dir.file("REC.rpt")).find(station + "\r\n"), std::string::npos);
}

TEST(ReportOpeningTest, FailuresGiveTheirStatus) {
    {
        TempDir dir;
        CFaultAnalyzer a;
        Prepare(a, dir, "S");
        // Counts of 0 and -5 leave no length for the arrays. The call must fail before it touches
        // the record or creates the file.
        a.recording.Segments[0].Count = 0;
        a.recording.Segments[1].Count = -5;
        std::memset(&a.results.Records.Brief, 0x5A, sizeof(BriefReportRecord));
        EXPECT_EQ(velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results), VELKORN_E_FORMAT);
        EXPECT_EQ(a.results.Records.Brief.SubStation[0], 0x5A);  // not cleared
        EXPECT_FALSE(FileExists(dir.file("REC.rpt")));
    }
    {
        // The report cannot be created: a folder stands where the file should be.
        TempDir dir;
        CFaultAnalyzer a;
        Prepare(a, dir, "S");
        ASSERT_TRUE(std::filesystem::create_directory(dir.file("REC.rpt")));
        EXPECT_EQ(velkorn::driver::OpenReport(a.recording, a.paths, 0, a.work, a.results), VELKORN_E_OPEN);
    }
}

}  // namespace
