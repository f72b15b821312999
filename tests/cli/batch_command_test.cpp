// velkorn batch end to end: a folder of good, damaged, unconfigured and data-less recordings
// gives one row each in path order whatever --jobs, the right exit code and summary; --out
// leaves the input untouched; the shared phase-selection trace file holds whole lines only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test but the one on command line mistakes lays out a tree of recordings in a temporary
// folder, runs velkorn batch over it, and checks rows, exit codes and files. MakeArchive builds
// the mixed tree for two of them; its folder and file names decide the row order the tests index
// by, so renaming or adding a recording there shifts the expected rows. Runs with different --jobs
// values must give identical rows, while trace lines are sorted before they are compared because
// their order depends on scheduling. Exit code 0 means everything was analysed, 1 that some
// recording was not, and 2 a mistake on the command line.
const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

// copy_file does not create missing folders, so the parent is made first; create_directories
// accepts one that exists already. Both calls throw on failure, which fails the test at the copy
// and not later at a puzzling row.
void Copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The mixed archive: rows in path order are BAD, TRUNC, NODATA, LINE_AN, SIMBC, REC1.
void MakeArchive(const std::string& in) {
    const std::string line = kSamples + "/line_an_fault/LINE_AN";
    for (const char* ext : {".CFG", ".dat", ".inf"}) Copy(line + ext, in + "/good/LINE_AN" + ext);
    fs::create_directories(in + "/good/sim");
    ASSERT_TRUE(Synthesise(in + "/good/sim", "SIMBC", "--fault=BC --fault.km=42"));
    // Any letter case of .CFG; through another name, since a file system that ignores letter case
    // may take a rename to the same name in other letters as no change.
    fs::rename(in + "/good/sim/SIMBC.CFG", in + "/good/sim/SIMBC.renamed");
    fs::rename(in + "/good/sim/SIMBC.renamed", in + "/good/sim/SIMBC.cfg");
    // REC1 gets its data but no .inf, .ext or .dmf, which gives the row with status 0 and nothing
    // analysed.
    Copy(kSamples + "/handmade/REC1.CFG", in + "/unconfigured/REC1.CFG");
    Copy(kSamples + "/handmade/REC1.dat", in + "/unconfigured/REC1.dat");
    // NODATA has its configuration files but no .dat, so it fails with status 1002.
    Copy(line + ".CFG", in + "/dataless/NODATA.CFG");
    Copy(line + ".inf", in + "/dataless/NODATA.inf");
    fs::create_directories(in + "/damaged");
    // Binary mode writes the \r\n as it stands; a text stream on Windows would expand the \n and
    // produce \r\r\n.
    std::ofstream(in + "/damaged/BAD.CFG", std::ios::binary) << "this is not a configuration file\r\n";
    Copy(line + ".CFG", in + "/damaged/TRUNC.CFG");
    Copy(line + ".inf", in + "/damaged/TRUNC.inf");
    const std::string dat = ReadFileBytes(line + ".dat");
    // Only the first third of the data is kept, rounded down, so 1000 bytes would leave 333 and
    // the samples run out before the number the configuration announces. The unnamed stream closes
    // at the end of the statement, so the file is complete before any run starts.
    std::ofstream(in + "/damaged/TRUNC.dat", std::ios::binary) << dat.substr(0, dat.size() / 3);
    // A file that is no recording must not produce a row: the tests expect six rows with this file
    // in the tree.
    std::ofstream(in + "/notes.txt") << "not a recording\n";
}

