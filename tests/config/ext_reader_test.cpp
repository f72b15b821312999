/*
 * Builds small .ext files in a temporary directory, runs the configuration reader on them and
 * checks the returned status, the filled recorder configuration and the ratios written to the
 * recording's channels. A test changes one part of a default valid file, turns it into text and
 * reads it through a context that owns the directory, the recording and the configuration. The
 * default file and the default recording have to agree: six analog channels, voltages on 1-3 and
 * currents on 4-6. Group and unit lines set channel ratios first, and the later channel lines
 * overwrite them unless their ratings are unusable, so several tests spoil a channel line to see
 * the earlier ratio. The last tests use a stored fixture and the stage that falls back to the .ext
 * file.
 */
#include "config/ext_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/fault_analyzer.h"
#include "comtrade/recording.h"
#include "config/recorder_config.h"
#include "driver/stage_runner.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"
#include "support/temp_dir.h"

namespace {

// Fields of a line, numbered from 1 as the recorder documents them, with some replaced.
std::string Line(std::vector<std::string> fields, const std::map<int, std::string>& replace = {}) {
    for (const auto& [field, text] : replace) {
        // A field number past the end lengthens the line, with empty fields in between. Replacing
        // field 35 of a 32-field unit line without giving 33 and 34 would leave those two empty.
        if (field > static_cast<int>(fields.size())) fields.resize(static_cast<size_t>(field));
        fields[static_cast<size_t>(field - 1)] = text;
    }
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    return out;
}

// A voltage group on channels 1-3, 110 kV / 100 V.
std::string GroupLine(const std::map<int, std::string>& replace = {}) {
    return Line({"1", "BUS1", "1", "2", "3", "0", "110", "KV", "100", "V"}, replace);
}

// A line unit of 32 fields (the form before version 6): currents on channels 4-6, CT 600 A / 5 A,
// group 1, 20 km.
std::string UnitLine(const std::map<int, std::string>& replace = {}) {
    std::vector<std::string> f = {"1", "L1", "4",   "5",   "6",    "0",    "600",  "A",    "5",   "A",
                                  "1", "20", "0.4", "1.2", "0.13", "0.39", "0.01", "0.02", "0.5", "0.6"};
    // The list above holds fields 1-20. Padding to 30 with zeros puts the two values pushed next
    // at fields 31 and 32, the numbers the tests use for the kind and the missing-phase mask.
    f.resize(30, "0");
    f.push_back("1");  // kind: line
    f.push_back("0");  // no phase missing
    return Line(f, replace);
}

// The parts of an .ext file, each replaceable by a test; Text() joins them in file order.
struct ExtFile {
    std::string header = "COMTRADE_EXT, V5";
    std::string prescaled = "YES";
    std::string line5;  // from the group and unit counts when empty
    std::vector<std::string> groups = {GroupLine()};
    std::vector<std::string> units = {UnitLine()};
    std::vector<std::string> skipped;  // the number after line 5's last separator
    std::string statusCounts = "2";
    std::vector<std::string> statusLines = {"1,1:25,2:29"};
    std::string channelsBegin = "[CHANNELS_INFO_BEGIN]";
    std::string channelCount = "6";
    std::vector<std::string> channels = {"1,1,110,KV,100,V,0,0,Ua", "2,1,110,KV,100,V,0,0,Ub",
                                         "3,1,110,KV,100,V,0,0,Uc", "4,2,600,A,5,A,0,0,Ia",
                                         "5,2,600,A,5,A,0,0,Ib",    "6,2,600,A,5,A,0,0,Ic"};
    std::string channelsEnd = "[CHANNELS_INFO_END]";
    std::string actionBegin = "[ACTION_INFO_BEGIN]";
    std::string action = "0,4,1";
    std::string actionEnd = "[ACTION_INFO_END]";

    std::vector<std::string> Lines() const {
        std::vector<std::string> out = {header, prescaled, "STATION,REC", "note"};
        // The default file gives "1,1,0". Setting line5 changes only this text and not the lines
        // that follow, so a test can make the counts disagree with the content.
        out.push_back(line5.empty() ? std::to_string(groups.size()) + "," + std::to_string(units.size()) +
                                          "," + std::to_string(skipped.size())
                                    : line5);
        // The order matters because the reader works by position: groups, then units, then the
        // lines to skip. The status counts come directly after them.
        for (const auto* part : {&groups, &units, &skipped})
            out.insert(out.end(), part->begin(), part->end());
        out.push_back(statusCounts);
        out.insert(out.end(), statusLines.begin(), statusLines.end());
        out.push_back(channelsBegin);
        out.push_back(channelCount);
        out.insert(out.end(), channels.begin(), channels.end());
        for (const auto* s : {&channelsEnd, &actionBegin, &action, &actionEnd}) out.push_back(*s);
        return out;
    }
    std::string Text() const {
        std::string out;
        // The last line gets its line end too, so a file cut after some line still ends with a
        // complete line.
        for (const auto& l : Lines()) out += l + "\r\n";
        return out;
    }
};

// A recording with the given analog channel units (voltage channels "V", current channels "A")
// and a number of status channels, as the configuration reader leaves it, and the recorder
// configuration the .ext reader fills.
struct ExtContext {
    TempDir dir;
    std::string extPath;
    Recording recording;
    std::unique_ptr<RecorderConfig> config = std::make_unique<RecorderConfig>();

