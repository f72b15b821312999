// The tool tells one story of a synthesised fault in its summary, JSON and CSV (trips from the
// trip contacts, the current's interruption never a breaker operation, one fault end to the
// sample, an external fault and no fault in words), and refuses requests whose answer would be
// wrong with exit 2 (locate: one station twice, exit 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/cli_process.h"
#include "support/json_value.h"
#include "support/temp_dir.h"

namespace {

std::string LineOf(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(label, 0) == 0) return line;
    return {};
}

JsonValue JsonOf(const CliRun& run) {
    JsonValue v;
    std::string error;
    EXPECT_TRUE(ParseJson(run.out, v, error)) << error << "\n" << run.out;
    return v;
}

// The CSV row's field named in the header (no quoted fields before it in these rows).
std::string CsvField(const std::string& csv, const std::string& name) {
    std::istringstream in(csv);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    auto split = [](const std::string& line) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        return fields;
    };
    const auto names = split(header), values = split(row);
    for (size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (names[i] == name) return values[i];
    return "<no " + name + ">";
}

struct StoryCase {
    const char* name;
    const char* settings;
    const char* found;      // the "found" line and key
    const char* faultType;  // the start of the "fault type" value
    const char* tripped;    // the "tripped phases" value ("" when no fault started)
};

class OneStory : public ::testing::TestWithParam<StoryCase> {};

}  // namespace

