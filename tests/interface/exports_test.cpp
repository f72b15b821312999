/*
 * Drives the library's entry points on small recordings and checks what a host program is left
 * with: the returned status, the bytes of its buffers, the progress stages and the report files.
 * Buffers under test first get a non-zero pattern, so cleared bytes can be told from untouched
 * ones. Failures come from missing or misnamed files in a temporary directory, while Recording
 * supplies a configuration and data pair that reads without error. The option and default tests
 * look beneath the exports, at the analyzer context itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/fault_analyzer.h"
#include "signal/phasor_filter.h"
#include "support/progress_log.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// A valid recording without any recorder configuration beside it.
struct Recording {
    // The constructor fills this directory, and cfg points into it, so the path is only useful
    // while the Recording lives.
    TempDir dir;
    std::string cfg;
    Recording() {
        dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.CFG", "REC1.CFG");
        dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.dat", "REC1.dat");
        cfg = dir.file("REC1.CFG");
    }
};

// Compares raw bytes, so padding inside a structure counts as well; a size of zero gives true.
bool AllBytesAre(const void* p, size_t n, unsigned char value) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != value) return false;
    return true;
}

TEST(ExportsTest, FlagsWordChoosesTheLocationMethods) {
    struct Case {
        int32_t flags;
        int32_t bit1, bit10;
        uint16_t stored;
    };
    // With neither 0x1 nor 0x10 in the word, as in 0 and 0x20, the second method is on by default;
    // 0x1 alone turns it off. Only the low 16 bits are stored: 0x30011 becomes 0x11.
    const Case cases[] = {{0, 0, 1, 0},     {0x10, 0, 0x10, 0x10}, {0x11, 1, 0x10, 0x11},
                          {0x1, 1, 0, 0x1}, {0x20, 0, 1, 0x20},    {0x30011, 1, 0x10, 0x11}};
    for (const Case& c : cases) {
        CFaultAnalyzer a;
        AnalysisOptions o;
        o.flags = c.flags;
        velkorn::analysis::StoreOptions(o, a.options, a.paths);
        EXPECT_EQ(a.options.FlagBit1, c.bit1) << std::hex << c.flags;
        // Only zero or non-zero is compared, because the table writes a set bit as 0x10 and the
        // default as 1.
        EXPECT_EQ(a.options.FlagBit10 != 0, c.bit10 != 0) << std::hex << c.flags;
        EXPECT_EQ(a.options.Flags, c.stored) << std::hex << c.flags;
    }
}

TEST(ExportsTest, ContextStartsWithItsDefaults) {
    CFaultAnalyzer a;
    EXPECT_EQ(a.findings.FaultedUnit, -1);
    EXPECT_FLOAT_EQ(a.findings.FaultDistance, -100.0f);
    EXPECT_FLOAT_EQ(a.findings.SingleEndDistance, -1000.0f);
    EXPECT_EQ(a.findings.FaultSegment, -1);
    EXPECT_FLOAT_EQ(a.recording.TimeMultiplier, 1.0f);
    // The comparison is exact: pi in double precision differs from 3.1415927f and would fail here.
    EXPECT_EQ(velkorn::signal::kPi, 3.1415927f);
    EXPECT_EQ(a.recording.Separator, ',');
    EXPECT_EQ(a.config.UnitsPrescaled, 1);
    EXPECT_EQ(a.options.Flags, 0x10);
    EXPECT_EQ(a.options.FlagBit10, 1);
    EXPECT_EQ(a.options.FlagBit1, 0);
    EXPECT_EQ(a.config.Units[49].currentPresence, 0x1111);
    EXPECT_EQ(a.config.Units[0].capacitanceOff, 1);
    EXPECT_EQ(a.config.VoltageGroups[31].primary, 1.0);
    EXPECT_EQ(a.config.VoltageGroups[0].secondary, 1.0);
    EXPECT_TRUE(AllBytesAre(&a.results.Records, sizeof a.results.Records, 0));
    // The brief record must begin right where the summary ends, with no padding between them, so
    // the byte distance equals the summary's size.
    EXPECT_EQ(reinterpret_cast<const char*>(&a.results.Records.Brief) -
                  reinterpret_cast<const char*>(&a.results.Records.Summary),
              VELKORN_FAULT_SUMMARY_SIZE);
    EXPECT_EQ(a.results.ReportFile, nullptr);
    EXPECT_EQ(a.recording.Channels, nullptr);
}

TEST(ExportsTest, SampleOverrideEntryLayout) {
    // Hosts pass these entries by pointer across the library boundary, so size and offsets are
    // part of the binary interface. The marker has at most 72 - 4 = 68 bytes, and 156 - 72 = 84
    // bytes remain from the samples on.
    EXPECT_EQ(sizeof(VelkornSampleOverride), 156u);
    EXPECT_EQ(offsetof(VelkornSampleOverride, marker), 4u);
    EXPECT_EQ(offsetof(VelkornSampleOverride, samples), 72u);
}

// Which exports clear the caller's buffers at entry, seen on a failing call (no .CFG file).
TEST(ExportsTest, FailingCallsClearOnlyWhatTheirExportClears) {
    TempDir dir;
    const std::string missing = dir.file("NONE.CFG");
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary;
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief;

    // The pattern is renewed before each call; otherwise zeros left by one export would be
    // credited to the next.
    summary.fill(0xAB);
    EXPECT_EQ(Velkorn_UseIOFlag(missing.c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr, 0),
              VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0));

    summary.fill(0xAB);
    EXPECT_EQ(AnalysisCOMTRADE(missing.c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr), VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0));

    // The two exports with a progress target leave the summary as the caller filled it when the
    // configuration cannot be opened.
    summary.fill(0xAB);
    EXPECT_EQ(Velkorn_UseIOFlag_MSG(missing.c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr, 0, nullptr),
              VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0xAB));

    summary.fill(0xAB);
    EXPECT_EQ(Velkorn_UseIOFlag_MSG_RWRPT(missing.c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr, 0,
                                          nullptr, 0),
              VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0xAB));

    summary.fill(0xAB);
    // A second pattern keeps the buffers apart: this export clears the brief record at entry but
    // not the summary.
    brief.fill(0xCD);
    EXPECT_EQ(AnalysisCOMTRADE_XML(missing.c_str(), summary.data(), 0x10, 0, 0, 0, 0, brief.data(), nullptr),
              VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0xAB));
    EXPECT_TRUE(AllBytesAre(brief.data(), brief.size(), 0));
}

TEST(ExportsTest, NoRecorderConfigurationReturnsZeroWithAnAllZeroSummaryAndNoReports) {
    Recording rec;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary;
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief;
    summary.fill(0xAB);
    brief.fill(0xCD);
    EXPECT_EQ(AnalysisCOMTRADE_XML(rec.cfg.c_str(), summary.data(), 0, 0, 0, 0, 0, brief.data(), nullptr), 0);
    // The failing call in the test above left this export's summary at 0xAB, so zeros here were
    // written by the completed run, not by a clearing at entry.
    EXPECT_TRUE(AllBytesAre(summary.data(), summary.size(), 0));
    EXPECT_TRUE(AllBytesAre(brief.data(), brief.size(), 0));
    for (const char* ext : {"rpt", "txt", "xml"})
        EXPECT_FALSE(FileExists(rec.dir.file(std::string("REC1.") + ext)));

    // A null summary is allowed: the pipeline runs and copies nothing.
    EXPECT_EQ(Velkorn_UseIOFlag(rec.cfg.c_str(), nullptr, 0x10, 0, 0, 0, 0, nullptr, 0), 0);
}

TEST(ExportsTest, ProgressSequencesOnSuccessAndFailurePaths) {
    {
        // Missing data file: 1, 2 and (only with the report-mode export) 100; status 1002.
        Recording rec;
        // The configuration stays readable, so the run gets past its first stage and stops at the
        // data.
        std::remove(rec.dir.file("REC1.dat").c_str());
        ProgressLog msg, rwrpt;
        EXPECT_EQ(Velkorn_UseIOFlag_MSG(rec.cfg.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, 0, msg.target()),
                  VELKORN_E_SHORT);
        EXPECT_EQ(Velkorn_UseIOFlag_MSG_RWRPT(rec.cfg.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, 0,
                                              rwrpt.target(), 0),
                  VELKORN_E_SHORT);
        EXPECT_EQ(msg.stages(), (std::vector<uintptr_t>{1, 2}));
        EXPECT_EQ(rwrpt.stages(), (std::vector<uintptr_t>{1, 2, 100}));
        // Pipeline stages carry their number in both message parameters, so the two must agree.
        for (const auto& m : rwrpt.messages) EXPECT_EQ(static_cast<intptr_t>(m.first), m.second);
    }
    {
        // No recorder configuration: 1, 2, 3, and 100 only from the report-mode export.
        Recording rec;
        ProgressLog msg, rwrpt;
        EXPECT_EQ(Velkorn_UseIOFlag_MSG(rec.cfg.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, 0, msg.target()),
                  0);
        EXPECT_EQ(Velkorn_UseIOFlag_MSG_RWRPT(rec.cfg.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, 0,
                                              rwrpt.target(), 0),
                  0);
        EXPECT_EQ(msg.stages(), (std::vector<uintptr_t>{1, 2, 3}));
        EXPECT_EQ(rwrpt.stages(), (std::vector<uintptr_t>{1, 2, 3, 100}));
    }
    {
        // A path that is not a .CFG forms no companion names: the data stage fails.
        TempDir dir;
        // The content is a valid configuration and REC1.dat lies beside it; only the extension
        // keeps the data file from being found, which gives the same status as a missing one.
        dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.CFG", "REC1.cfx");
        dir.copyIn(std::string(VELKORN_TEST_DATA) + "/minimal/REC1.dat", "REC1.dat");
        EXPECT_EQ(AnalysisCOMTRADE(dir.file("REC1.cfx").c_str(), nullptr, 0, 0, 0, 0, 0, nullptr),
                  VELKORN_E_SHORT);
    }
}

TEST(ExportsTest, DoubleEndedEntryClearsTheResultAndReportsTheFailingStage) {
    TempDir dir;
    Recording remote;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> result;
    result.fill(0xAB);
    // The first recording is the missing one, so its open error is what the caller gets, with the
    // result already cleared.
    EXPECT_EQ(DoubleSideAna(dir.file("NONE.CFG").c_str(), remote.cfg.c_str(), result.data()), VELKORN_E_OPEN);
    EXPECT_TRUE(AllBytesAre(result.data(), result.size(), 0));
    result.fill(0xAB);
    // Now the second recording is missing. Any non-zero status passes; the particular code is not
    // fixed here.
    EXPECT_EQ(DoubleSideAnaByRuvo(remote.cfg.c_str(), dir.file("NONE.CFG").c_str(), result.data()) != 0,
              true);
    EXPECT_TRUE(AllBytesAre(result.data(), result.size(), 0));
}

}  // namespace