    explicit ExtContext(std::vector<std::string> units = {"V", "V", "V", "A", "A", "A"},
                        int statusCount = 4) {
        recording.AnalogCount = static_cast<int32_t>(units.size());
        recording.StatusCount = statusCount;
        // Analog channels take the first places in the table and status channels follow, so by
        // default numbers 1-6 are analog and 7-10 are status.
        recording.ChannelCount = recording.AnalogCount + statusCount;
        recording.Channels = std::make_unique<ComtradeChannel[]>(static_cast<size_t>(recording.ChannelCount));
        for (int32_t i = 0; i < recording.ChannelCount; ++i) {
            ComtradeChannel& c = recording.Channels[static_cast<size_t>(i)];
            c.Index = i;
            c.Number = i + 1;
            if (i < recording.AnalogCount) {
                c.Unit = units[static_cast<size_t>(i)];
                // Kind is 1 for voltage, 2 for current and 0 for other units, while status
                // channels get -1 below.
                c.Kind = c.Unit == "V" ? 1 : c.Unit == "A" ? 2 : 0;
            } else {
                c.Kind = -1;
            }
        }
        extPath = dir.file("REC.ext");
    }
    // Reads whatever extPath names at the time of the call, so a test can point it at another file
    // or clear it first.
    int32_t Read() { return velkorn::config::ReadExtConfiguration(extPath, recording, *config); }
    int32_t Read(const std::string& text) {
        // The text goes to REC.ext in the temporary directory. It reaches the reader only while
        // extPath still has the value the constructor gave it.
        dir.write("REC.ext", text);
        return Read();
    }
    int32_t Read(const ExtFile& file) { return Read(file.Text()); }
    // Takes the 1-based number used in the file, so Channel(4) is Channels[3]. There is no bounds
    // check, and the channel table must exist.
    ComtradeChannel& Channel(int number) { return recording.Channels[static_cast<size_t>(number - 1)]; }
};

TEST(ExtReaderTest, ReadsACompleteFileIntoTheModel) {
    ExtContext c;
    ExtFile f;
    // The default file says "YES", so "NO" here covers the other value of the flag.
    f.prescaled = "NO";
    ASSERT_EQ(c.Read(f), 0);
    const RecorderConfig& config = *c.config;
    EXPECT_EQ(config.UnitsPrescaled, 0);
    EXPECT_EQ(config.VoltageGroupCount, 1);
    EXPECT_EQ(config.UnitCount, 1);

    const VoltageGroup& g = config.VoltageGroups[0];
    EXPECT_EQ(g.id, 1);
    EXPECT_EQ(g.voltageChannels[0], 1);
    EXPECT_EQ(g.voltageChannels[1], 2);
    EXPECT_EQ(g.voltageChannels[2], 3);
    // The fourth entry stays 0, unlike the three phase entries, where a zero in the file is stored
    // as channel 1.
    EXPECT_EQ(g.voltageChannels[3], 0);
    EXPECT_EQ(g.primary, 110.0);
    EXPECT_EQ(g.secondary, 100.0);

    const MonitoredUnit& u = config.Units[0];
    EXPECT_EQ(u.number, 1);
    EXPECT_STREQ(u.name, "L1");
    EXPECT_EQ(u.currentChannels[0], 4);
    EXPECT_EQ(u.currentChannels[1], 5);
    EXPECT_EQ(u.currentChannels[2], 6);
    EXPECT_EQ(u.ctPrimary, 600.0f);
    EXPECT_EQ(u.ctSecondary, 5.0f);
    EXPECT_STREQ(u.ctPrimaryUnit, "A");
    EXPECT_STREQ(u.ctSecondaryUnit, "A");
    EXPECT_EQ(u.voltageGroupId, 1);
    EXPECT_FLOAT_EQ(u.lengthKm, 20.0f);
    EXPECT_FLOAT_EQ(u.x1, 0.4f);
    EXPECT_FLOAT_EQ(u.x0, 1.2f);
    EXPECT_FLOAT_EQ(u.r1, 0.13f);
    EXPECT_FLOAT_EQ(u.r0, 0.39f);
    EXPECT_FLOAT_EQ(u.c1, 0.01f);
    EXPECT_FLOAT_EQ(u.c0, 0.02f);
    EXPECT_FLOAT_EQ(u.auxR, 0.5f);
    EXPECT_FLOAT_EQ(u.auxX, 0.6f);
    EXPECT_EQ(u.kind, 1);
    EXPECT_EQ(u.missingPhaseMask, 0);
    EXPECT_EQ(u.partialCurrents, 0);
    EXPECT_EQ(u.missingPhaseCount, 0);
    // One hex digit stands for a phase that is present: 0x1 for A, 0x10 for B and 0x100 for C. The
    // 0x1000 digit is set in the partial sets tested below as well, so it does not tell whether
    // the set is complete.
    EXPECT_EQ(u.currentPresence, 0x1111);
    EXPECT_EQ(u.configured, 1);
    EXPECT_EQ(u.noVoltageGroup, 0);
    // A version 5 file has no capacitance switch, and the value is then 1.
    EXPECT_EQ(u.capacitanceOff, 1);

    EXPECT_EQ(config.UnitStatusCount[0], 2);
    EXPECT_EQ(config.UnitStatusChannels[0][0], 1);
    EXPECT_EQ(config.UnitStatusRoles[0][0], 25);
    EXPECT_EQ(config.UnitStatusChannels[0][1], 2);
    EXPECT_EQ(config.UnitStatusRoles[0][1], 29);
    // The entry after the two pairs is still 0, which shows that nothing was written past the
    // count.
    EXPECT_EQ(config.UnitStatusChannels[0][2], 0);

    const AnalogChannelParam& ua = config.AnalogParams[0];
    EXPECT_EQ(ua.index, 1);
    EXPECT_EQ(ua.kind, 1);
    EXPECT_EQ(ua.primary, 110.0f);
    EXPECT_EQ(ua.secondary, 100.0f);
    // The unit texts enter the ratio: 110 KV is 110000 V, and 110000 / 100 = 1100. The stored
    // primary and secondary remain 110 and 100.
    EXPECT_FLOAT_EQ(ua.ratio, 1100.0f);
    EXPECT_STREQ(ua.primaryUnit, "KV");
    EXPECT_STREQ(ua.secondaryUnit, "V");
    // Channel 6 is rated 600 A / 5 A, and 600 / 5 = 120.
    EXPECT_FLOAT_EQ(config.AnalogParams[5].ratio, 120.0f);

    // The action line is "0,4,1": the second field is the start channel and the third the reason.
    EXPECT_EQ(config.StartChannel, 4);
    EXPECT_EQ(config.StartReason, 1);
}

// Every way the file can be unusable, with the status the reader gives for it.
TEST(ExtReaderTest, ReportsEachUnusableFileWithItsStatus) {
    struct Case {
        const char* what;
        std::function<void(ExtFile&)> change;
        int32_t status;
    };
    const std::vector<Case> cases = {
        {"file mark misspelt", [](ExtFile& f) { f.header = "COMTRADE-EXT, V5"; }, 1007},
        {"file mark in lower case", [](ExtFile& f) { f.header = "comtrade_ext, V5"; }, 1007},
        {"no comma on line 1", [](ExtFile& f) { f.header = "COMTRADE_EXT"; }, 1001},
        {"version mark without its comma", [](ExtFile& f) { f.header = "COMTRADE_EXT V5"; }, 1007},
        {"version without its V", [](ExtFile& f) { f.header = "COMTRADE_EXT, 5"; }, 1002},
        {"version 3", [](ExtFile& f) { f.header = "COMTRADE_EXT, V3"; }, 1002},
        {"line 5 without separator", [](ExtFile& f) { f.line5 = "1"; }, 1007},
        {"no voltage group", [](ExtFile& f) { f.line5 = "0,1,0"; }, 1007},
        {"33 voltage groups", [](ExtFile& f) { f.line5 = "33,1,0"; }, 1007},
        {"no unit", [](ExtFile& f) { f.line5 = "1,0,0"; }, 1007},
        {"51 units", [](ExtFile& f) { f.line5 = "1,51,0"; }, 1007},
        {"group id 0",
         [](ExtFile& f) {
             f.groups[0] = GroupLine({{1, "0"}});
         },
         1007},
        {"group id 51",
         [](ExtFile& f) {
             f.groups[0] = GroupLine({{1, "51"}});
         },
         1007},
        {"group voltage channel beyond the analog channels",
         [](ExtFile& f) {
             // Channel 7 exists in the recording but is a status channel. The limit is the analog
             // count of 6, not the size of the table.
             f.groups[0] = GroupLine({{5, "7"}});
         },
         1007},
        {"group voltage channel negative",
         [](ExtFile& f) {
             // Only negative numbers are refused at the low end; a 0 in this field is accepted and
             // taken as channel 1.
             f.groups[0] = GroupLine({{3, "-1"}});
         },
         1007},
        {"group primary 0",
         [](ExtFile& f) {
             f.groups[0] = GroupLine({{7, "0"}});
         },
         1007},
        {"group secondary negative",
         [](ExtFile& f) {
             f.groups[0] = GroupLine({{9, "-100"}});
         },
         1007},
        {"group secondary too small for single precision",
         [](ExtFile& f) {
             // 1e-60 is above zero as a double but becomes 0 as a float. A check for a positive
             // value made on the double alone would let it through to the division.
             f.groups[0] = GroupLine({{9, "1e-60"}});
         },
         1007},
        {"unit number 0",
         [](ExtFile& f) {
             f.units[0] = UnitLine({{1, "0"}});
         },
         1007},
        {"unit number 51",
         [](ExtFile& f) {
             f.units[0] = UnitLine({{1, "51"}});
         },
         1007},
        {"phase current beyond the analog channels",
         [](ExtFile& f) {
             f.units[0] = UnitLine({{5, "7"}});
         },
         1007},
        {"phase current negative",
         [](ExtFile& f) {
             f.units[0] = UnitLine({{3, "-4"}});
         },
         1007},
        {"all three phase currents missing",
         [](ExtFile& f) {
             // Both 0 and 999999 mean that the phase is missing. One or two missing phases are
             // accepted, but a unit with no phase current at all is refused.
             f.units[0] = UnitLine({{3, "999999"}, {4, "0"}, {5, "999999"}});
         },
         1007},
        {"CT primary 0",
         [](ExtFile& f) {
             f.units[0] = UnitLine({{7, "0"}});
         },
         1007},
        {"CT secondary not a number",
         [](ExtFile& f) {
             // A text without a leading number is refused just as a rating of 0 is.
             f.units[0] = UnitLine({{9, "n/a"}});
         },
         1007},
        {"CT primary infinite",
         [](ExtFile& f) {
             // 1e400 is beyond the range of a double, whose largest value is about 1.8e308, so
             // being positive is not enough for a rating to be accepted.
             f.units[0] = UnitLine({{7, "1e400"}});
         },
         1007},
        {"unit voltage group 51",
         [](ExtFile& f) {
             // Only the upper end is checked here. An id of 0 or below is accepted and means that
             // the unit has no voltage group.
             f.units[0] = UnitLine({{11, "51"}});
         },
         1007},
        {"channel block marker in lower case", [](ExtFile& f) { f.channelsBegin = "[channels_info_begin]"; },
         1002},
        {"channel block marker with a trailing blank",
         [](ExtFile& f) { f.channelsBegin = "[CHANNELS_INFO_BEGIN] "; }, 1002},
        {"channel count other than the recording's", [](ExtFile& f) { f.channelCount = "5"; }, 1002},
        {"channel block end marker differs", [](ExtFile& f) { f.channelsEnd = "[CHANNELS_INFO_ENDS]"; },
         1002},
        {"action block marker differs", [](ExtFile& f) { f.actionBegin = "ACTION_INFO_BEGIN"; }, 1002},
        {"action block end marker differs", [](ExtFile& f) { f.actionEnd = "[ACTION_INFO_END"; }, 1002},
    };
    for (const Case& k : cases) {
        // A new context and a new file for each row keep one row's change from reaching the next.
        ExtContext c;
        ExtFile f;
        k.change(f);
        EXPECT_EQ(c.Read(f), k.status) << k.what;
    }
}

// The end of the file at each place of the layout.
TEST(ExtReaderTest, ReportsTheEndOfTheFileByWhereItComes) {
    ExtFile f;
    f.skipped = {"skipped"};
    const std::vector<std::string> lines = f.Lines();
    // Line positions (0-based) of the file above and the status an end just before them gives.
    const std::vector<std::pair<size_t, int32_t>> cases = {
        {0, 1002},                                    // empty file
        {1, 1007},                                    // lines 2 to 5
        {2, 1007},  {3, 1007}, {4, 1007}, {5, 1003},  // voltage group lines
        {6, 1002},                                    // unit lines
        {7, 1002},                                    // skipped lines
        {8, 1002},                                    // status counts
        {9, 1002},                                    // status channel lines
        {10, 1002},                                   // channel block marker
        {11, 1002},                                   // channel count
        {12, 1002},                                   // channel lines
        {17, 1002},                                   // last channel line
        {18, 1002},                                   // channel block end
        {19, 1002},                                   // action block marker
        {20, 1002},                                   // action line
        {21, 1002},                                   // action block end
    };
    // The positions in the table hold only for this layout of 22 lines. A change to the default
    // file that adds or removes a line stops the test here and does not test the wrong places.
    ASSERT_EQ(lines.size(), 22u);
    for (const auto& [keep, status] : cases) {
        std::string text;
        for (size_t i = 0; i < keep; ++i) text += lines[i] + "\r\n";
        ExtContext c;
        EXPECT_EQ(c.Read(text), status) << "file ends before line " << keep + 1;
    }
    // The uncut file reads with status 0, so the failures above come from the cut and not from the
    // content.
    ExtContext c;
    EXPECT_EQ(c.Read(f), 0);
}

TEST(ExtReaderTest, AMissingFileCannotBeOpened) {
    ExtContext c;
    // Nothing was written under this name, so the open fails. The empty path below gives the same
    // status.
    c.extPath = c.dir.file("NONE.ext");
    EXPECT_EQ(c.Read(), 1001);
    c.extPath.clear();
    EXPECT_EQ(c.Read(), 1001);
}

TEST(ExtReaderTest, VersionSixAddsTheCapacitanceSwitch) {
    // The version is the number after the "V" of the text after the last comma.
    struct Case {
        const char* header;
        int32_t capacitanceOff;
    };
    // Only the text after the last comma counts: "V6,V5" is version 5 and "V5,V60" is version 60.
    // Blanks before the file mark and a lower-case v are accepted, and version 4 still reads,
    // while version 3 is refused above.
    for (const Case& k :
         {Case{"COMTRADE_EXT, v6", 0}, Case{"  COMTRADE_EXT,V7", 0}, Case{"COMTRADE_EXT,x,  V5", 1},
          Case{"COMTRADE_EXT,V6,V5", 1}, Case{"COMTRADE_EXT,V5,V60", 0}, Case{"COMTRADE_EXT, V4", 1}}) {
        ExtContext c;
        ExtFile f;
        f.header = k.header;
        // Field 33 is 0 and field 34 is 9, so a value copied from the neighbouring field would
        // show as 9 where 0 is expected. Versions 4 and 5 ignore both and leave the switch at 1.
        f.units[0] = UnitLine({{33, "0"}, {34, "9"}});
        ASSERT_EQ(c.Read(f), 0) << k.header;
        EXPECT_EQ(c.config->Units[0].capacitanceOff, k.capacitanceOff) << k.header;
    }
}

TEST(ExtReaderTest, VersionSixReadsTheRemoteSourceImpedanceFromField35) {
    // A negative or empty field gives 0 and not an error. The last row has a usable number in
    // field 35, but a version 5 file does not have it read.
    const struct {
        const char* header;
        const char* field;
        float ohm;
    } cases[] = {{"COMTRADE_EXT, V6", "13.4", 13.4f},
                 {"COMTRADE_EXT, V6", "-3", 0.0f},
                 {"COMTRADE_EXT, V6", "", 0.0f},
                 {"COMTRADE_EXT, V5", "13.4", 0.0f}};
    for (const auto& k : cases) {
        ExtContext c;
        ExtFile f;
        f.header = k.header;
        f.units[0] = UnitLine({{33, "0"}, {34, "9"}, {35, k.field}});
        ASSERT_EQ(c.Read(f), 0) << k.header << " " << k.field;
        EXPECT_FLOAT_EQ(c.config->Units[0].remoteSourceOhm, k.ohm) << k.header << " " << k.field;
    }
}

TEST(ExtReaderTest, UnitsArePrescaledOnlyWhenLineTwoIsExactlyYes) {
    // The comparison takes in blanks and case, so "YES " counts as not prescaled. None of these
    // texts makes the read fail, not even an empty line.
    for (const auto& [text, prescaled] : std::vector<std::pair<std::string, int32_t>>{
             {"YES", 1}, {"yes", 0}, {"YES ", 0}, {" YES", 0}, {"NO", 0}, {"", 0}}) {
        ExtContext c;
        ExtFile f;
        f.prescaled = text;
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->UnitsPrescaled, prescaled) << "'" << text << "'";
    }
}