TEST_P(OneStory, SummaryJsonAndCsvTellTheSameFault) {
    const StoryCase& c = GetParam();
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "SIM", c.settings));
    const std::string cfg = ShellQuote(dir.file("SIM.CFG"));
    const CliRun text = RunVelkorn("analyse " + cfg + " --quiet");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(LineOf(text.out, "found"), std::string("found           ") + c.found) << text.out;
    EXPECT_EQ(LineOf(text.out, "fault type").rfind(std::string("fault type      ") + c.faultType, 0), 0u)
        << text.out;
    // Never a breaker operation without a position contact, never "tripped phases -".
    EXPECT_EQ(text.out.find("breaker trip"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("breaker operation"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("tripped phases  -"), std::string::npos) << text.out;

    const JsonValue json = JsonOf(RunVelkorn("analyse " + cfg + " --json --quiet"));
    EXPECT_EQ(json["found"].text, c.found);
    const std::string csv = RunVelkorn("batch " + ShellQuote(dir.path()) + " --csv - --quiet").out;
    EXPECT_EQ(CsvField(csv, "found"), c.found) << csv;
    if (!*c.tripped) {
        EXPECT_EQ(json["fault"].kind, JsonValue::kNull);
        EXPECT_EQ(LineOf(text.out, "fault end"), "");
        return;
    }
    EXPECT_EQ(LineOf(text.out, "tripped phases"), std::string("tripped phases  ") + c.tripped);
    const JsonValue& fault = json["fault"];
    // The fault end is the fault end event's, in every output.
    double eventEnd = -1;
    for (const JsonValue& e : json["events"].items)
        if (e["event"].text == "fault end" && eventEnd < 0) {
            eventEnd = e["timeMs"].Number();
            EXPECT_EQ(fault["endSample"].Integer(), e["sample"].Integer());
        }
    ASSERT_GE(eventEnd, 0) << json["events"].items.size();
    EXPECT_EQ(fault["endMs"].Number(), eventEnd);
    char stated[32];
    std::snprintf(stated, sizeof stated, "%.1f", eventEnd);
    EXPECT_EQ(
        LineOf(text.out, "fault end").rfind(std::string("fault end       ") + stated + " ms (sample ", 0), 0u)
        << text.out;
    EXPECT_EQ(CsvField(csv, "faultEndMs"), stated);
    EXPECT_NEAR(fault["durationMs"].Number(), eventEnd - fault["startMs"].Number(), 0.051);
    // The current stopped at the fault end: a current interruption, and the record's empty
    // TripPhases (breaker contacts) is said to be so.
    EXPECT_EQ(fault["currentInterruptedMs"].Number(), eventEnd);
    EXPECT_EQ(json["FaultSummary"]["TripPhases"].Integer(), 0);
    EXPECT_EQ(json["recordNotes"]["TripPhases"].text, "not recorded: no breaker contact channel changed");
    EXPECT_EQ(CsvField(csv, "TripPhases"), "not recorded: no breaker contact channel changed");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OneStory,
    ::testing::Values(StoryCase{"ThreePoleTrip", "--fault=CA --fault.km=70 --trip=three", "fault on the line",
                                "C-A (code 32)", "ABC (three-pole trip contact)"},
                      StoryCase{"SinglePoleTrip", "--fault=AN --fault.km=20 --trip=single",
                                "fault on the line", "A-N (code 1)", "A (phase trip contacts)"},
                      StoryCase{"BeyondTheFarBus", "--fault=AN --fault.place=beyond --fault.km=10",
                                "external fault (beyond the far bus)", "A-N (code 1)",
                                "none: no trip contact moved"},
                      StoryCase{"NoFault", "--fault=none", "no fault", "none: no fault found (code 0)", ""}),
    [](const ::testing::TestParamInfo<StoryCase>& info) { return std::string(info.param.name); });

TEST(Refusals, RequestsWhoseAnswerWouldBeWrongExitTwo) {
    TempDir dir;
    // Two line units, one segment of 2 kHz (the fault from sample 200).
    ASSERT_TRUE(Synthesise(dir.path(), "SIM", "--fault=AN --fault.km=30"));
    const std::string cfg = ShellQuote(dir.file("SIM.CFG"));
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--window 460:420", "--window 460:420 holds no sample"},
        {"--window 5:5", "--window 5:5 holds no sample"},
        {"--window 0:99999", "--window 0:99999 reaches beyond the samples"},
        {"--window 10:100", "--window 10:100 holds no sample of the fault in the fault segment (segment 1"},
        {"--unit 9", "--unit 9: the recorder configuration of "},
        {"--flags 0x2", "--flags 0x2 selects no location method"},
        {"--flags 0x100", "--flags 0x100 selects no location method"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunVelkorn("analyse " + cfg + " --quiet " + c.options);
        EXPECT_EQ(run.exitCode, 2) << c.options << "\n" << run.out;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.options << ": " << run.err;
    }
    // A window inside the fault is taken.
    EXPECT_EQ(RunVelkorn("analyse " + cfg + " --quiet --window 230:260").exitCode, 0);
    // The pictures refuse a unit that does not exist and flags without a method alike.
    for (const char* command : {"plot", "html"}) {
        for (const char* options : {"--unit 9", "--flags 0x2"}) {
            const CliRun run = RunVelkorn(std::string(command) + " " + cfg + " -o " +
                                          ShellQuote(dir.file("picture")) + " --quiet " + options);
            EXPECT_EQ(run.exitCode, 2) << command << " " << options << "\n" << run.err;
            EXPECT_FALSE(FileExists(dir.file("picture"))) << command << " " << options;
        }
    }
}

TEST(Refusals, LocateOfOneStationTwiceOrWithoutConfiguration) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "A", "--fault=BC --fault.km=40"));
    ASSERT_TRUE(Synthesise(dir.path(), "B", "--fault=BC --fault.km=40"));
    const std::string a = ShellQuote(dir.file("A.CFG")), b = ShellQuote(dir.file("B.CFG"));
    const CliRun same = RunVelkorn("locate " + a + " " + a);
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_NE(same.err.find("both ends are the same recording"), std::string::npos) << same.err;
    // Same station, recorder and start time: one station's recording twice.
    const CliRun station = RunVelkorn("locate " + a + " " + b + " --json");
    EXPECT_EQ(station.exitCode, 1);
    EXPECT_NE(station.err.find("both recordings are of one station"), std::string::npos) << station.err;
    EXPECT_FALSE(JsonOf(station)["located"].boolean);
    EXPECT_FALSE(FileExists(dir.file("A+B.ddt")));

    ASSERT_TRUE(Synthesise(dir.path(), "C", "--fault=BC --fault.km=60 --station=FAR"));
    std::remove(dir.file("C.inf").c_str());
    const CliRun missing = RunVelkorn("locate " + a + " " + ShellQuote(dir.file("C.CFG")));
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("no recorder configuration beside " + dir.file("C.CFG")), std::string::npos)
        << missing.err;
}

