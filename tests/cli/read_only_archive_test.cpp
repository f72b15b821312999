// Every command that writes, on a read-only archive: with --out the library's files appear under
// the folder given and the archive is only read; without it analyse and locate write beside the
// recordings, while plot and html write nothing there and leave no temporary folder behind.
// Where the archive's folder cannot be made read-only (a root account writes anyway), the
// listing of the folder before and after shows the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kPair = std::string(VELKORN_SOURCE_DIR) + "/samples/double_end_bc";

void CopyPair(const std::string& folder) {
    fs::create_directories(folder);
    for (const char* end : {"STATION_A", "STATION_B"})
        for (const char* ext : {".CFG", ".dat", ".inf"})
            fs::copy_file(kPair + "/" + end + ext, folder + "/" + end + ext,
                          fs::copy_options::overwrite_existing);
}

// Every file under a folder, by its path below it, with its bytes.
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().lexically_relative(folder).generic_string()] = ReadFileBytes(e.path().string());
    return files;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.first);
    return names;
}

// The files of after that before does not hold.
std::vector<std::string> Added(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
    std::vector<std::string> added;
    for (const auto& f : after)
        if (!before.count(f.first)) added.push_back(f.first);
    return added;
}

// Takes the write permission from a folder for the lifetime of this object (given back after,
// so that the test's folder can be removed).
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        // A platform that keeps no such permission on folders gives an error: the listing tells.
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        const std::string probe = folder_ + "/probe";
        enforced_ = !std::ofstream(probe).is_open();
        fs::remove(probe, ec);
    }
    ~ReadOnlyFolder() {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // False where writes pass anyway (root; a file system without permissions).
    bool enforced() const { return enforced_; }

  private:
    std::string folder_;
    bool enforced_ = false;
};

struct Case {
    const char* name;
    // Arguments; {A} and {B} are the two recordings, {out} the --out folder, {pic} the picture.
    const char* args;
    bool withOut;
    // Files expected under --out, or beside the recordings (in a writable copy) without it.
    std::vector<std::string> written;
};

std::string Expanded(std::string args, const std::string& folder, const std::string& out,
                     const std::string& pic) {
    const std::pair<std::string, std::string> words[] = {{"{A}", ShellQuote(folder + "/STATION_A.CFG")},
                                                         {"{B}", ShellQuote(folder + "/STATION_B.CFG")},
                                                         {"{out}", ShellQuote(out)},
                                                         {"{pic}", ShellQuote(pic)}};
    for (const auto& w : words)
        for (size_t at; (at = args.find(w.first)) != std::string::npos;)
            args.replace(at, w.first.size(), w.second);
    return args;
}

const std::vector<std::string> kStagedA = {"STATION_A.CFG", "STATION_A.dat", "STATION_A.inf"};
const std::vector<std::string> kReportsA = {"STATION_A.rpt", "STATION_A.txt", "STATION_A.xml"};

std::vector<std::string> Sorted(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end());
    return all;
}

