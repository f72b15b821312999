/*
 * Checks how the line sections of a .inf file become monitored units, voltage groups and switch
 * lists in the recorder configuration. A test sizes the recording, joins section texts into one
 * file, has the fixture write and read it, then compares the filled tables with the text. The
 * recording must be sized before the read, because channel numbers are judged against it. Section
 * number k lands in Units[k - 1], while channel numbers and group ids count from 1, with 0 for
 * none. Table-driven tests call Reset before each case, since recording and configuration are
 * fixture members that would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/inf_test_fixture.h"

namespace {

class InfLineUnitsTest : public InfFixture {
  protected:
    // A version-2 file with 9 analog channels (1-3 voltages of one bus, 4-6 of another,
    // 7-9 currents), 4 status channels with roles, and the given line sections.
    int32_t ReadLines(const std::string& lines, const std::string& version = "VOLQINF_V2") {
        // Replaces any channel table set earlier, so a test that needs other channel counts must
        // call ReadInf itself.
        SetRecording(9, 4);
        return ReadInf(Public(version) + AnalogSection(9, 6) + StatusSection(4, "Jump_B") + lines);
    }
    // The keys must bring their own line ends, because the next section header is appended
    // directly behind them.
    static std::string Line(int k, const std::string& keys) {
        return "[VOLQ Line_#" + std::to_string(k) + "]\r\n" + keys;
    }
};

TEST_F(InfLineUnitsTest, TheNameIsTheTextAfterTheLastCommaOfDevId) {
    // The four sections cover one comma, no comma (the whole text is the name), no DEV_ID at all
    // (DevName) and two commas, where only the text behind the second counts.
    ASSERT_EQ(ReadLines(Line(1, "DEV_ID=3,Feeder A\r\n") + Line(2, "DEV_ID=Feeder B\r\n") +
                        Line(3, "LENGTH=1\r\n") + Line(4, "DEV_ID=1,2,\xCF\xDF\xC2\xB7\r\n")),
              0);
    EXPECT_STREQ(config->Units[0].name, "Feeder A");
    EXPECT_STREQ(config->Units[1].name, "Feeder B");
    EXPECT_STREQ(config->Units[2].name, "DevName");
    EXPECT_STREQ(config->Units[3].name, "\xCF\xDF\xC2\xB7");
    for (int u = 0; u < 4; ++u) EXPECT_EQ(config->Units[u].number, u + 1);
}

TEST_F(InfLineUnitsTest, TheTypeTextGivesTheKind) {
    struct Case {
        const char* version;
        const char* keys;
        int32_t kind;
    };
    // The version decides both the key and the spelling: LINE_ABC under TYPE is a line in version
    // 1, LINE under OBJECT_TYPE in version 2, and each is a bypass in the other. Blanks around the
    // text are dropped, but case matters: " RAILWAY " is recognised and "railway" is not.
    // Unrecognised text and a missing key both end as bypass.
    const Case cases[] = {
        {"VOLQINF_V1", "TYPE= RAILWAY \r\n", kUnitRailway},
        {"VOLQINF_V1", "TYPE=railway\r\n", kUnitBypass},
        {"VOLQINF_V1", "TYPE=LINE_ABC\r\n", kUnitLine},
        {"VOLQINF_V1", "TYPE=LINE\r\n", kUnitBypass},
        {"VOLQINF_V1", "OBJECT_TYPE=LINE\r\n", kUnitBypass},  // version 1 reads only TYPE
        {"VOLQINF_V2", "OBJECT_TYPE=LINE\r\n", kUnitLine},
        {"VOLQINF_V2", "OBJECT_TYPE=LINE_ABC\r\n", kUnitBypass},
        {"VOLQINF_V2", "TYPE=LINE\r\n", kUnitBypass},
        {"VOLQINF_V2", "OBJECT_TYPE=BUS_CONNECTION\r\n", kUnitBusConnection},
        {"VOLQINF_V2", "OBJECT_TYPE=BYPASS\r\n", kUnitBypass},
        {"VOLQINF_V2", "OBJECT_TYPE=TRANSFORMER\r\n", kUnitBypass},
        {"VOLQINF_V2", "DEV_ID=1,x\r\n", kUnitBypass},
    };
    for (const Case& c : cases) {
        Reset();
        // A value no case expects, so a kind the reader leaves unwritten shows up, as in the last
        // row, which has no type key. It has to follow Reset, which replaces the configuration.
        config->Units[0].kind = 99;
        ASSERT_EQ(ReadLines(Line(1, c.keys), c.version), 0);
        EXPECT_EQ(config->Units[0].kind, c.kind) << c.version << " " << c.keys;
    }
}

TEST_F(InfLineUnitsTest, ImpedancesAndCapacitancesByVersion) {
    struct Case {
        const char* version;
        const char* keys;
        float r1, x1, r0, x0, c1, c0;
    };
    // In version 2 the number of commas decides what is taken. RX with three commas gives all four
    // values, with two r1, x1 and r0, with one only r1, and with none nothing; a fifth value is
    // ignored. CG takes its first and third values: 0.01,7,0.005 gives c1 0.01 and c0 0.005, while
    // 0.01,7 gives c1 alone. The 9s sit under keys that the row's version does not read.
    const Case cases[] = {
        {"VOLQINF_V1", "R1=0.1\r\nR0=0.3\r\nX1=0.4\r\nX0=1.2\r\nRX=9,9,9,9\r\n", 0.1f, 0.4f, 0.3f, 1.2f, 0,
         0},
        {"VOLQINF_V2", "RX=0.1,0.4,0.3,1.2\r\nCG=0.01,7,0.005,7\r\nR1=9\r\n", 0.1f, 0.4f, 0.3f, 1.2f, 0.01f,
         0.005f},
        {"VOLQINF_V2", "RX=0.1,0.4,0.3\r\nCG=0.01,7,0.005\r\n", 0.1f, 0.4f, 0.3f, 0, 0.01f, 0.005f},
        {"VOLQINF_V2", "RX=0.1,0.4\r\nCG=0.01,7\r\n", 0.1f, 0, 0, 0, 0.01f, 0},
        {"VOLQINF_V2", "RX=0.1\r\nCG=0.01\r\n", 0, 0, 0, 0, 0, 0},
        {"VOLQINF_V2", "RX=0.1,0.4,0.3,1.2,5\r\n", 0.1f, 0.4f, 0.3f, 1.2f, 0, 0},
        {"VOLQINF_V2", "LENGTH=12\r\n", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        // LENGTH=42.5 stands ahead of the case's keys. The last row adds LENGTH=12 and 42.5 is
        // still expected, so the first of two equal keys wins.
        ASSERT_EQ(ReadLines(Line(1, std::string("LENGTH=42.5\r\n") + c.keys), c.version), 0);
        const MonitoredUnit& u = config->Units[0];
        EXPECT_FLOAT_EQ(u.lengthKm, 42.5f) << c.keys;
        EXPECT_FLOAT_EQ(u.r1, c.r1) << c.keys;
        EXPECT_FLOAT_EQ(u.x1, c.x1) << c.keys;
        EXPECT_FLOAT_EQ(u.r0, c.r0) << c.keys;
        EXPECT_FLOAT_EQ(u.x0, c.x0) << c.keys;
        EXPECT_FLOAT_EQ(u.c1, c.c1) << c.keys;
        EXPECT_FLOAT_EQ(u.c0, c.c0) << c.keys;
        // A given capacitance switches the charging-current correction on.
        EXPECT_EQ(u.capacitanceOff, c.c1 != 0.0f ? 0 : 1) << c.keys;
    }
}

TEST_F(InfLineUnitsTest, TheRemoteSourceImpedanceIsAnOptionalKey) {
    // A negative number, a text that is no number and a missing key all give 0, and none of them
    // makes the read fail.
    const struct {
        const char* keys;
        float ohm;
    } cases[] = {{"REMOTE_SOURCE_Z=13.4\r\n", 13.4f},
                 {"REMOTE_SOURCE_Z=-5\r\n", 0.0f},
                 {"REMOTE_SOURCE_Z=x\r\n", 0.0f},
                 {"", 0.0f}};
    for (const auto& c : cases) {
        Reset();
        ASSERT_EQ(ReadLines(Line(1, std::string("LENGTH=42.5\r\n") + c.keys), "VOLQINF_V2"), 0);
        EXPECT_FLOAT_EQ(config->Units[0].remoteSourceOhm, c.ohm) << c.keys;
    }
}

TEST_F(InfLineUnitsTest, AUnitIsConfiguredWhenItsCurrentAndVoltageChannelsWereRead) {
    // Currents are taken first, then voltages, then switches, and a step that fails ends the work
    // on that unit. Both channel lists need three commas: 7,8,9,0 is complete, whereas 7,8,9 is
    // short although it names all three phases.
    ASSERT_EQ(
        ReadLines(Line(1, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\nSTATUS_CHNS=1\r\n") +
                  Line(2, "TA_CHNS=7,8,9\r\nTV_CHNS=1,2,3,0\r\nSTATUS_CHNS=1\r\n") +
                  Line(3, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3\r\nSTATUS_CHNS=1\r\n") +
                  Line(4, "TA_CHNS=7,8,9,0\r\nTV_CHNS_#1=4,5,6,0\r\n") + Line(5, "TV_CHNS=1,2,3,0\r\n")),
        0);
    // Sections are counted whether or not their unit is configured; here only the first and fourth
    // are.
    EXPECT_EQ(config->UnitCount, 5);
    const MonitoredUnit* u = config->Units.data();
    EXPECT_EQ(u[0].configured, 1);
    EXPECT_EQ(u[0].currentChannels[0], 7);
    EXPECT_EQ(u[0].currentChannels[2], 9);
    EXPECT_EQ(u[0].currentChannels[3], 0);  // no reader fills the fourth current
    EXPECT_EQ(config->UnitStatusCount[0], 1);
    // Three current channels only: not configured, neither voltage group nor switch list.
    EXPECT_EQ(u[1].configured, 0);
    EXPECT_EQ(u[1].currentChannels[0], 7);
    EXPECT_EQ(u[1].currentChannels[1], 8);
    EXPECT_EQ(u[1].currentChannels[2], 0);
    EXPECT_EQ(u[1].voltageGroupId, 0);
    EXPECT_EQ(config->UnitStatusCount[1], 0);
    // Two commas in the voltage channels: ratings read, unit not configured.
    EXPECT_EQ(u[2].configured, 0);
    EXPECT_FLOAT_EQ(u[2].ctPrimary, 1200.0f);
    EXPECT_EQ(u[2].voltageGroupId, 0);
    EXPECT_EQ(config->UnitStatusCount[2], 0);
    // The numbered voltage key stands in for the plain one.
    EXPECT_EQ(u[3].configured, 1);
    // Ids are given in order of first use: the first unit opened group 1 on channel 1, and this
    // one opens group 2 on channel 4. The second and third units opened none.
    EXPECT_EQ(u[3].voltageGroupId, 2);
    EXPECT_EQ(u[4].configured, 0);
    EXPECT_EQ(config->VoltageGroupCount, 2);
}

TEST_F(InfLineUnitsTest, UnitsOnTheSamePhaseAVoltageChannelShareOneGroup) {
    // Only the first voltage number identifies a group. The second unit's 5 and 6 are therefore
    // dropped, and the group keeps the channels 1, 2, 3 of the unit that opened it.
    ASSERT_EQ(ReadLines(Line(1, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(2, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,5,6,0\r\n") +
                        Line(3, "TA_CHNS=7,8,9,0\r\nTV_CHNS=0,-2,4,9\r\n")),
              0);
    EXPECT_EQ(config->VoltageGroupCount, 1);
    EXPECT_EQ(config->Units[0].voltageGroupId, 1);
    EXPECT_EQ(config->Units[1].voltageGroupId, 1);
    // Numbers below 1 become 1: the third unit is on the same group; its other channels
    // are not taken.
    EXPECT_EQ(config->Units[2].voltageGroupId, 1);
    const VoltageGroup& g = config->VoltageGroups[0];
    EXPECT_EQ(g.id, 1);
    EXPECT_EQ(g.voltageChannels[0], 1);
    EXPECT_EQ(g.voltageChannels[1], 2);
    EXPECT_EQ(g.voltageChannels[2], 3);
    EXPECT_EQ(g.voltageChannels[3], 0);
    // The analog section states 220 with the unit kV; the group holds volts.
    EXPECT_DOUBLE_EQ(g.primary, 220000.0);
    EXPECT_DOUBLE_EQ(g.secondary, 100.0);
    EXPECT_DOUBLE_EQ(config->VoltageGroups[1].primary, 1.0);  // untouched default
}

TEST_F(InfLineUnitsTest, UnitsFromTheFileKeepTheModelDefaultsTheyDoNotSet) {
    // The set mixes two configured units with one that has no channels. The railway kind by itself
    // marks no phase as missing.
    ASSERT_EQ(ReadLines(Line(1, "OBJECT_TYPE=RAILWAY\r\nTA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(2, "OBJECT_TYPE=LINE\r\nTA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(3, "DEV_ID=x\r\n")),
              0);
    for (int u = 0; u < 3; ++u) {
        EXPECT_EQ(config->Units[u].partialCurrents, 0);
        EXPECT_EQ(config->Units[u].missingPhaseMask, 0);
        EXPECT_EQ(config->Units[u].missingPhaseCount, 0);
        EXPECT_EQ(config->Units[u].currentPresence, 0x1111);
        EXPECT_EQ(config->Units[u].capacitanceOff, 1);
        EXPECT_EQ(config->Units[u].noVoltageGroup, 0);
        EXPECT_FLOAT_EQ(config->Units[u].auxR, 0.0f);
    }
}

TEST_F(InfLineUnitsTest, SwitchChannelsTakeTheirRolesAndSkipNumbersOutsideTheRecording) {
    const std::string unit = "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\n";
    SetRecording(9, 4);
    const std::string status =
        "[VOLQ Status_Channels_Parameter]\r\n"
        "CHNL_INFO_#1=1,K1,1,0,Jump_A,0\r\nCHNL_INFO_#2=2,K2,1,0,jump_c,0\r\n"
        "CHNL_INFO_#3=3,K3,1,0,Close_Break,0\r\nCHNL_INFO_#4=4,K4,1,0,Normal,0\r\n";
    // From 3,0,1,5,,4,-1,0 the entries 3, 1 and 4 remain, in file order and without gaps. The 0,
    // the -1, the empty entry and 5, which is above the four status channels, are skipped without
    // ending the list.
    ASSERT_EQ(
        ReadInf(Public() + AnalogSection(9, 6) + status + Line(1, unit + "STATUS_CHNS=3,0,1,5,,4,-1,0\r\n") +
                Line(2, unit + "STATUS_CHNS=2,\r\n") + Line(3, unit)),
        0);
    ASSERT_EQ(config->UnitStatusCount[0], 3);
    EXPECT_EQ(config->UnitStatusChannels[0][0], 3);
    EXPECT_EQ(config->UnitStatusRoles[0][0], kRoleReclose);
    EXPECT_EQ(config->UnitStatusChannels[0][1], 1);
    EXPECT_EQ(config->UnitStatusRoles[0][1], kRoleTripA);
    EXPECT_EQ(config->UnitStatusChannels[0][2], 4);
    // A role text of Normal does not drop the channel; it is listed with the role kRoleOther.
    EXPECT_EQ(config->UnitStatusRoles[0][2], kRoleOther);
    ASSERT_EQ(config->UnitStatusCount[1], 1);
    // The file spells this role jump_c, in lower case, and it is still matched.
    EXPECT_EQ(config->UnitStatusRoles[1][0], kRoleTripC);
    EXPECT_EQ(config->UnitStatusCount[2], 0);
}

TEST_F(InfLineUnitsTest, NoSwitchListWhenAStatusChannelLacksItsRole) {
    SetRecording(9, 4);
    // Four status channels are recorded but only three are described. The unit names channels 1
    // and 2, which both have roles, yet its list stays empty: completeness is judged for the whole
    // recording.
    ASSERT_EQ(ReadInf(Public() + AnalogSection(9, 6) + StatusSection(3) +
                      Line(1, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\nSTATUS_CHNS=1,2\r\n")),
              0);
    EXPECT_EQ(config->StatusRolesComplete, 0);
    EXPECT_EQ(config->Units[0].configured, 1);
    EXPECT_EQ(config->UnitStatusCount[0], 0);
}

TEST_F(InfLineUnitsTest, ChannelNumbersOutsideTheRecordingLeaveTheUnitUnconfigured) {
    // The recording has 9 analog channels, so 10, 600 and 99999 are out of range in whichever
    // phase they stand. A current number of 0 is rejected too, unlike a voltage number of 0, which
    // is raised to 1.
    ASSERT_EQ(ReadLines(Line(1, "TA_CHNS=10,8,9,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(2, "TA_CHNS=0,8,9,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(3, "TA_CHNS=7,8,99999,0\r\nTV_CHNS=1,2,3,0\r\n") +
                        Line(4, "TA_CHNS=7,8,9,0\r\nTV_CHNS=10,2,3,0\r\n") +
                        Line(5, "TA_CHNS=7,8,9,0\r\nTV_CHNS=4,5,600,0\r\n") +
                        Line(6, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,2000000\r\n")),
              0);
    for (int u = 0; u < 5; ++u) {
        EXPECT_EQ(config->Units[u].configured, 0) << u;
        EXPECT_EQ(config->Units[u].voltageGroupId, 0) << u;
    }
    // Channels 8 and 9 are valid, but one bad current number keeps the rating from being taken.
    EXPECT_FLOAT_EQ(config->Units[0].ctPrimary, 0.0f);
    // The fourth voltage number is not kept and not checked.
    EXPECT_EQ(config->Units[5].configured, 1);
    // The only group is the sixth unit's. The fifth unit's 4,5,600 left none behind for channel 4.
    EXPECT_EQ(config->VoltageGroupCount, 1);
}

TEST_F(InfLineUnitsTest, LineSectionsBeyondTheUnitTableAreIgnored) {
    std::string lines;
    for (int k = 1; k <= 60; ++k)
        lines += Line(k, "DEV_ID=" + std::to_string(k) + ",L" + std::to_string(k) + "\r\n");
    // Surplus sections are no error: the read returns 0 and the count stops at the table size.
    ASSERT_EQ(ReadLines(lines), 0);
    EXPECT_EQ(config->UnitCount, kMaxUnits);
    EXPECT_STREQ(config->Units[kMaxUnits - 1].name, "L50");
}

TEST_F(InfLineUnitsTest, VoltageGroupsBeyondTheirTableLeaveTheUnitUnconfigured) {
    // 40 units on 40 different phase-A voltage channels.
    SetRecording(45, 0);
    std::string text = Public() + AnalogSection(45, 40);
    for (int k = 1; k <= 40; ++k) {
        text += Line(k, "TA_CHNS=41,42,43,0\r\nTV_CHNS=" + std::to_string(k) + ",1,1,0\r\n");
    }
    ASSERT_EQ(ReadInf(text), 0);
    EXPECT_EQ(config->UnitCount, 40);
    EXPECT_EQ(config->VoltageGroupCount, kMaxVoltageGroups);
    // The 32nd unit takes the last free group. Later units are still counted, but get neither a
    // group nor the configured mark.
    EXPECT_EQ(config->Units[31].voltageGroupId, 32);
    EXPECT_EQ(config->Units[31].configured, 1);
    for (int u = 32; u < 40; ++u) {
        EXPECT_EQ(config->Units[u].configured, 0) << u;
        EXPECT_EQ(config->Units[u].voltageGroupId, 0) << u;
    }
}

TEST_F(InfLineUnitsTest, TextsLongerThanTheirFieldsAreCutAtAWholeCharacter) {
    // 38 ASCII bytes, then double-byte characters: the 39-byte name field ends before the
    // character that would not fit whole.
    const std::string name = std::string(38, 'n') + "\xCF\xDF\xC2\xB7";
    SetRecording(9, 0);
    // Channel 7 supplies the unit texts, although its type is not TA and channel 9 has no entry.
    // KILOAMPERE is cut to seven characters, while AMPERES just fits.
    const std::string analog = "[VOLQ Analog_Channels_Parameter]\r\n" +
                               AnalogEntry(7, "XX", "1", "KILOAMPERE", "1", "AMPERES") +
                               AnalogEntry(8, "TA", "1", "A", "1", "A");
    ASSERT_EQ(ReadInf(Public() + analog + Line(1, "DEV_ID=1," + name + "\r\nTA_CHNS=7,8,9,0\r\n")), 0);
    EXPECT_EQ(std::string(config->Units[0].name), std::string(38, 'n'));
    EXPECT_STREQ(config->Units[0].ctPrimaryUnit, "KILOAMP");
    EXPECT_STREQ(config->Units[0].ctSecondaryUnit, "AMPERES");
}

TEST_F(InfLineUnitsTest, ASwitchListCutByTheValueBufferLosesOnlyTheCutNumber) {
    // 127 entries "3," fill 254 bytes; the 255-byte value buffer ends inside the "44" that
    // follows, which must not be read as channel 4.
    std::string list;
    while (list.size() < 254) list += "3,";
    list += "44,1";
    // With 44 status channels both 4 and 44 are valid numbers, so the range check cannot hide a
    // misread of the cut entry.
    SetRecording(9, 44);
    ASSERT_EQ(ReadInf(Public() + AnalogSection(9, 6) + StatusSection(44) +
                      Line(1, "TA_CHNS=7,8,9,0\r\nTV_CHNS=1,2,3,0\r\nSTATUS_CHNS=" + list + "\r\n")),
              0);
    const int32_t count = config->UnitStatusCount[0];
    // Repeated numbers are not merged: 254 bytes at two per entry give 127 entries. The 1 behind
    // the 44 lies beyond the buffer and is lost as well.
    ASSERT_EQ(count, 127);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(config->UnitStatusChannels[0][i], 3) << i;
}

}  // namespace
