// velkorn configure end to end: a recording synthesised from a known fault, its .inf deleted,
// configured by the command from its .CFG alone, comes back from the library with the same
// unit, fault type and distance as with its .inf; and where the command cannot map a channel
// or would replace a file it says so and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

// The leading space lets this be appended straight after a quoted path. Every synthesised fault
// lies within the 100 km given here, and the tests look for the unit name L1 afterwards.
const char kLine[] = " --line L1 --length 100 --z1 0.03,0.40 --z0 0.30,1.20";

struct Found {
    int32_t status = -1;
    std::string unit;
    int32_t type = 0;
    double distance = 0;
};

// Runs the library's analysis in this process, not through the tool. The summary is zeroed first,
// so a call that fills nothing in gives unit "" and type 0, which the tests read as "no
// configuration found".
Found Analyse(const std::string& cfg) {
    VelkornFaultSummary summary;
    VelkornBriefRecord brief;
    std::memset(&summary, 0, sizeof summary);
    Found f;
    f.status =
        AnalysisCOMTRADE_XML(cfg.c_str(), &summary, VELKORN_FLAG_METHOD_A, 0, 0, 0, 0, &brief, nullptr);
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // not read past its end.
    f.unit.assign(summary.UnitName, strnlen(summary.UnitName, sizeof summary.UnitName));
    f.type = summary.FaultTypeCode;
    f.distance = summary.Distance;
    return f;
}

// The recording's .CFG with one text replaced.
void EditCfg(const TempDir& dir, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. A text that is not found fails the test instead of
    // leaving the recording unedited, but the ASSERT returns from this helper alone and the caller
    // runs on.
    std::string cfg = ReadFileBytes(dir.file("REC.CFG"));
    const size_t at = cfg.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    cfg.replace(at, from.size(), to);
    dir.write("REC.CFG", cfg);
}

// km repeats the --fault.km in settings by hand, so the two must be changed together. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct Case {
    const char* name;
    const char* settings;
    double km;
    const char* file = "REC.CFG";  // the recording as given
};

class ConfigureEndToEnd : public ::testing::TestWithParam<Case> {};

}  // namespace

// Two folders get the same recording, one with its configuration and one without. The first
// supplies the expected result, the second goes through the command.
TEST_P(ConfigureEndToEnd, ConfiguredRecordingGivesWhatItsInfGives) {
    const Case& c = GetParam();
    TempDir withInf, configured;
    ASSERT_TRUE(Synthesise(withInf.path(), "REC", c.settings));
    // A combined file holds its .inf as a section: it is written without one.
    const bool combined = std::string(c.file) == "REC.cff";
    ASSERT_TRUE(Synthesise(configured.path(), "REC", c.settings + std::string(combined ? " --inf=0" : "")));
    if (!combined) {
        // Removal must succeed: it proves that an .inf had been written, and a leftover one would
        // let the later comparison pass without the command's work.
        ASSERT_EQ(std::remove(configured.file("REC.inf").c_str()), 0);
    }
    EXPECT_EQ(Analyse(configured.file(c.file)).unit, "") << "nothing analysed without a configuration";

    const CliRun run = RunVelkorn("configure " + ShellQuote(configured.file(c.file)) + kLine);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The blank after the number keeps a channel such as 50 from matching.
    EXPECT_NE(run.out.find("ia = 5 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ua = 1 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--channels ia=5,ib=6,ic=7,ua=1,ub=2,uc=3"), std::string::npos) << run.out;
    ASSERT_TRUE(FileExists(configured.file("REC.dmf")));

    const Found expected = Analyse(withInf.file(c.file));
    const Found found = Analyse(configured.file(c.file));
    // Both statuses are required to be 0 before anything is compared, since two failed analyses
    // could agree on an empty unit and type 0.
    ASSERT_EQ(expected.status, 0);
    ASSERT_EQ(found.status, 0);
    EXPECT_EQ(found.unit, "L1");
    EXPECT_EQ(found.unit, expected.unit);
    EXPECT_EQ(found.type, expected.type);
    // Two tolerances do different work. Both configurations must lead to the same distance within
    // 0.001, while the synthesised truth is met within 1 km: for AnBinary, 37.5 allows 36.5 to
    // 38.5.
    EXPECT_NEAR(found.distance, expected.distance, 1e-3);
    EXPECT_NEAR(found.distance, c.km, 1.0);
}

