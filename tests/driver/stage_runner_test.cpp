// The one stage runner in its two variants: a single-ended export's and an end of the
// double-ended entry's. The same stages on the same recording give the same summary; what
// differs is what happens around them (the brief report, the copy-out, a recording that nothing
// describes).
#include "driver/stage_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/fault_types.h"
#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

std::unique_ptr<CFaultAnalyzer> ContextFor(const std::string& cfg) {
    auto a = std::make_unique<CFaultAnalyzer>();
    a->paths.CfgPath = cfg;
    return a;
}

AnalysisOptions OptionsFor(const std::string& cfg) {
    AnalysisOptions o;
    o.cfgPath = cfg.c_str();
    return o;
}

TEST(StageRunner, BothVariantsRunTheSameStagesOnADescribedRecording) {
    vs::SimSetup setup;
    setup.fault.type = vs::FaultType::BC;
    setup.fault.distanceKm = 40.0;
    TempDir dir;
    const vs::RecordingTruth truth = vs::WriteRecording(setup, dir.path(), "REC");
    const std::string cfg = dir.file("REC.CFG");

    // An end of the double-ended entry: a report, the summary kept in the context, no brief report.
    const auto end = ContextFor(cfg);
    ASSERT_EQ(RunStages(*end, OptionsFor(cfg), nullptr, DoubleEndedEndVariant()), 0);
    // Read out of the packed record before comparing.
    const int32_t code = (*end).results.Records.Summary.FaultTypeCode;
    const double distance = (*end).results.Records.Summary.Distance;
    EXPECT_EQ(code, kFaultCodeBC);
    EXPECT_EQ(code, truth.summaryCode);
    EXPECT_NEAR(distance, 40.0, 2.0);
    EXPECT_EQ(end->results.ReportFile, nullptr) << "report closed";
    EXPECT_TRUE(FileExists(dir.file("REC.rpt")));
    EXPECT_FALSE(FileExists(dir.file("REC.txt")));
    EXPECT_FALSE(FileExists(dir.file("REC.xml")));

    // A single-ended export: the same summary copied out, and the brief report written.
    const auto single = ContextFor(cfg);
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    ASSERT_EQ(RunStages(*single, OptionsFor(cfg), summary.data(), PipelineVariant{}), 0);
    EXPECT_EQ(std::memcmp(summary.data(), &(*end).results.Records.Summary, summary.size()), 0);
    EXPECT_TRUE(FileExists(dir.file("REC.txt")));
    EXPECT_TRUE(FileExists(dir.file("REC.xml")));
}

TEST(StageRunner, ARecordingThatNothingDescribesFailsOnlyAnEndOfTheDoubleEndedEntry) {
    TempDir dir;
    dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.CFG", "REC1.CFG");
    dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.dat", "REC1.dat");
    const std::string cfg = dir.file("REC1.CFG");

    const auto end = ContextFor(cfg);
    // Neither .inf nor .ext beside it: the .ext reader cannot open its file.
    EXPECT_EQ(RunStages(*end, OptionsFor(cfg), nullptr, DoubleEndedEndVariant()), VELKORN_E_OPEN);
    EXPECT_FALSE(FileExists(dir.file("REC1.rpt"))) << "no report before the configuration";

    const auto single = ContextFor(cfg);
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary;
    summary.fill(0xCD);
    EXPECT_EQ(RunStages(*single, OptionsFor(cfg), summary.data(), PipelineVariant{}), 0);
    EXPECT_EQ(summary, decltype(summary){}) << "summary cleared";
    EXPECT_FALSE(FileExists(dir.file("REC1.txt")));
}

}  // namespace