TEST(ExtReaderTest, LineFiveGivesTheLinesToSkipAfterItsLastSeparator) {
    {
        // Two numbers only: the unit count also serves as the number of lines to skip.
        ExtContext c;
        ExtFile f;
        f.units = {UnitLine(), UnitLine({{1, "2"}})};
        // Two groups of lines depend on the second number here: the two unit lines and the two
        // lines skipped after them.
        f.line5 = "1,2";
        // The second skipped line looks like the real block marker. A reader that searched for the
        // marker and did not count lines would start the channel block too early.
        f.skipped = {"junk,1,2", "[CHANNELS_INFO_BEGIN]"};
        // With a count of 0 no status channel line follows, so the channel block marker comes
        // right after the counts.
        f.statusCounts = "0";
        f.statusLines.clear();
        // Exactly two lines skipped: one fewer or more would put "[CHANNELS_INFO_BEGIN]" or the
        // status count line out of place.
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->UnitCount, 2);
    }
    {
        ExtContext c;
        ExtFile f;
        // The first two numbers are the group and unit counts and the last one is the number of
        // lines to skip. The 9 between them has no effect, and blanks before the numbers are
        // allowed.
        f.line5 = " 1, 1, 9, 3";
        f.skipped = {"a", "b", "c"};
        ASSERT_EQ(c.Read(f), 0);
        // The status list after the three skipped lines is the file's own.
        EXPECT_EQ(c.config->UnitStatusCount[0], 2);
        EXPECT_EQ(c.config->UnitStatusChannels[0][1], 2);
        EXPECT_EQ(c.config->UnitStatusRoles[0][1], 29);
    }
}

