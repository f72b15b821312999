// The .CFG's encoding named on the command line (--encoding) or in the environment
// (VELKORN_CFG_ENCODING): a CP1251 station name whose bytes happen to pair into GBK characters
// is shown as GBK until the encoding is named, then as the recorder wrote it, in the tool's
// text, its JSON and the page; a UTF-8 name needs nothing named.
#include <gtest/gtest.h>

#include <string>

#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"

namespace {

// "Омск" in CP1251: two byte pairs that GBK also reads ("戊耜").
const char kOmskCp1251[] = "\xCE\xEC\xF1\xEA";

void SynthesiseNamed(const TempDir& dir, const std::string& station) {
    ASSERT_TRUE(Synthesise(dir.path(), "REC", "--fault=AN --fault.km=25"));
    std::string cfg = ReadFileBytes(dir.file("REC.CFG"));
    cfg.replace(0, std::string("SUBSTATION_A").size(), station);
    dir.write("REC.CFG", cfg);
}

}  // namespace

TEST(EncodingOption, NamedEncodingTurnsTheStationNameBack) {
    TempDir dir;
    SynthesiseNamed(dir, kOmskCp1251);
    const std::string cfg = ShellQuote(dir.file("REC.CFG"));

    const CliRun guessed = RunVelkorn("analyse " + cfg + " --quiet");
    EXPECT_EQ(guessed.exitCode, 0) << guessed.err;
    EXPECT_NE(guessed.out.find("station         戊耜\n"), std::string::npos) << guessed.out;

    const CliRun named = RunVelkorn("analyse " + cfg + " --quiet --encoding cp1251");
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_NE(named.out.find("station         Омск\n"), std::string::npos) << named.out;

    const CliRun json =
        RunVelkorn("analyse " + cfg + " --json --quiet", {{"VELKORN_CFG_ENCODING", "windows-1251"}});
    JsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(json.out, value, error)) << error;
    EXPECT_EQ(value["BriefReportRecord"]["SubStation"].text, "Омск");

    const CliRun page =
        RunVelkorn("html " + cfg + " -o " + ShellQuote(dir.file("page.html")) + " --encoding=cp1251");
    EXPECT_EQ(page.exitCode, 0) << page.err;
    EXPECT_NE(ReadFileBytes(dir.file("page.html")).find("Омск"), std::string::npos);

    const CliRun bad = RunVelkorn("analyse " + cfg + " --encoding koi8-r");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--encoding: one of auto, gbk, utf-8, cp1251, latin1"), std::string::npos)
        << bad.err;
    const CliRun batch = RunVelkorn("batch " + ShellQuote(dir.path()) + " --quiet --encoding cp1251");
    EXPECT_EQ(batch.exitCode, 0) << batch.err;
}

TEST(EncodingOption, Utf8NamesNeedNothingNamed) {
    TempDir dir;
    SynthesiseNamed(dir, "Подстанция Омск");
    const CliRun run = RunVelkorn("analyse " + ShellQuote(dir.file("REC.CFG")) + " --quiet");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("station         Подстанция Омск\n"), std::string::npos) << run.out;
}