TEST(StatusWords, NothingAnalysedIsNeverDone) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "SIM", "--fault=AN"));
    std::remove(dir.file("SIM.inf").c_str());
    const CliRun text = RunVelkorn("analyse " + ShellQuote(dir.file("SIM.CFG")) + " --quiet");
    EXPECT_EQ(text.exitCode, 3);
    EXPECT_NE(text.out.find("status          0 (nothing analysed: no readable recorder configuration)"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("analysis done"), std::string::npos) << text.out;
    const JsonValue json =
        JsonOf(RunVelkorn("analyse " + ShellQuote(dir.file("SIM.CFG")) + " --json --quiet"));
    EXPECT_EQ(json["statusText"].text, "nothing analysed: no readable recorder configuration");
    EXPECT_EQ(json["found"].kind, JsonValue::kNull);
}

// The cycle blocks' angles referred to the pre-fault Ua: a balanced system before the fault, a
// healthy phase's current unmoved across the blocks (a steady phasor carried from one block's
// position to the next), the faulted phase's current lagging its voltage by the loop's angle,
// at 50 Hz and at 60 Hz with a fractional cycle (1000 Hz: 16.67 samples).
TEST(CyclePhasors, AnglesReferredToThePreFaultUa) {
    for (const char* settings :
         {"--fault=AN --fault.km=40", "--fault=AN --fault.km=40 --freq=60 --rates=1000:0"}) {
        TempDir dir;
        ASSERT_TRUE(Synthesise(dir.path(), "SIM", settings));
        const JsonValue json =
            JsonOf(RunVelkorn("analyse " + ShellQuote(dir.file("SIM.CFG")) + " --json --quiet"));
        const JsonValue& phasors = json["cyclePhasors"];
        ASSERT_EQ(phasors["angleReference"].text, "pre-fault Ua") << settings;
        auto angle = [&](const char* block, int q) { return phasors[block][q]["angleDeg"].Number(); };
        EXPECT_EQ(phasors["before"][3]["quantity"].text, "3I0");
        EXPECT_EQ(phasors["before"][7]["quantity"].text, "3U0");
        EXPECT_EQ(phasors["before"][7]["unit"].text, "V");
        EXPECT_NEAR(angle("before", 4), 0.0, 1e-9) << settings;
        EXPECT_NEAR(angle("before", 5), -120.0, 0.5) << settings;
        EXPECT_NEAR(angle("before", 6), 120.0, 0.5) << settings;
        for (const char* after : {"oneCycleAfter", "twoCyclesAfter"}) {
            EXPECT_NEAR(angle(after, 1), angle("before", 1), 2.0) << settings << " " << after;
            const double lag = angle(after, 4) - angle(after, 0);
            EXPECT_GT(lag, 45.0) << settings << " " << after;
            EXPECT_LT(lag, 90.0) << settings << " " << after;
        }
    }
}

// Two ends that cannot be one line: started an hour apart, their lines of different lengths.
TEST(Refusals, LocateWarnsOfEndsThatCannotBeOneLine) {
    TempDir dir;
    ASSERT_TRUE(Synthesise(dir.path(), "A", "--fault=BC --fault.km=40 --line.length=100"));
    ASSERT_TRUE(Synthesise(dir.path(), "C",
                           "--fault=BC --fault.km=40 --line.length=60 --station=FAR " +
                               ShellQuote("--start=2026-03-15 11:20:30")));
    const CliRun run = RunVelkorn("locate " + ShellQuote(dir.file("A.CFG")) + " " +
                                  ShellQuote(dir.file("C.CFG")) + " --json");
    EXPECT_NE(run.err.find("warning: the two recordings start 3600 s apart"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(
                  "no line of the remote recording is as long as the local faulted line (local: L1 100 km"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(JsonOf(run)["warnings"].items.size(), 2u);
    // The pair the synthesiser writes for one fault raises none.
    ASSERT_TRUE(Synthesise(dir.path(), "P", "--fault=BC --fault.km=40 --remote=yes"));
    const CliRun pair =
        RunVelkorn("locate " + ShellQuote(dir.file("P.CFG")) + " " + ShellQuote(dir.file("P_B.CFG")));
    EXPECT_EQ(pair.exitCode, 0) << pair.err;
    EXPECT_EQ(pair.err.find("warning"), std::string::npos) << pair.err;
}