TEST(ExtReaderTest, VoltageGroupSetsTheRatioOfItsChannelsAndKeepsItsRatings) {
    struct Case {
        std::map<int, std::string> fields;
        float ratio;
    };
    // In the third row 0.5 MV is 500000 V, and 500000 / 100 = 5000. In the fourth the factor is on
    // the secondary side: 0.1 kV is 100 V, and 110000 / 100 = 1100. With unknown text the bare
    // numbers divide, 220 / 100 = 2.2.
    const std::vector<Case> cases = {
        {{{7, "110"}, {8, "KV"}, {9, "100"}, {10, "V"}}, 1100.0f},
        {{{7, "110"}, {8, "kv"}, {9, "100"}, {10, "v"}}, 1100.0f},  // without regard to case
        {{{7, "0.5"}, {8, "Mv"}, {9, "100"}, {10, "V"}}, 5000.0f},
        {{{7, "110000"}, {8, "V"}, {9, "0.1"}, {10, "kV"}}, 1100.0f},
        {{{7, "220"}, {8, "kilovolt"}, {9, "100"}, {10, "V"}}, 2.2f},  // unknown text: factor 1
    };
    for (const Case& k : cases) {
        ExtContext c;
        ExtFile f;
        f.groups[0] = GroupLine(k.fields);
        f.channels[0] = "1,1,0,KV,100,V,0,0,Ua";  // leaves the group's ratio on channel 1
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_FLOAT_EQ(c.Channel(1).VoltageRatio, k.ratio) << k.fields.at(8);
        // The stored ratings are the numbers as written, without the unit factor: 0.5 stays 0.5
        // for "Mv". Code that needs volts has to apply the factor itself.
        EXPECT_EQ(c.config->VoltageGroups[0].primary, ParseLeadingDouble(k.fields.at(7)));
        EXPECT_EQ(c.config->VoltageGroups[0].secondary, ParseLeadingDouble(k.fields.at(9)));
    }
}

TEST(ExtReaderTest, VoltageChannelZeroIsTakenAsChannelOne) {
    ExtContext c;
    ExtFile f;
    // Zero is moved up to channel 1, while a negative number in the same field is refused with
    // 1007. The blank before the 2 tests that the number is still read.
    f.groups[0] = GroupLine({{3, "0"}, {4, " 2"}, {5, "3"}});
    f.channels[0] = "1,1,0,KV,100,V,0,0,Ua";
    ASSERT_EQ(c.Read(f), 0);
    EXPECT_EQ(c.config->VoltageGroups[0].voltageChannels[0], 1);
    EXPECT_FLOAT_EQ(c.Channel(1).VoltageRatio, 1100.0f);
}

