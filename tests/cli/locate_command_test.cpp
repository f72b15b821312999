// velkorn locate end to end: the JSON holds the summary DoubleSideAna returns and the .ddt path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/record_fields.h"
#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

const std::string kPair = std::string(VELKORN_SOURCE_DIR) + "/samples/double_end_bc";

// Copies six files, three for each end. The .inf goes along because the analysis needs a
// configuration for both recordings.
void CopyPair(const TempDir& dir) {
    for (const char* end : {"STATION_A", "STATION_B"})
        for (const char* ext : {".CFG", ".dat", ".inf"})
            dir.copyIn(kPair + "/" + end + ext, std::string(end) + ext);
}

}  // namespace

// The library and the tool work in separate folders, so a .ddt found in the tool's folder cannot
// be one left by the direct library call.
TEST(LocateCommand, JsonHoldsTheDoubleEndedSummaryAndTheDdtPath) {
    TempDir library, tool;
    CopyPair(library);
    CopyPair(tool);
    VelkornFaultSummary expected;
    std::memset(&expected, 0, sizeof expected);
    ASSERT_EQ(DoubleSideAna(library.file("STATION_A.CFG").c_str(), library.file("STATION_B.CFG").c_str(),
                            &expected),
              0);

    const CliRun run = RunVelkorn("locate " + ShellQuote(tool.file("STATION_A.CFG")) + " " +
                                  ShellQuote(tool.file("STATION_B.CFG")) + " --json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    JsonValue json;
    std::string error;
    ASSERT_TRUE(ParseJson(run.out, json, error)) << error;
    EXPECT_EQ(json["status"].Integer(), 0);
    EXPECT_TRUE(json["located"].boolean);
    record_fields::ExpectSummary(json["FaultSummary"], expected);
    // Matching the library alone would also pass if both were wrong, so the distance is tied to a
    // fixed value as well: 63.5 to 64.5 is accepted.
    EXPECT_NEAR(json["FaultSummary"]["Distance"].Number(), 64.0, 0.5);
    // Must stop the test when the list is empty, as the next lines read its first item.
    ASSERT_GE(json["files"].items.size(), 1u);
    EXPECT_EQ(json["files"][0]["kind"].text, "ddt");
    EXPECT_EQ(json["files"][0]["path"].text, tool.file("STATION_A+STATION_B.ddt"));
    EXPECT_TRUE(FileExists(tool.file("STATION_A+STATION_B.ddt")));

    // The second run meets the .ddt of the first and must still succeed and report it as written,
    // with no option to force it.
    const CliRun text = RunVelkorn("locate " + ShellQuote(tool.file("STATION_A.CFG")) + " " +
                                   ShellQuote(tool.file("STATION_B.CFG")));
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("fault type      B-C (code 16)\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("written         " + tool.file("STATION_A+STATION_B.ddt")), std::string::npos)
        << text.out;
}

// Both ends are synthesised at 30 km, and the fault types differ only in the ground: AB against
// ABN. Each recording is valid by itself, so the refusal has to come from comparing the two.
TEST(LocateCommand, DifferentFaultTypesExitOneWithTheReason) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "AB", "--fault=AB --fault.km=30"));
    ASSERT_TRUE(Synthesise(dir.path(), "ABN", "--fault=ABN --fault.km=30 --station=STATION_B"));
    const CliRun run =
        RunVelkorn("locate " + ShellQuote(dir.file("AB.CFG")) + " " + ShellQuote(dir.file("ABN.CFG")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("status 1006: the two ends did not find the same classified fault"),
              std::string::npos)
        << run.err;
}