class WritingCommand : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(WritingCommand, WritesWhereItSaysAndNothingBesideAReadOnlyRecording) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string archive = dir.file("archive");
    const std::string out = dir.file("out");
    const std::string tmp = dir.file("tmp");
    CopyPair(archive);
    fs::create_directories(tmp);
    const bool besideAllowed =
        !c.withOut && std::string(c.args).rfind("plot", 0) != 0 && std::string(c.args).rfind("html", 0) != 0;
    // analyse and locate without --out write beside the recording: a writable copy shows where.
    const std::string folder = besideAllowed ? dir.file("writable") : archive;
    if (besideAllowed) CopyPair(folder);

    const auto archiveBefore = Listing(archive);
    const auto folderBefore = Listing(folder);
    CliRun run;
    bool enforced = false;
    {
        ReadOnlyFolder readOnly(archive);
        enforced = readOnly.enforced();
        run = RunVelkorn(Expanded(c.args, folder, out, dir.file("picture")) + " --quiet",
                         TemporaryFolderIs(tmp));
    }
    SCOPED_TRACE(enforced ? "archive read-only" : "archive writable (compared by listing)");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Listing(archive), archiveBefore) << "the archive is only read";
    // The account names the recording as given, not its staged copy.
    if (std::string(c.args).rfind("analyse", 0) == 0) {
        EXPECT_NE(run.out.find("recording       " + folder + "/STATION_A.CFG\n"), std::string::npos)
            << run.out;
    }
    if (c.withOut) {
        EXPECT_EQ(Added(folderBefore, Listing(folder)), std::vector<std::string>{});
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(Listing(out)), expected);
    } else {
        std::vector<std::string> expected = c.written;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Added(folderBefore, Listing(folder)), expected);
        EXPECT_FALSE(fs::exists(out));
    }
    // A private staging folder is gone; the library's shared trace file may stay.
    auto left = Names(Listing(tmp));
    left.erase(std::remove(left.begin(), left.end(),
                           fs::path(PhaseTraceFileIn(tmp)).lexically_relative(tmp).generic_string()),
               left.end());
    EXPECT_EQ(left, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WritingCommand,
    ::testing::Values(
        Case{"AnalyseWithOut", "analyse {A} --out {out}", true, Sorted({kStagedA, kReportsA})},
        Case{"AnalyseBeside", "analyse {A}", false, kReportsA},
        Case{"PlotWithOut", "plot {A} -o {pic} --out {out}", true, Sorted({kStagedA, kReportsA})},
        Case{"PlotNothingBeside", "plot {A} -o {pic}", false, {}},
        Case{"HtmlWithOut", "html {A} -o {pic} --out {out}", true, Sorted({kStagedA, kReportsA})},
        Case{"HtmlNothingBeside", "html {A} -o {pic}", false, {}},
        Case{"LocateWithOut", "locate {A} {B} --out {out}", true,
             Sorted({kStagedA,
                     {"STATION_B.CFG", "STATION_B.dat", "STATION_B.inf", "STATION_A.rpt", "STATION_B.rpt",
                      "STATION_A+STATION_B.ddt"}})},
        Case{"LocateBeside",
             "locate {A} {B}",
             false,
             {"STATION_A+STATION_B.ddt", "STATION_A.rpt", "STATION_B.rpt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ends of a line under one name in folders of one name at two stations: each is staged
// under the sub-folder its folder has below the common one, and the location is the one made in
// place.
TEST(ReadOnlyArchive, LocateMirrorsTwoRecordingsOfOneNameApart) {
    TempDir dir;
    CopyPair(dir.file("beside"));
    for (const char* ext : {".CFG", ".dat", ".inf"}) {
        fs::create_directories(dir.file("a/COMTRADE"));
        fs::create_directories(dir.file("b/COMTRADE"));
        fs::copy_file(kPair + "/STATION_A" + ext, dir.file(std::string("a/COMTRADE/REC") + ext));
        fs::copy_file(kPair + "/STATION_B" + ext, dir.file(std::string("b/COMTRADE/REC") + ext));
    }
    const auto before = Listing(dir.file("a")), beforeB = Listing(dir.file("b"));
    const std::string out = dir.file("out");
    const CliRun run =
        RunVelkorn("locate " + ShellQuote(dir.file("a/COMTRADE/REC.CFG")) + " " +
                   ShellQuote(dir.file("b/COMTRADE/REC.CFG")) + " --json --out " + ShellQuote(out));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const CliRun beside = RunVelkorn("locate " + ShellQuote(dir.file("beside/STATION_A.CFG")) + " " +
                                     ShellQuote(dir.file("beside/STATION_B.CFG")) + " --json");
    ASSERT_EQ(beside.exitCode, 0) << beside.err;
    JsonValue json, reference;
    std::string error;
    ASSERT_TRUE(ParseJson(run.out, json, error)) << error;
    ASSERT_TRUE(ParseJson(beside.out, reference, error)) << error;
    EXPECT_EQ(json["localCfgPath"].text, dir.file("a/COMTRADE/REC.CFG"));
    EXPECT_NEAR(json["FaultSummary"]["Distance"].Number(), 64.0, 0.5);
    EXPECT_EQ(json["FaultSummary"]["Distance"].Number(), reference["FaultSummary"]["Distance"].Number());
    EXPECT_EQ(Added({}, Listing(out)),
              (std::vector<std::string>{"a/COMTRADE/REC+REC.ddt", "a/COMTRADE/REC.CFG", "a/COMTRADE/REC.dat",
                                        "a/COMTRADE/REC.inf", "a/COMTRADE/REC.rpt", "b/COMTRADE/REC.CFG",
                                        "b/COMTRADE/REC.dat", "b/COMTRADE/REC.inf", "b/COMTRADE/REC.rpt"}));
    EXPECT_NE(ReadFileBytes(out + "/a/COMTRADE/REC.rpt"), ReadFileBytes(out + "/b/COMTRADE/REC.rpt"));
    EXPECT_EQ(Listing(dir.file("a")), before);
    EXPECT_EQ(Listing(dir.file("b")), beforeB);
}

// A recording without a configuration in a read-only archive: configure --out writes the channel
// model under DIR, where analyse --out DIR reads it and finds the synthesised fault.
TEST(ReadOnlyArchive, ConfigureAndAnalyseUnderOneOutFolder) {
    TempDir dir;
    const std::string archive = dir.file("archive");
    fs::create_directories(archive);
    ASSERT_TRUE(Synthesise(archive, "REC", "--fault=AN --fault.km=37.5 --inf=0"));
    const auto before = Listing(archive);
    const std::string out = dir.file("out");
    const std::string cfg = ShellQuote(archive + "/REC.CFG");
    CliRun configured, analysed, both;
    {
        ReadOnlyFolder readOnly(archive);
        both = RunVelkorn("configure " + cfg + " --line L1 --length 100 --z1 0.03,0.40 --z0 0.30,1.20 -o " +
                          ShellQuote(dir.file("x.dmf")) + " --out " + ShellQuote(out));
        configured =
            RunVelkorn("configure " + cfg + " --line L1 --length 100 --z1 0.03,0.40 --z0 0.30,1.20 --out " +
                       ShellQuote(out));
        analysed = RunVelkorn("analyse " + cfg + " --json --quiet --out " + ShellQuote(out));
    }
    EXPECT_EQ(both.exitCode, 2);
    ASSERT_EQ(configured.exitCode, 0) << configured.err;
    EXPECT_TRUE(FileExists(out + "/REC.dmf"));
    ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(analysed.out, json, error)) << error;
    EXPECT_EQ(json["FaultSummary"]["FaultTypeCode"].Integer(), 1);
    EXPECT_NEAR(json["FaultSummary"]["Distance"].Number(), 37.5, 1.0);
    EXPECT_EQ(Listing(archive), before);
}

// An --out folder that cannot be made is the tool's own output failing (exit 4), a missing
// recording keeps the library's status whatever --out says, and an --out folder that is the
// recording's own keeps the recording (its files are not staged onto themselves).
TEST(ReadOnlyArchive, OutFolderProblemsAreNamed) {
    TempDir dir;
    CopyPair(dir.file("in"));
    dir.write("file", "a file where the folder should be");
    const CliRun blocked = RunVelkorn("analyse " + ShellQuote(dir.file("in/STATION_A.CFG")) +
                                      " --quiet --out " + ShellQuote(dir.file("file/out")));
    EXPECT_EQ(blocked.exitCode, 4);
    EXPECT_NE(blocked.err.find(dir.file("file")), std::string::npos) << blocked.err;
    const CliRun missing = RunVelkorn("analyse " + ShellQuote(dir.file("in/NONE.CFG")) + " --quiet --out " +
                                      ShellQuote(dir.file("out")));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("1001"), std::string::npos) << missing.err;
    const CliRun empty = RunVelkorn("plot " + ShellQuote(dir.file("in/STATION_A.CFG")) + " -o " +
                                    ShellQuote(dir.file("p.svg")) + " --out=");
    EXPECT_EQ(empty.exitCode, 2);

    const auto recording = Listing(dir.file("in"));
    const std::string in = ShellQuote(dir.file("in"));
    for (const std::string& own :
         {"analyse " + ShellQuote(dir.file("in/STATION_A.CFG")) + " --out " + in,
          "batch " + in + " --out " + in + " --csv " + ShellQuote(dir.file("rows.csv"))}) {
        EXPECT_EQ(RunVelkorn(own + " --quiet").exitCode, 0) << own;
        auto after = Listing(dir.file("in"));
        for (const auto& f : recording) EXPECT_EQ(after[f.first], f.second) << own << ": " << f.first;
        EXPECT_TRUE(after.count("STATION_A.rpt")) << own;
    }
}