// Splits at \n only and leaves a \r at the end of a line, which the pattern for the trace lines
// relies on. A closing newline adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Lists folders as well as files. The iteration order of a directory is unspecified, so the paths
// are sorted to make two listings comparable.
std::vector<std::string> FilesUnder(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(BatchCommand, RowsSummaryAndExitCodeAlikeForOneAndEightJobs) {
    TempDir dir;
    const std::string in = dir.file("in");
    MakeArchive(in);
    const CliRun one =
        RunVelkorn("batch " + ShellQuote(in) + " --jobs 1 --csv " + ShellQuote(dir.file("one.csv")));
    // This run goes over the same tree as the first and finds the first run's reports lying beside
    // the recordings; the rows must come out the same all the same. The CSV files are written
    // outside the input folder.
    const CliRun eight =
        RunVelkorn("batch " + ShellQuote(in) + " --jobs 8 --csv " + ShellQuote(dir.file("eight.csv")));
    EXPECT_EQ(one.exitCode, 1) << one.err;
    EXPECT_EQ(eight.exitCode, 1) << eight.err;
    const std::string rows = ReadFileBytes(dir.file("one.csv"));
    // Comparing bytes covers the row order too: eight parallel jobs finish in any order, but the
    // rows must still follow the paths.
    EXPECT_EQ(rows, ReadFileBytes(dir.file("eight.csv")));

    const std::vector<std::string> lines = Lines(rows);
    // A header and six rows. In path order damaged comes before dataless, as m sorts before t, and
    // then good and unconfigured follow; inside good, LINE_AN precedes the folder sim.
    ASSERT_EQ(lines.size(), 7u) << rows;
    // The header is compared whole because the row beginnings below depend on the order of its
    // first columns.
    EXPECT_EQ(
        lines[0],
        "cfgPath,status,statusText,analysed,problem,UnitName,FaultTypeCode,faultType,Distance,method,Range,"
        "RET,"
        "Duration,TripPhases,CHZ,CHZTime,RecloseDelay,RepeatedFault,RepeatedFaultTypeCode,RepeatedDistance,"
        "locationEstimates,found,faultStartMs,faultEndMs,durationMs,currentInterruptedMs,trippedPhases,"
        "trippedPhasesFrom,breakerPhases");
    // LINE_AN is a fixed sample, so its distance of 37.465 is compared exactly, while the
    // synthesised SIMBC is compared only up to its fault type. In both rows the two commas after
    // the analysed flag 1 enclose an empty problem column.
    const struct {
        const char* path;
        const char* start;  // what the row starts with after the path
    } expected[] = {
        {"/damaged/BAD.CFG", ",1002,a file ends early or a required line is unusable,0,status 1002: "},
        {"/damaged/TRUNC.CFG", ",1002,a file ends early or a required line is unusable,0,status 1002: "},
        {"/dataless/NODATA.CFG", ",1002,a file ends early or a required line is unusable,0,status 1002: "},
        {"/good/LINE_AN.CFG", ",0,analysis done,1,,L1,1,A-N,37.465,A,InSide,"},
        {"/good/sim/SIMBC.cfg", ",0,analysis done,1,,L1,16,B-C,"},
        // The problem names the three configurations with a comma, so the field is quoted.
        {"/unconfigured/REC1.CFG",
         ",0,nothing analysed: no readable recorder configuration,0,\"no recorder configuration beside "},
    };
    for (size_t i = 0; i < 6; ++i) {
        // The input folder is part of the expected text, so the path must appear just as it was
        // built from the argument. Row i stands at line i + 1, after the header.
        const std::string prefix = in + expected[i].path + expected[i].start;
        EXPECT_EQ(lines[i + 1].substr(0, prefix.size()), prefix) << lines[i + 1];
    }
    // The summary goes to stdout when the rows go to a file.
    EXPECT_EQ(one.out,
              "recordings read: 6 (analysed 2, not analysed 4)\n"
              "faults by type: A-N 1, B-C 1\n"
              "failures: 3 x status 1002 (a file ends early or a required line is unusable); "
              "1 x no readable recorder configuration\n");
    // The summary must not depend on the number of jobs. Its counts add up: 2 analysed and 4 not
    // analysed make 6, and the failures of 3 and 1 make those 4.
    EXPECT_EQ(one.out, eight.out);
}

TEST(BatchCommand, AllGoodExitsZeroAndJsonLinesAreTheAnalyseObjects) {
    TempDir dir;
    for (const char* ext : {".CFG", ".dat", ".inf"})
        Copy(kSamples + "/line_an_fault/LINE_AN" + ext, dir.file("in/a/LINE_AN") + ext);
    for (const char* ext : {".CFG", ".dat", ".ext"})
        Copy(kSamples + "/reclose_permanent_ext/RECLOSE" + ext, dir.file("in/b/RECLOSE") + ext);
    // The dash sends the rows to stdout. With --quiet nothing else may appear there or on stderr,
    // which is why the lines can be counted and parsed directly.
    const CliRun run = RunVelkorn("batch " + ShellQuote(dir.file("in")) + " --jsonl - --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    JsonValue a, b;
    std::string error;
    ASSERT_TRUE(ParseJson(lines[0], a, error)) << error;
    ASSERT_TRUE(ParseJson(lines[1], b, error)) << error;
    // The folder names a and b fix which recording comes first, so the two lines can be told apart
    // by position.
    EXPECT_EQ(a["cfgPath"].text, dir.file("in/a/LINE_AN.CFG"));
    EXPECT_EQ(a["FaultSummary"]["FaultTypeCode"].Integer(), 1);
    EXPECT_EQ(b["FaultSummary"]["RepeatedFault"].Integer(), 1);
    EXPECT_EQ(b["BriefReportRecord"]["CHZ"].Integer(), 1);
}

TEST(BatchCommand, OutMirrorsTheInputTreeAndLeavesTheInputUntouched) {
    TempDir dir;
    const std::string in = dir.file("in");
    const std::string out = dir.file("out");
    MakeArchive(in);
    // Taken after the archive is built and before the run, so a report written beside an input
    // would show up as an extra path. The listing holds names, not contents.
    const std::vector<std::string> before = FilesUnder(in);
    const CliRun run = RunVelkorn("batch " + ShellQuote(in) + " --out " + ShellQuote(out) + " --jsonl " +
                                  ShellQuote(dir.file("rows.jsonl")) + " --jobs 4");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(FilesUnder(in), before);
    for (const char* report :
         {"good/LINE_AN.rpt", "good/LINE_AN.txt", "good/LINE_AN.xml", "good/sim/SIMBC.rpt"})
        EXPECT_TRUE(FileExists(out + "/" + report)) << report;
    // The staged inputs read as the originals (links on POSIX, copies on Windows).
    for (const char* input : {"good/LINE_AN.CFG", "good/LINE_AN.dat", "good/LINE_AN.inf"})
        EXPECT_EQ(ReadFileBytes(out + "/" + input), ReadFileBytes(in + "/" + input)) << input;
    const std::vector<std::string> lines = Lines(ReadFileBytes(dir.file("rows.jsonl")));
    ASSERT_EQ(lines.size(), 6u);
    JsonValue good;
    std::string error;
    // JSON lines have no header, so LINE_AN, the fourth recording in path order, is at index 3; in
    // the CSV it stands at index 4.
    ASSERT_TRUE(ParseJson(lines[3], good, error)) << error;
    EXPECT_EQ(good["cfgPath"].text, in + "/good/LINE_AN.CFG");
    // The row keeps the original path in cfgPath, while analysedPath and the report paths point
    // into the output tree, where the analysis took place.
    EXPECT_EQ(good["analysedPath"].text, out + "/good/LINE_AN.CFG");
    EXPECT_EQ(good["files"][0]["path"].text, out + "/good/LINE_AN.rpt");
}

TEST(BatchCommand, ConcurrentAnalysesAppendWholeTraceLines) {
    TempDir dir;
    // Many recordings with faults, so that the parallel analyses append to the trace together.
    for (int k = 0; k < 24; ++k) {
        // The folders are named 100 to 123. With the same number of digits throughout, path order
        // is also numeric order; plain 2 and 10 would sort the other way round.
        const std::string folder = dir.file("in/" + std::to_string(100 + k));
        if (k % 2 == 0) {
            for (const char* ext : {".CFG", ".dat", ".inf"})
                Copy(kSamples + "/line_an_fault/LINE_AN" + ext, folder + "/LINE_AN" + ext);
        } else {
            for (const char* ext : {".CFG", ".dat", ".ext"})
                Copy(kSamples + "/reclose_permanent_ext/RECLOSE" + ext, folder + "/RECLOSE" + ext);
        }
    }
    fs::create_directories(dir.file("tmp1"));
    fs::create_directories(dir.file("tmp8"));
    // The trace file is written to the temporary folder, so each run gets a folder of its own.
    // Sharing one would mix the lines of both runs and leave nothing to compare.
    const CliRun one = RunVelkorn("batch " + ShellQuote(dir.file("in")) + " --jobs 1 --quiet",
                                  TemporaryFolderIs(dir.file("tmp1")));
    const CliRun eight = RunVelkorn("batch " + ShellQuote(dir.file("in")) + " --jobs 8 --quiet",
                                    TemporaryFolderIs(dir.file("tmp8")));
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(eight.exitCode, 0) << eight.err;
    EXPECT_EQ(one.out, eight.out);

    // The pattern covers the line from the path to the closing \r, which is still there because
    // Lines splits at \n. regex_match must consume the entire line, so one without its \r fails.
    const std::regex whole(R"(^.+\.CFG: IA-B=[ 0-9.\-]+, IB-C=[ 0-9.\-]+, IC-A=[ 0-9.\-]+, TYPE=.+\r$)");
    std::vector<std::vector<std::string>> traces;
    for (const std::string& tmp : {dir.file("tmp1"), dir.file("tmp8")}) {
        const std::string text = ReadFileBytes(PhaseTraceFileIn(tmp));
        ASSERT_FALSE(text.empty());
        // Checked on the raw text because Lines returns a last line whether or not a newline
        // closes it.
        ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
        std::vector<std::string> lines = Lines(text);
        for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, whole)) << line;
        // Parallel jobs append in whatever order they finish, so only the sorted lines can be
        // compared.
        std::sort(lines.begin(), lines.end());
        traces.push_back(lines);
    }
    // The same selections, whatever the interleaving: every line came through whole.
    EXPECT_GE(traces[0].size(), 24u);
    // Equality alone would also hold if both runs had lost the same lines; the minimum checked
    // before it asks for as many lines as there are recordings.
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(BatchCommand, CommandLineMistakesExitTwoWithAHint) {
    TempDir dir;
    // Where a folder is passed it exists, apart from the case that tests a missing one, so the
    // message can only come from the mistake named in that case.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"batch", "give at least one folder of recordings"},
        {"batch " + dir.path() + " --jobs 0",
         "--jobs needs a number of analyses at a time (1 to 1024), not '0'"},
        {"batch " + dir.path() + " --csv a --jsonl b", "give --csv or --jsonl, not both"},
        {"batch " + dir.file("missing"), "no such folder: " + dir.file("missing")},
        {"batch " + dir.path() + " --colour", "unknown option '--colour'"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunVelkorn(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    }
}

// Combined files are recordings too; a data file type the library does not read is answered with
// the line that names it.
TEST(BatchCommand, FindsCombinedFilesAndQuotesAnUnknownFileTypeLine) {
    TempDir dir;
    fs::create_directories(dir.file("in/cff"));
    ASSERT_TRUE(
        Synthesise(dir.file("in/cff"), "SIMCFF", "--fault=BC --fault.km=42 --format=float32 --cff=yes"));
    // Gives the combined file an upper-case extension by way of a third name, for the same reason
    // as in MakeArchive.
    fs::rename(dir.file("in/cff/SIMCFF.cff"), dir.file("in/cff/SIMCFF.renamed"));
    fs::rename(dir.file("in/cff/SIMCFF.renamed"), dir.file("in/cff/SIMCFF.CFF"));
    const std::string line = kSamples + "/line_an_fault/LINE_AN";
    std::string cfg = ReadFileBytes(line + ".CFG");
    // Puts the unsupported type in place of the six letters of BINARY. If the sample did not
    // contain that word, find would give npos and replace would throw out_of_range, so the test
    // cannot go on with an unchanged file.
    cfg.replace(cfg.find("BINARY"), 6, "FLOAT64");
    fs::create_directories(dir.file("in/odd"));
    std::ofstream(dir.file("in/odd/ODD.CFG"), std::ios::binary) << cfg;
    Copy(line + ".dat", dir.file("in/odd/ODD.dat"));
    const CliRun run = RunVelkorn("batch " + ShellQuote(dir.file("in")) + " --jsonl - --quiet");
    // One failing recording is enough for exit code 1, although the combined file is analysed.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    JsonValue a, b;
    std::string error;
    ASSERT_TRUE(ParseJson(lines[0], a, error)) << error;
    ASSERT_TRUE(ParseJson(lines[1], b, error)) << error;
    EXPECT_EQ(a["cfgPath"].text, dir.file("in/cff/SIMCFF.CFF"));
    EXPECT_EQ(a["FaultSummary"]["FaultTypeCode"].Integer(), 16);
    // An unknown data file type has its own status, -1, distinct from the 1002 of a file that ends
    // early.
    EXPECT_EQ(b["status"].Integer(), -1);
    const std::string problem = b["problem"].text;
    EXPECT_NE(problem.find("line 28 of ODD.CFG reads \"FLOAT64\""), std::string::npos) << problem;
}