// The last argument names each instance after its case instead of its index, giving
// Faults/ConfigureEndToEnd.ConfiguredRecordingGivesWhatItsInfGives/AnBinary. The combined case
// alone overrides the file, and that switches the test to --inf=0.
INSTANTIATE_TEST_SUITE_P(
    Faults, ConfigureEndToEnd,
    ::testing::Values(Case{"AnBinary", "--fault=AN --fault.km=37.5", 37.5},
                      Case{"BcnAscii", "--fault=BCN --fault.km=70 --format=ascii", 70},
                      Case{"AbcFloat32PrimaryValues",
                           "--fault=ABC --fault.km=20 --format=float32 --primary=yes", 20},
                      Case{"CaWithReclosure", "--fault=CA --fault.km=55 --reclose=yes", 55},
                      Case{"BcBinary32CombinedFile", "--fault=BC --fault.km=44 --format=binary32 --cff=yes",
                           44, "REC.cff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigureCommand, UnmappableChannelIsNamedAndGivenChannelsAreTaken) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "REC", "--fault=AN --fault.km=30 --inf=0"));
    // Blanks the name, phase and unit of a channel but keeps its line: "L1_IB,B,L1,A" becomes
    // "L1_X,,L1,". The same is done to L2, so that neither line still has a channel marked as
    // phase-B current.
    EditCfg(dir, "L1_IB,B,L1,A", "L1_X,,L1,");
    EditCfg(dir, "L2_IB,B,L2,A", "L2_X,,L2,");
    const std::string cfg = ShellQuote(dir.file("REC.CFG"));

    const CliRun refused = RunVelkorn("configure " + cfg + kLine);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("found no channel for the phase-B current (ib)"), std::string::npos)
        << refused.err;
    // The roles that were found must not be blamed. The search is for "(ia)" with its brackets,
    // because the hint checked next rightly contains "ia=N".
    EXPECT_EQ(refused.err.find("(ia)"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--channels ia=N"), std::string::npos) << refused.err;
    EXPECT_FALSE(FileExists(dir.file("REC.dmf")));

    // ib=6 points at the channel blanked above. The output showing L1_X beside 6 proves that the
    // given number was used although nothing in the channel's text marks it as ib.
    const CliRun given = RunVelkorn("configure " + cfg + kLine + " --channels ia=5,ib=6,ic=7,ua=1,ub=2,uc=3");
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_NE(given.out.find("channels as given:\n"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find("ib = 6    L1_X"), std::string::npos) << given.out;
    const Found found = Analyse(dir.file("REC.CFG"));
    EXPECT_EQ(found.unit, "L1");
    EXPECT_EQ(found.type, 1);
    EXPECT_NEAR(found.distance, 30, 1.0);
}

// The steps build on each other: refusal, then writing elsewhere, then force. The file from the
// second step is the reference for the third.
TEST(ConfigureCommand, NeverReplacesAFileUnlessForcedAndWritesWhereTold) {
    TempDir dir, elsewhere;
    ASSERT_TRUE(Synthesise(dir.path(), "REC", "--fault=AN --fault.km=30 --inf=0"));
    const std::string cfg = ShellQuote(dir.file("REC.CFG"));
    // A text that is no configuration, so any write to the file shows up in the byte comparisons
    // below.
    dir.write("REC.dmf", "kept");
    const CliRun refused = RunVelkorn("configure " + cfg + kLine);
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_NE(refused.err.find("REC.dmf exists; give --force to replace it"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(dir.file("REC.dmf")), "kept");

    const CliRun other =
        RunVelkorn("configure " + cfg + kLine + " -o " + ShellQuote(elsewhere.file("L1.dmf")));
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(ReadFileBytes(elsewhere.file("L1.dmf")).find("<scl:ComtradeModel"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.file("REC.dmf")), "kept");

    const CliRun forced = RunVelkorn("configure " + cfg + kLine + " --force");
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    // Byte equality holds only while the written configuration does not depend on its own path or
    // on the time of the run.
    EXPECT_EQ(ReadFileBytes(dir.file("REC.dmf")), ReadFileBytes(elsewhere.file("L1.dmf")));
    EXPECT_EQ(Analyse(dir.file("REC.CFG")).unit, "L1");
}

TEST(ConfigureCommand, BadArgumentsAreUsageErrors) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "REC", "--fault=AN --fault.km=30 --inf=0"));
    const std::string cfg = ShellQuote(dir.file("REC.CFG"));
    // Each row spoils one thing and leaves the rest valid, so the message can come from that
    // alone. "--length 1,5" must be refused, not read as 1, and "--z1 0.4" lacks its second
    // number.
    struct {
        std::string args;
        const char* message;
    } const cases[] = {
        {cfg + " --line L1 --length 100 --z0 0.3,1.2", "give --z1"},
        {cfg + " --line L1 --length 100 --z1 0.4 --z0 0.3,1.2", "--z1: R,X in primary ohms per km"},
        {cfg + " --line L1 --length -5 --z1 0.03,0.4 --z0 0.3,1.2", "--length: a length in km above 0"},
        {cfg + " --line L1 --length 1,5 --z1 0.03,0.4 --z0 0.3,1.2", "--length: a length in km above 0"},
        {cfg + kLine + " --encoding koi8", "--encoding: one of auto, gbk, utf-8, cp1251, latin1"},
        {cfg + kLine + " --channels ia=5,ib=6", "--channels: --channels gives no ic"},
        {kLine, "give exactly one recording (REC.CFG)"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunVelkorn("configure " + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
    // One check after the loop covers all the rows, as they share this folder.
    EXPECT_FALSE(FileExists(dir.file("REC.dmf")));
    // Here the arguments are well formed and the recording is absent, which is exit code 1, not
    // the 2 of a usage error.
    const CliRun missing = RunVelkorn("configure " + ShellQuote(dir.file("NONE.CFG")) + kLine);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("NONE.CFG"), std::string::npos) << missing.err;
}

namespace {

// The quoted name is the environment variable and the bare one a macro set at build time. A
// variable that is set but empty counts as unset.
std::string SharedFolder() {
    const char* overridden = std::getenv("VELKORN_SHARED_SAMPLES");
    return overridden && *overridden ? overridden : VELKORN_SHARED_SAMPLES;
}

class ConfigureRealRecording : public ::testing::Test {
  protected:
    // Skipping in SetUp keeps the test body from running, so a machine without the recordings
    // reports a skip, not a failure.
    void SetUp() override {
        if (!FileExists(SharedFolder()))
            GTEST_SKIP() << "shared recordings not present at " << SharedFolder()
                         << " (set VELKORN_SHARED_SAMPLES to their folder)";
    }
};

}  // namespace

// A line relay's BINARY32 recording (IL1, IL2, IL3, IN, UL1 ...), which no recorder
// configuration came with: configured, it is analysed as a phase-A-to-ground fault.
TEST_F(ConfigureRealRecording, RelayRecordingIsAnalysedOnceConfigured) {
    TempDir dir;
    for (const char* ext : {".CFG", ".DAT"})
        dir.copyIn(SharedFolder() + "/comtrade-examples-zm/TestRecord1_Binary" + ext,
                   std::string("REC") + ext);
    EXPECT_EQ(Analyse(dir.file("REC.CFG")).unit, "");
    const CliRun run = RunVelkorn("configure " + ShellQuote(dir.file("REC.CFG")) +
                                  " --line LINE_A --length 42.5 --z1 0.028,0.398 --z0 0.29,1.19");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Channel 4, the IN between the phase currents and the voltages, has to be passed over: the
    // voltages start at 5.
    EXPECT_NE(run.out.find("--channels ia=1,ib=2,ic=3,ua=5,ub=6,uc=7"), std::string::npos) << run.out;
    const Found found = Analyse(dir.file("REC.CFG"));
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.unit, "LINE_A");
    EXPECT_EQ(found.type, 1);
    // The test holds no reference distance for this recording, so it asks only for a place
    // strictly inside the 42.5 km given as --length.
    EXPECT_GT(found.distance, 0);
    EXPECT_LT(found.distance, 42.5);
}

// A Chinese recorder's station model (GBK names, 96 analog channels): its first line branch
// and bus; a Russian relay's CP1251 recording of currents only: refused, naming the voltages.
TEST_F(ConfigureRealRecording, StationModelAndCurrentsOnlyRecording) {
    TempDir dir;
    // Only the .cfg is copied, so the command has to map the channels without a data file beside
    // it.
    dir.copyIn(SharedFolder() + "/comtrade-io-cn/binary_1999.cfg", "STATION.cfg");
    const CliRun station = RunVelkorn("configure " + ShellQuote(dir.file("STATION.cfg")) + kLine);
    EXPECT_EQ(station.exitCode, 0) << station.err;
    EXPECT_NE(station.out.find("STATION.cfg: GBK text, 96 analog and 192 status channels"), std::string::npos)
        << station.out;
    EXPECT_NE(station.out.find("--channels ia=17,ib=18,ic=19,ua=1,ub=2,uc=3"), std::string::npos)
        << station.out;
    // The escapes are UTF-8 bytes: the name is stored as GBK and must come out converted.
    EXPECT_NE(station.out.find("220kV hh1x_211\xE5\xBC\x80\xE5\x85\xB3_Ia"), std::string::npos)
        << station.out;

    dir.copyIn(SharedFolder() + "/sirius-multirev/sirius_1999_bin.cfg", "RELAY.cfg");
    const CliRun relay = RunVelkorn("configure " + ShellQuote(dir.file("RELAY.cfg")) + kLine);
    EXPECT_EQ(relay.exitCode, 1);
    for (const char* role : {"(ua)", "(ub)", "(uc)"})
        EXPECT_NE(relay.err.find(role), std::string::npos) << relay.err;
    EXPECT_EQ(relay.err.find("(ib)"), std::string::npos) << relay.err;
    EXPECT_FALSE(FileExists(dir.file("RELAY.dmf")));
    // The line on encoding and channel counts is expected on standard output even though the
    // command refuses the recording.
    EXPECT_NE(relay.out.find("RELAY.cfg: CP1251 text, 4 analog and 32 status channels"), std::string::npos)
        << relay.out;
}