TEST(ExtReaderTest, MissingPhaseCurrentIsMarkedAndGetsNoRatio) {
    ExtContext c;
    ExtFile f;
    // Field 32 is written in decimal: 4353 is 0x1101, the mask with the digit of phase B at 0.
    f.units[0] = UnitLine({{4, "999999"}, {31, "0"}, {32, "4353"}});
    // Channels 1 and 5 keep whatever ratio the unit lines give them.
    f.channels[0] = "1,1,0,KV,100,V,0,0,Ua";
    f.channels[4] = "5,2,0,A,5,A,0,0,Ib";
    ASSERT_EQ(c.Read(f), 0);
    const MonitoredUnit& u = c.config->Units[0];
    EXPECT_EQ(u.currentChannels[0], 4);
    // The missing phase is stored as channel 1, which is also a real voltage channel. Whether a
    // phase is there must therefore be taken from currentPresence and not from the channel number.
    EXPECT_EQ(u.currentChannels[1], 1);
    EXPECT_EQ(u.currentChannels[2], 6);
    EXPECT_EQ(u.currentPresence, 0x1101);
    EXPECT_EQ(u.partialCurrents, 1);
    EXPECT_EQ(u.missingPhaseCount, 1);
    EXPECT_EQ(u.missingPhaseMask, 0x1101);
    // Channel 1 only stands in for the missing phase B, so it must not receive the CT ratio of 120
    // that channels 4 and 6 get.
    EXPECT_EQ(c.Channel(1).CurrentRatio, 0.0f);
    EXPECT_EQ(c.Channel(5).CurrentRatio, 0.0f);
    EXPECT_FLOAT_EQ(c.Channel(4).CurrentRatio, 120.0f);
    EXPECT_FLOAT_EQ(c.Channel(6).CurrentRatio, 120.0f);
}

TEST(ExtReaderTest, TwoMissingPhasesAreAcceptedWithZeroAsWellAs999999) {
    ExtContext c;
    ExtFile f;
    f.units[0] = UnitLine({{3, "0"}, {5, "999999"}, {31, "8"}});
    ASSERT_EQ(c.Read(f), 0);
    const MonitoredUnit& u = c.config->Units[0];
    // Only phase B is left: 0x10 for B plus the 0x1000 digit, with the digits of A and C at 0.
    EXPECT_EQ(u.currentPresence, 0x1010);
    EXPECT_EQ(u.missingPhaseCount, 2);
    EXPECT_EQ(u.currentChannels[0], 1);
    EXPECT_EQ(u.currentChannels[1], 5);
    EXPECT_EQ(u.currentChannels[2], 1);
    EXPECT_EQ(u.partialCurrents, 1);
}

TEST(ExtReaderTest, UnitKindDecidesWhetherTheCurrentsAreAnIncompleteSet) {
    struct Case {
        const char* kind;
        bool phaseMissing;
        uint8_t partial;
    };
    // Kinds 0 and 8 count as partial even with three currents, and kinds 1, 3, 4 and 6 are not
    // partial even with one missing. Kinds 7, 9 and -1 follow the currents: partial only when a
    // phase is missing.
    const std::vector<Case> cases = {
        {"0", false, 1}, {"8", false, 1}, {"0", true, 1},   {"1", true, 0},  {"3", true, 0},
        {"4", true, 0},  {"6", true, 0},  {"7", true, 1},   {"7", false, 0}, {"9", true, 1},
        {"9", false, 0}, {"-1", true, 1}, {"-1", false, 0},
    };
    for (const Case& k : cases) {
        ExtContext c;
        ExtFile f;
        std::map<int, std::string> fields = {{31, k.kind}};
        if (k.phaseMissing) fields[5] = "999999";
        f.units[0] = UnitLine(fields);
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->Units[0].partialCurrents, k.partial)
            << "kind " << k.kind << " missing " << k.phaseMissing;
        // The number of missing phases follows the currents alone. Kind 4 with one phase missing
        // is not partial and still counts 1.
        EXPECT_EQ(c.config->Units[0].missingPhaseCount, k.phaseMissing ? 1 : 0);
    }
}

TEST(ExtReaderTest, UnitWithoutVoltageGroupIsNotConfigured) {
    // Group 7 is not defined in this file, yet the unit counts as configured. The reader looks
    // only at whether the id is above zero, so a later lookup may find no group with that id.
    for (const auto& [id, none] :
         std::vector<std::pair<std::string, int32_t>>{{"0", 1}, {"-3", 1}, {"7", 0}}) {
        ExtContext c;
        ExtFile f;
        f.units[0] = UnitLine({{11, id}});
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->Units[0].voltageGroupId, ParseLeadingInt(id));
        EXPECT_EQ(c.config->Units[0].noVoltageGroup, none) << id;
        EXPECT_EQ(c.config->Units[0].configured, 1 - none) << id;
    }
}

TEST(ExtReaderTest, UnitNumberIsStoredAsWrittenWhateverItsPosition) {
    ExtContext c;
    ExtFile f;
    // Units are stored in the order of their lines: the unit numbered 7 lands in entry 0. The
    // number is data and not an index.
    f.units = {UnitLine({{1, "7"}, {2, "T1 HV"}, {31, "4"}}), UnitLine({{1, "1"}})};
    f.statusCounts = "0";
    f.statusLines.clear();
    ASSERT_EQ(c.Read(f), 0);
    EXPECT_EQ(c.config->Units[0].number, 7);
    EXPECT_EQ(c.config->Units[0].kind, 4);
    EXPECT_STREQ(c.config->Units[0].name, "T1 HV");
    EXPECT_EQ(c.config->Units[1].number, 1);
    EXPECT_EQ(c.config->Units[6].number, 0);  // the entry the number names is not touched
}

TEST(ExtReaderTest, CtRatingsKeepTheirValuesAndTheirUnitTextsAreUpperCased) {
    struct Case {
        const char* primaryUnit;
        const char* secondaryUnit;
        const char* storedPrimaryUnit;
        float ratio;
    };
    // The second row gives 600 kA / 5 A = 600000 / 5 = 120000, and the third 600 / 0.005 = 120000.
    // When both sides carry the same factor it cancels, and unknown text such as "amp" counts as
    // factor 1.
    for (const Case& k :
         {Case{"A", "A", "A", 120.0f}, Case{"ka", "A", "KA", 120000.0f}, Case{"A", "mA", "A", 120000.0f},
          Case{"kA", "KA", "KA", 120.0f}, Case{"amp", "A", "AMP", 120.0f}}) {
        ExtContext c;
        ExtFile f;
        f.units[0] = UnitLine({{8, k.primaryUnit}, {10, k.secondaryUnit}});
        f.channels[3] = "4,2,0,A,5,A,0,0,Ia";  // channel 4 keeps the unit line's ratio
        ASSERT_EQ(c.Read(f), 0);
        const MonitoredUnit& u = c.config->Units[0];
        EXPECT_EQ(u.ctPrimary, 600.0f);
        EXPECT_EQ(u.ctSecondary, 5.0f);
        EXPECT_STREQ(u.ctPrimaryUnit, k.storedPrimaryUnit);
        EXPECT_FLOAT_EQ(c.Channel(4).CurrentRatio, k.ratio) << k.primaryUnit << "/" << k.secondaryUnit;
        // A unit line sets only the current ratio. A channel line with usable ratings sets both,
        // which is why the channel 4 line above has a primary of 0.
        EXPECT_EQ(c.Channel(4).VoltageRatio, 0.0f);
    }
}

