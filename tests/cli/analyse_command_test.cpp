// velkorn analyse end to end: the JSON holds both records exactly as the library returns them
// (read here through AnalysisCOMTRADE_XML on a second copy of the same recording), the readable
// output names the fault in UTF-8, and an unconfigured or broken recording says what is wrong
// with its own exit code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "cli/record_fields.h"
#include "support/cli_process.h"
#include "support/gbk.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// Every test prepares its recording in a temporary folder, runs velkorn analyse on it, and checks
// the exit code, the two output streams and the reports left beside the recording. Shipped samples
// are copied first because the analysis writes its reports next to its input. The parameterised
// test prepares the same recording twice, analyses one copy through the library call and the other
// through the command, and compares the two results field by field. The remaining tests cover the
// readable text, the location estimates, the printed report and the failures, where exit code 1
// stands for a failing status and 3 for a missing or unusable recorder configuration.
const std::string kSamples = std::string(VELKORN_SOURCE_DIR) + "/samples";

// One recording for the library and the command to analyse. With a shipped sample the settings are
// not used; without one, base and settings go to the synthesiser. The name ends up in the test
// name, so it must be unique and hold only characters GoogleTest accepts there.
struct Case {
    const char* name;
    const char* folder;  // under samples/, or empty for a synthesised recording
    const char* base;
    const char* settings;  // velkorn-sim settings
};

// The folder of the target must exist already. Without overwrite_existing a second copy to the
// same name would throw, since no error_code is passed.
void TempDirCopy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

class AnalyseJson : public ::testing::TestWithParam<Case> {};

// Returns void because a fatal GoogleTest assertion can only be used in such a function. The
// assertion leaves this function alone, so the calling test carries on after it.
void Prepare(const Case& c, const std::string& dir) {
    if (*c.folder) {
        for (const char* ext : {".CFG", ".dat", ".inf", ".ext"}) {
            const std::string from = kSamples + "/" + c.folder + "/" + c.base + ext;
            // A sample comes with the configuration file it needs, .inf for one and .ext for
            // another, so an extension that is absent is passed over instead of failing the copy.
            if (FileExists(from)) TempDirCopy(from, dir + "/" + c.base + ext);
        }
    } else {
        ASSERT_TRUE(Synthesise(dir, c.base, c.settings)) << "velkorn-sim";
    }
}

}  // namespace