TEST(ExtReaderTest, StatusChannelLinesGiveChannelAndRolePairs) {
    ExtContext c;
    ExtFile f;
    f.units = {UnitLine(), UnitLine({{1, "2"}}), UnitLine({{1, "3"}})};
    // Fewer counts than units: the last count repeats. Unit 2's line is for no unit (0); unit
    // 3's line names unit 1 again, with one field lacking its colon.
    f.statusCounts = "1,3";
    f.statusLines = {"1, 12:25", "0,5:26,6:27,7:28", "1,13:29,junk,14:42"};
    ASSERT_EQ(c.Read(f), 0);
    const RecorderConfig& config = *c.config;
    // The counts are stored by the unit's position. The line that names unit 1 a second time
    // rewrites its pairs but leaves its count at 1.
    EXPECT_EQ(config.UnitStatusCount[0], 1);
    EXPECT_EQ(config.UnitStatusCount[1], 3);
    EXPECT_EQ(config.UnitStatusCount[2], 3);
    // The third line overwrote entry 0 and entry 2; entry 1 ("junk") kept nothing new.
    EXPECT_EQ(config.UnitStatusChannels[0][0], 13);
    EXPECT_EQ(config.UnitStatusRoles[0][0], 29);
    // A field without a colon still uses up its place, so 14:42 goes to entry 2 and does not move
    // up to entry 1.
    EXPECT_EQ(config.UnitStatusChannels[0][1], 0);
    EXPECT_EQ(config.UnitStatusChannels[0][2], 14);
    EXPECT_EQ(config.UnitStatusRoles[0][2], 42);
    // Units 2 and 3 have a count of 3 but empty lists, because the first field of a status line,
    // and not its position, selects the list. A count therefore does not promise filled entries.
    for (int u = 1; u < 3; ++u) EXPECT_EQ(config.UnitStatusChannels[static_cast<size_t>(u)][0], 0) << u;
}

TEST(ExtReaderTest, StatusLineWithFewerPairsRepeatsItsLastPair) {
    ExtContext c;
    ExtFile f;
    f.statusCounts = "3";
    f.statusLines = {"1,12:25"};
    ASSERT_EQ(c.Read(f), 0);
    // The count asks for three pairs and the line has one, so entries 0 to 2 all hold 12:25. Entry
    // 3 lies beyond the count and stays 0.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(c.config->UnitStatusChannels[0][static_cast<size_t>(j)], 12);
        EXPECT_EQ(c.config->UnitStatusRoles[0][static_cast<size_t>(j)], 25);
    }
    EXPECT_EQ(c.config->UnitStatusChannels[0][3], 0);
}

TEST(ExtReaderTest, StatusListsStayWithinTheirTables) {
    ExtContext c;
    ExtFile f;
    f.units = {UnitLine(), UnitLine({{1, "2"}})};
    std::string pairs = "1";
    // Pair j is written as j:j+100, so an entry shows which pair it came from. There are 40 pairs,
    // more than one line may give.
    for (int j = 1; j <= 40; ++j) pairs += "," + std::to_string(j) + ":" + std::to_string(j + 100);
    // A count beyond the list's 256 entries, and a line naming unit 51.
    f.statusCounts = "300,-5";
    // One line is enough for two units, because the count of -5 is taken as 0 and such a unit has
    // no line. Unit 51 has no list, so the line is read but stores nothing.
    f.statusLines = {"51,9:9"};
    ASSERT_EQ(c.Read(f), 0);
    EXPECT_EQ(c.config->UnitStatusCount[0], 256);
    EXPECT_EQ(c.config->UnitStatusCount[1], 0);
    for (const auto& list : c.config->UnitStatusChannels) EXPECT_EQ(list[0], 0);

    // A second context starts with an empty configuration, so entry 32 can only be non-zero if
    // this read wrote it.
    ExtContext d;
    f.statusCounts = "40,0";
    f.statusLines = {pairs};
    ASSERT_EQ(d.Read(f), 0);
    // Entry 31 holds the thirty-second pair, 32:132, the last one taken from the line.
    EXPECT_EQ(d.config->UnitStatusChannels[0][31], 32);
    EXPECT_EQ(d.config->UnitStatusRoles[0][31], 132);
    EXPECT_EQ(d.config->UnitStatusChannels[0][32], 0);  // one line gives at most 32 pairs
}

TEST(ExtReaderTest, ChannelWithoutUsableRatingsIsTakenAtFaceValue) {
    // One bad rating is enough: a primary of 0, a negative primary or a secondary of 0. The other
    // rating is then dropped too, and both are stored as 1.
    for (const char* line : {"4,2,0,kA,5,A,0,0,Ia", "4,2,-600,A,5,A,0,0,Ia", "4,2,600,kA,0,A,0,0,Ia"}) {
        ExtContext c;
        // The recording's unit differs from the texts in the lines ("kA", "A"), so the checks
        // below show that both stored unit texts come from the recording.
        c.Channel(4).Unit = "KA";
        // 7 is a marker value. Finding it again after the read shows that an unrated line leaves
        // the channel's ratios alone and does not set them to 1.
        c.Channel(4).VoltageRatio = 7.0f;
        ExtFile f;
        f.units[0] = UnitLine({{4, "999999"}, {3, "999999"}, {5, "5"}});  // leaves channel 4 to this line
        f.channels[3] = line;
        ASSERT_EQ(c.Read(f), 0) << line;
        const AnalogChannelParam& p = c.config->AnalogParams[3];
        EXPECT_EQ(p.index, 4);
        EXPECT_EQ(p.kind, 2);
        EXPECT_EQ(p.primary, 1.0f);
        EXPECT_EQ(p.secondary, 1.0f);
        EXPECT_EQ(p.ratio, 1.0f);
        EXPECT_STREQ(p.primaryUnit, "KA") << line;
        EXPECT_STREQ(p.secondaryUnit, "KA") << line;
        EXPECT_EQ(c.Channel(4).VoltageRatio, 7.0f);
        EXPECT_EQ(c.Channel(4).CurrentRatio, 0.0f);
    }
}

TEST(ExtReaderTest, ChannelUnitFactorsFollowTheKindAndTheExactText) {
    struct Case {
        std::string line;
        float ratio;
    };
    // Escapes keep these two bytes the same whatever encoding the source file is saved in.
    const std::string ohm = "\xA6\xB8";
    // The factor depends on the kind and on the exact spelling, unlike in group and unit lines,
    // where case does not matter. "kV" is therefore unknown here and gives 110 / 100 = 1.1. In the
    // fourth row 100 mV is 0.1 V, and 110000 / 0.1 = 1100000. The lines stop after the secondary
    // unit, so the remaining fields may be absent.
    const std::vector<Case> cases = {
        {"1,1,110,KV,100,V", 1100.0f},
        {"1,1,110,kV,100,V", 1.1f},  // lower-case k: not recognised
        {"1,3,1,MV,100,V", 10000.0f},
        {"1,1,110000,V,100,mV", 1100000.0f},
        {"1,2,600,A,5,A", 120.0f},
        {"1,4,1,MA,1000,A", 1000.0f},  // MA is mega here
        {"1,2,600,A,5000,mA", 120.0f},
        {"1,2,600,A,5,a", 120.0f},
        {"1,2,1.2,KA,5,A", 240.0f},
        {"1,7,10,MW,1,KW", 10000.0f},
        {"1,8,10,MVar,1,KVar", 10000.0f},
        {"1,8,10,MVAR,1,Var", 10.0f},  // only the exact spelling counts
        {"1,10,2,K" + ohm + ",1," + ohm, 2000.0f},
        {"1,5,110,KV,100,V", 1.1f},  // kinds without a unit family: factor 1
        {"1,0,110,KV,100,V", 1.1f},
        {"1,1,110, KV,100,V", 1100.0f},  // leading blanks are not part of the text
    };
    for (const Case& k : cases) {
        ExtContext c;
        ExtFile f;
        f.channels[0] = k.line;
        ASSERT_EQ(c.Read(f), 0) << k.line;
        EXPECT_FLOAT_EQ(c.config->AnalogParams[0].ratio, k.ratio) << k.line;
        // Both ratios receive the channel's ratio whatever its kind, replacing the 1100 that the
        // group line had set on channel 1.
        EXPECT_FLOAT_EQ(c.Channel(1).VoltageRatio, k.ratio) << k.line;
        EXPECT_FLOAT_EQ(c.Channel(1).CurrentRatio, k.ratio) << k.line;
        // The ratings themselves stay as written.
        const std::string afterKind = k.line.substr(k.line.find(',', 2) + 1);
        EXPECT_EQ(c.config->AnalogParams[0].primary, static_cast<float>(ParseLeadingDouble(afterKind)));
    }
}

TEST(ExtReaderTest, ActionLineGivesTheStartChannelAndReason) {
    // The first field is passed over; a line of one field gives it to every later field too.
    for (const auto& [line, channel, reason] : std::vector<std::tuple<std::string, int, int>>{
             {"0,5,2", 5, 2}, {"1, 12, 30", 12, 30}, {"3", 3, 3}, {"0,,-4", 0, -4}}) {
        ExtContext c;
        ExtFile f;
        // An empty field is not a missing one: "0,,-4" gives start channel 0, while "3" has no
        // second field and repeats its 3. A negative reason is stored as it is.
        f.action = line;
        ASSERT_EQ(c.Read(f), 0) << line;
        EXPECT_EQ(c.config->StartChannel, channel) << line;
        EXPECT_EQ(c.config->StartReason, reason) << line;
    }
}

TEST(ExtReaderTest, LongNamesAndUnitTextsAreCutToWholeCharacters) {
    ExtContext c;
    ExtFile f;
    // 20 ASCII bytes and then double-byte characters: the tenth would straddle the last byte.
    std::string name = "FEEDER-0123456789-XY";
    // Twenty characters of two bytes each bring the name to 60 bytes, more than the field holds.
    for (int i = 0; i < 20; ++i) name += "\xC0\xA1";
    f.units[0] = UnitLine({{2, name}, {8, "KAKAKAKAKA"}});
    f.channels[0] = "1,1,110," + std::string(40, 'K') + ",100,V";
    ASSERT_EQ(c.Read(f), 0);
    const MonitoredUnit& u = c.config->Units[0];
    // The name field takes 39 bytes of text. After 20 ASCII bytes 19 are left, which is nine whole
    // characters and half of a tenth, so the cut comes at 38 bytes.
    EXPECT_EQ(std::string(u.name), name.substr(0, 20 + 2 * 9));
    EXPECT_STREQ(u.ctPrimaryUnit, "KAKAKAK");
    EXPECT_EQ(std::string(c.config->AnalogParams[0].primaryUnit), std::string(31, 'K'));
    // The long unit text matches no known unit, so the factor is 1 and the ratio 110 / 100 = 1.1.
    EXPECT_FLOAT_EQ(c.config->AnalogParams[0].ratio, 1.1f);
}

TEST(ExtReaderTest, RecordingWithMoreChannelsThanTheTablesStaysInBounds) {
    {
        // 600 analog channels: the parameter table holds 512, the channel ratios are still set.
        ExtContext c(std::vector<std::string>(600, "A"));
        ExtFile f;
        f.channelCount = "600";
        f.channels.clear();
        for (int j = 1; j <= 600; ++j) f.channels.push_back(std::to_string(j) + ",2,600,A,5,A");
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->AnalogParams[511].index, 512);
        EXPECT_FLOAT_EQ(c.Channel(600).CurrentRatio, 120.0f);
    }
    {
        // More analog channels claimed than the channel table holds.
        ExtContext c;
        c.recording.AnalogCount = 8;
        // The two counts now contradict each other. Channel 8 passes the check against the analog
        // count, but a write to the channel table has to keep to the channel count of 6.
        c.recording.ChannelCount = 6;
        ExtFile f;
        f.groups[0] = GroupLine({{5, "8"}});
        f.channelCount = "8";
        f.channels.push_back("7,1,1,V,1,V");
        f.channels.push_back("8,1,1,V,1,V");
        ASSERT_EQ(c.Read(f), 0);
        EXPECT_EQ(c.config->VoltageGroups[0].voltageChannels[2], 8);
        // The parameter table has its own limit, so channel 8 gets its entry although it lies
        // beyond the channel count.
        EXPECT_EQ(c.config->AnalogParams[7].index, 8);
    }
    {
        // No channel table at all.
        ExtContext c;
        // The counts still say six analog channels, so the file matches the recording and the read
        // must succeed without touching a channel.
        c.recording.Channels.reset();
        ExtFile f;
        f.channels[1] = "2,1,0,KV,100,V";  // unrated, and no recording unit to fall back on
        EXPECT_EQ(c.Read(f), 0);
        EXPECT_STREQ(c.config->AnalogParams[0].primaryUnit, "KV");
        EXPECT_STREQ(c.config->AnalogParams[1].primaryUnit, "");
        EXPECT_EQ(c.config->AnalogParams[1].ratio, 1.0f);
    }
}