TEST_P(AnalyseJson, EveryFieldOfBothRecordsAsTheLibraryReturnsThem) {
    const Case& c = GetParam();
    // Both analyses write reports beside their input. With one shared folder the library's reports
    // would already be there, and the file checks further down could not show that the command
    // wrote its own.
    TempDir library, tool;
    Prepare(c, library.path());
    Prepare(c, tool.path());
    const std::string libraryCfg = library.path() + "/" + c.base + ".CFG";
    const std::string toolCfg = tool.path() + "/" + c.base + ".CFG";

    VelkornFaultSummary summary;
    VelkornBriefRecord brief;
    std::memset(&summary, 0, sizeof summary);
    // The command below is given no method option, so the two results agree only as long as method
    // A is also what the command uses by default.
    ASSERT_EQ(AnalysisCOMTRADE_XML(libraryCfg.c_str(), &summary, VELKORN_FLAG_METHOD_A, 0, 0, 0, 0, &brief,
                                   nullptr),
              0);

    const CliRun run = RunVelkorn("analyse " + ShellQuote(toolCfg) + " --json --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(run.out, json, error)) << error << "\n" << run.out;
    EXPECT_EQ(json["cfgPath"].text, toolCfg);
    EXPECT_EQ(json["status"].Integer(), 0);
    EXPECT_EQ(json["statusText"].text, "analysis done");
    EXPECT_TRUE(json["analysed"].boolean);
    EXPECT_EQ(json["problem"].kind, JsonValue::kNull);
    record_fields::ExpectSummary(json["FaultSummary"], summary);
    // The brief record carries the path of the analysed file, and the two analyses ran in
    // different folders. The expected path is therefore handed over apart from the library's
    // record.
    record_fields::ExpectBrief(json["BriefReportRecord"], brief, toolCfg);

    // The files written are the three reports beside the recording.
    const JsonValue& files = json["files"];
    ASSERT_EQ(files.items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The kind doubles as the file extension, so the expected path can be put together from
        // folder, base name and kind, as in LINE_AN.rpt.
        EXPECT_EQ(files[i]["path"].text, tool.path() + "/" + c.base + "." + files[i]["kind"].text);
        EXPECT_TRUE(FileExists(files[i]["path"].text));
    }
    // The events come from the report: the first is the fault start at the record's RET (to the
    // report's 0.1 ms).
    ASSERT_FALSE(json["events"].items.empty());
    EXPECT_EQ(json["events"][0]["event"].text, "fault start");
    // Rounding to 0.1 ms moves a time by at most 0.05 ms; the further 0.001 leaves room for
    // floating-point error. A RET of 100.04 printed as 100.0 differs by 0.04 and passes.
    EXPECT_NEAR(json["events"][0]["timeMs"].Number(), brief.RET, 0.051);
}

// The cases differ in where the configuration comes from: an .inf file, an .ext file on a
// recording with a reclosure, and a synthesised recording whose station and line names lie outside
// ASCII. The lambda makes the case name the end of the test name, so a failure shows which
// recording it was.
INSTANTIATE_TEST_SUITE_P(
    Recordings, AnalyseJson,
    ::testing::Values(Case{"ShippedInf", "line_an_fault", "LINE_AN", ""},
                      Case{"ShippedExtWithReclosure", "reclose_permanent_ext", "RECLOSE", ""},
                      Case{"SynthesisedGbkNames", "", "SIMBC",
                           "--fault=BC --fault.km=42 --station=变电站甲 --line.name=线路一"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(AnalyseCommand, ReadableOutputNamesTheFaultInUtf8) {
    TempDir dir;
    ASSERT_TRUE(
        Synthesise(dir.path(), "SIM", "--fault=BC --fault.km=42 --station=变电站甲 --line.name=线路一"));
    const CliRun run = RunVelkorn("analyse " + ShellQuote(dir.file("SIM.CFG")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The labels are padded to a column of 16 characters and the padding is part of the text
    // searched for, so a changed layout fails here too. Where the text ends in a newline, nothing
    // may follow the value on its line.
    EXPECT_NE(run.out.find("station         变电站甲\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("faulted unit    线路一\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("fault type      B-C (code 16), phases BC\n"), std::string::npos) << run.out;
    // The figure before the unit is an estimate and is left out of this search; it is parsed and
    // compared with a tolerance below.
    EXPECT_NE(run.out.find("km from the station, method A, inside the line"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("fault start     "), std::string::npos);
    EXPECT_NE(run.out.find("fault end       "), std::string::npos);
    // The two leading spaces and the segment number tell this line of the event list from the
    // padded fault start line looked for above.
    EXPECT_NE(run.out.find("  fault start (segment 1)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("current interrupted"), std::string::npos) << run.out;
    // The distance printed is the synthesised one within the accuracy the README states.
    const size_t at = run.out.find("distance        ");
    // This has to stop the test: with npos, at + 16 would wrap round to 15 and the number would be
    // read from unrelated text.
    ASSERT_NE(at, std::string::npos);
    // The label takes 16 characters, so the number starts right after it, and stod stops at the
    // first character that cannot belong to it. Distances from 41 to 43 km pass.
    EXPECT_NEAR(std::stod(run.out.substr(at + 16)), 42.0, 1.0);
    // The files on disk stay GBK.
    EXPECT_NE(ReadFileBytes(dir.file("SIM.rpt")).find(Gbk("线路一")), std::string::npos);
}

// A three-phase line recorded on two phase currents (phase A's CT not installed, a kind-8 unit):
// its estimates are method C's distance with the band, the compensated and the minimax estimates.
TEST(AnalyseCommand, TwoPhaseUnitEstimatesAreMethodCWithItsBand) {
    TempDir dir;
    ASSERT_TRUE(
        Synthesise(dir.path(), "TWOCT",
                   "--fault=BC --fault.km=40 --fault.rf=5 --line.ctmissing=a --line.kind=8 --feeders=0 "
                   "--inf=0 --ext=yes"));
    const CliRun run = RunVelkorn("analyse " + ShellQuote(dir.file("TWOCT.CFG")) + " --json --quiet");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(run.out, json, error)) << error;
    const JsonValue& estimates = json["locationEstimates"];
    ASSERT_EQ(estimates.items.size(), 3u) << run.out;
    const char* const methods[] = {"C", "compensated", "minimax"};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(estimates[k]["method"].text, methods[k]);
        ASSERT_EQ(estimates[k]["bandKm"].items.size(), 2u) << methods[k];
        // The band need not contain 40 km itself but must come within 0.5 km of it. A band from
        // 40.3 to 41.2 passes this and the next check, while one from 40.6 to 41.2 fails here.
        EXPECT_LE(estimates[k]["bandKm"][0].Number(), 40.5) << methods[k];
        EXPECT_GE(estimates[k]["bandKm"][1].Number(), 39.5) << methods[k];
    }
    // Both places must show one and the same distance, so the tolerance covers no more than the
    // printing of the number.
    EXPECT_NEAR(estimates[0]["distanceKm"].Number(), json["FaultSummary"]["Distance"].Number(), 1e-6);
    EXPECT_NEAR(estimates[1]["distanceKm"].Number(), 40.0, 0.4);
    // The summary names the method that gave the distance: the loop reactance's, whatever the
    // flags chose.
    const CliRun text = RunVelkorn("analyse " + ShellQuote(dir.file("TWOCT.CFG")) + " --quiet");
    EXPECT_NE(text.out.find(" km from the station, method C"), std::string::npos) << text.out;
}

TEST(AnalyseCommand, ReportOptionPrintsTheWholeReportInUtf8) {
    TempDir dir;
    dir.copyIn(kSamples + "/line_an_fault/LINE_AN.CFG", "LINE_AN.CFG");
    dir.copyIn(kSamples + "/line_an_fault/LINE_AN.dat", "LINE_AN.dat");
    dir.copyIn(kSamples + "/line_an_fault/LINE_AN.inf", "LINE_AN.inf");
    const CliRun run = RunVelkorn("analyse " + ShellQuote(dir.file("LINE_AN.CFG")) + " --report");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The output is turned back into GBK and compared with the file byte by byte, so a line added,
    // dropped or altered on the way to stdout fails. The command runs without --quiet, which means
    // no other message may land on stdout either.
    EXPECT_EQ(Gbk(run.out), ReadFileBytes(dir.file("LINE_AN.rpt")));
    // Two empty texts would satisfy the comparison above; finding a known label shows that there
    // is a report and that it came out in UTF-8.
    EXPECT_NE(run.out.find("故障开始时间"), std::string::npos);
}

TEST(AnalyseCommand, NoRecorderConfigurationIsSaidWithItsOwnExitCode) {
    TempDir dir;
    dir.copyIn(kSamples + "/handmade/REC1.CFG", "REC1.CFG");
    dir.copyIn(kSamples + "/handmade/REC1.dat", "REC1.dat");
    const std::string cfg = dir.file("REC1.CFG");
    // One sentence serves for stderr, the readable output and the JSON problem field, so the three
    // must agree word for word.
    const std::string expected =
        "no recorder configuration beside " + cfg + ": expected REC1.inf, REC1.ext or REC1.dmf";

    const CliRun text = RunVelkorn("analyse " + ShellQuote(cfg));
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_NE(text.err.find(expected), std::string::npos) << text.err;
    EXPECT_NE(text.out.find("analysed        nothing: " + expected), std::string::npos) << text.out;

    const CliRun json = RunVelkorn("analyse " + ShellQuote(cfg) + " --json");
    EXPECT_EQ(json.exitCode, 3);
    JsonValue v;
    std::string error;
    ASSERT_TRUE(ParseJson(json.out, v, error)) << error;
    // The status is 0 although nothing was analysed. A caller has to look at analysed or at the
    // exit code as well, because the status alone does not tell this case from a finished
    // analysis.
    EXPECT_EQ(v["status"].Integer(), 0);
    EXPECT_FALSE(v["analysed"].boolean);
    EXPECT_EQ(v["problem"].text, expected);
    EXPECT_EQ(v["BriefReportRecord"].kind, JsonValue::kNull);
    EXPECT_TRUE(v["files"].items.empty());
    // Two runs have gone over this recording by now, and neither may have left a report behind.
    EXPECT_FALSE(FileExists(dir.file("REC1.rpt")));

    // An unreadable recorder configuration that is there is named as such.
    dir.write("REC1.inf", "[nothing]\r\n");
    const CliRun present = RunVelkorn("analyse " + ShellQuote(cfg));
    EXPECT_EQ(present.exitCode, 3);
    EXPECT_NE(present.err.find("no readable recorder configuration beside " + cfg + ": REC1.inf"),
              std::string::npos)
        << present.err;
    // REC1.inf from the step before is still in the folder, so the message must now name both
    // files. Swapping the two steps would change what each run finds.
    dir.write("REC1.dmf", "<ComtradeModel/>");
    const CliRun both = RunVelkorn("analyse " + ShellQuote(cfg));
    EXPECT_EQ(both.exitCode, 3);
    EXPECT_NE(
        both.err.find("no readable recorder configuration beside " + cfg +
                      ": REC1.inf and REC1.dmf describe no unit the analysis can use (expected REC1.inf, "
                      "REC1.ext or REC1.dmf)"),
        std::string::npos)
        << both.err;
}

TEST(AnalyseCommand, FailingStatusIsExplainedAndExitsOne) {
    TempDir dir;
    dir.copyIn(kSamples + "/line_an_fault/LINE_AN.CFG", "LINE_AN.CFG");
    dir.copyIn(kSamples + "/line_an_fault/LINE_AN.inf", "LINE_AN.inf");
    const CliRun run = RunVelkorn("analyse " + ShellQuote(dir.file("LINE_AN.CFG")) + " --json");
    // The .dat file was not copied, which ends in a failing status and exit code 1, kept apart
    // from the 3 of a missing recorder configuration.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(
                  "status 1002: a file ends early or a required line is unusable; check that the .dat file"),
              std::string::npos)
        << run.err;
    JsonValue v;
    std::string error;
    // The JSON object must be complete and readable on stdout even when the analysis fails, so
    // that a program reading it gets the status from there too.
    ASSERT_TRUE(ParseJson(run.out, v, error)) << error;
    EXPECT_EQ(v["status"].Integer(), 1002);
    EXPECT_FALSE(v["analysed"].boolean);
}