// The recording of a traction substation that tests/data/ext holds, with its channel table as
// the configuration reader would leave it (taken from its .CFG).
struct FeederRecording {
    // Starts with no channels at all; the constructor below sets the counts and the table from the
    // .CFG file.
    ExtContext c{{}, 0};
    FeederRecording() {
        const std::string data = std::string(VELKORN_TEST_DATA) + "/ext/";
        c.dir.copyIn(data + "FEEDER1.ext", "REC.ext");
        LineReader cfg;
        // ASSERT_TRUE returns from the function and cannot be used in a constructor, so a failed
        // open is recorded and the code goes on.
        EXPECT_TRUE(cfg.Open(data + "FEEDER1.CFG"));
        std::string line;
        cfg.ReadLine(line);
        // The second read replaces the first line, which is not needed. The second line holds the
        // three channel counts.
        cfg.ReadLine(line);
        Recording& recording = c.recording;
        recording.ChannelCount = ParseLeadingInt(line);
        // The total stands before the first comma, the analog count after it and the status count
        // after the last one. Only the leading number is parsed, so a letter behind a count does
        // no harm.
        recording.AnalogCount = ParseLeadingInt(line.substr(line.find(',') + 1));
        recording.StatusCount = ParseLeadingInt(line.substr(line.rfind(',') + 1));
        recording.Channels = std::make_unique<ComtradeChannel[]>(static_cast<size_t>(recording.ChannelCount));
        for (int32_t i = 0; i < recording.ChannelCount && cfg.ReadLine(line); ++i) {
            std::vector<std::string> fields;
            for (size_t at = 0;; at = line.find(',', at) + 1) {
                // For the last field find returns npos, and the length passed to substr then
                // reaches past the end, which takes the rest of the line. The break below comes
                // before the loop step could add 1 to npos.
                fields.push_back(line.substr(at, line.find(',', at) - at));
                if (line.find(',', at) == std::string::npos) break;
            }
            ComtradeChannel& ch = recording.Channels[static_cast<size_t>(i)];
            ch.Index = i;
            ch.Number = ParseLeadingInt(fields[0]);
            ch.Name = fields[1];
            // Only analog lines have their unit taken from the fifth field. Status channels keep
            // the default unit.
            if (i < recording.AnalogCount) ch.Unit = fields[4] == "Hz" ? "HZ" : fields[4];
        }
    }
};

TEST(ExtReaderTest, ReadsTheTractionSubstationFixture) {
    FeederRecording r;
    ASSERT_EQ(r.c.Read(), 0);
    const Recording& recording = r.c.recording;
    const RecorderConfig& config = *r.c.config;
    ASSERT_EQ(recording.AnalogCount, 14);
    ASSERT_EQ(recording.StatusCount, 6);
    EXPECT_EQ(config.UnitsPrescaled, 1);
    EXPECT_EQ(config.VoltageGroupCount, 2);
    EXPECT_EQ(config.UnitCount, 3);

    // Feeder 1: railway feeder across A-C, phase B not instrumented.
    const MonitoredUnit& f1 = config.Units[0];
    EXPECT_STREQ(f1.name, "1\xBA\xC5\xC0\xA1\xCF\xDF");  // 1号馈线
    EXPECT_EQ(f1.kind, 0);
    EXPECT_EQ(f1.currentPresence, 0x1101);
    EXPECT_EQ(f1.missingPhaseMask, 0x1101);
    EXPECT_EQ(f1.partialCurrents, 1);
    EXPECT_EQ(f1.voltageGroupId, 2);
    EXPECT_EQ(f1.configured, 1);
    EXPECT_EQ(f1.capacitanceOff, 1);
    EXPECT_FLOAT_EQ(f1.lengthKm, 18.5f);
    // Feeder 2: kind 8 across A-B, phase C not instrumented.
    const MonitoredUnit& f2 = config.Units[1];
    EXPECT_EQ(f2.kind, 8);
    // The digit of phase C, 0x100, is 0 while those of A and B are set.
    EXPECT_EQ(f2.currentPresence, 0x1011);
    EXPECT_EQ(f2.missingPhaseMask, 0x1011);
    EXPECT_EQ(f2.partialCurrents, 1);
    // Transformer HV side: kind 4, a full three-phase set.
    const MonitoredUnit& t1 = config.Units[2];
    EXPECT_EQ(t1.number, 3);
    EXPECT_EQ(t1.kind, 4);
    EXPECT_EQ(t1.partialCurrents, 0);
    EXPECT_EQ(t1.currentPresence, 0x1111);
    EXPECT_EQ(t1.voltageGroupId, 1);

    const float expected[14] = {1100, 1100, 1100, 275, 275, 275, 120, 120, 80, 80, 300, 300, 300, 0};
    for (int n = 1; n <= 14; ++n) {
        // The voltage ratio is checked on the current channels too, because a rated channel line
        // writes the same value to both ratios.
        EXPECT_FLOAT_EQ(recording.Channels[static_cast<size_t>(n - 1)].VoltageRatio, expected[n - 1]) << n;
    }
    EXPECT_STREQ(config.AnalogParams[13].primaryUnit, "HZ");
    EXPECT_EQ(config.UnitStatusCount[2], 1);
    EXPECT_EQ(config.UnitStatusChannels[2][0], 5);
    EXPECT_EQ(config.UnitStatusRoles[2][0], 28);
    EXPECT_EQ(config.StartChannel, 7);
    // The start channel is a number counted from 1, so channel 7 is entry 6 of the table.
    EXPECT_EQ(recording.Channels[6].Name, "1\xBA\xC5\xC0\xA1\xCF\xDFIa");
    EXPECT_EQ(config.StartReason, 1);
}

// The recorder configuration stage: the .ext file is read only when the .inf file gives
// nothing usable, and it writes over what that reader left.
// A context holding the recording of c, pointed at its .ext file and at a .inf file that
// does not exist.
std::unique_ptr<CFaultAnalyzer> ContextOf(ExtContext& c) {
    auto a = std::make_unique<CFaultAnalyzer>();
    // The move takes the channel table out of c, so c.Channel() must not be used afterwards. c
    // itself is still needed, since both paths point into its directory.
    a->recording = std::move(c.recording);
    a->paths.InfPath = c.dir.file("REC.inf");
    a->paths.ExtPath = c.extPath;
    return a;
}

TEST(RecorderConfigurationTest, FallsBackToTheExtFileOnTopOfWhatWasThere) {
    ExtContext c;
    const auto a = ContextOf(c);
    // These values are set before the read to tell overwritten fields from untouched ones: the
    // file describes one unit, so entry 5 should keep its number.
    a->config.StatusRoles[0] = 25;
    a->config.Units[0].currentChannels[3] = 9;
    a->config.Units[0].kind = 3;
    a->config.Units[5].number = 6;
    // The file is written directly, because c.Read() would fill c's own configuration and not the
    // one in the context under test.
    c.dir.write("REC.ext", ExtFile{}.Text());
    ASSERT_EQ(ReadRecorderConfiguration(a->paths, a->recording, a->config), 0);
    EXPECT_EQ(a->config.UnitCount, 1);
    EXPECT_EQ(a->config.Units[0].kind, 1);                // overwritten
    EXPECT_EQ(a->config.Units[0].currentChannels[3], 9);  // not a field of the .ext file
    EXPECT_EQ(a->config.Units[5].number, 6);
    EXPECT_EQ(a->config.StatusRoles[0], 25);
    EXPECT_FLOAT_EQ(a->recording.Channels[3].CurrentRatio, 120.0f);  // the recording's channels rated

    // Here neither file exists, so the fallback fails as well and the stage has to return a
    // non-zero status.
    ExtContext none;
    const auto n = ContextOf(none);
    EXPECT_NE(ReadRecorderConfiguration(n->paths, n->recording, n->config), 0);
}

}  // namespace
