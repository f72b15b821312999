/*
 * Feeds short configuration texts to ReadInf and checks the analog parameter and status role
 * tables it fills in config. Each test sets the number of analog and status channels with
 * SetRecording, joins Public() with the sections under test, reads the text, then looks at the
 * tables. The result also carries meaning: with no device section in the text, 0 needs either all
 * analog or all status channels described. A test that wants the result to speak for one table
 * therefore leaves a channel of the other kind undescribed.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/inf_test_fixture.h"

namespace {

class InfChannelParametersTest : public InfFixture {};

TEST_F(InfChannelParametersTest, AVersionTwoEntryGivesKindRatingsAndUnits) {
    // With no status channels the result is 0 whatever the analog section holds, so the field
    // checks below carry this test.
    SetRecording(4, 0);
    const std::string section =
        "[VOLQ Analog_Channels_Parameter]\r\n" + AnalogEntry(1, " tv ", "220", "kV", "100", "V") +
        AnalogEntry(2, "TA", "1.2", " Ka ", "5", "A") + AnalogEntry(3, "HF", "3", "kV", "1", "x") +
        AnalogEntry(4, "AMP", "2", "unit", "4", "unit");
    ASSERT_EQ(ReadInf(Public() + section), 0);
    const auto& p = config->AnalogParams;
    EXPECT_EQ(p[0].index, 0);
    // The type text is matched without regard to case or surrounding blanks: " tv " is a TV
    // channel.
    EXPECT_EQ(p[0].kind, kAnalogTV);
    // A kV rating is stored in volts: 220 * 1000 = 220000, so the ratio is 220000 / 100 = 2200.
    // The stored unit text loses its prefix along with the scaling.
    EXPECT_FLOAT_EQ(p[0].primary, 220000.0f);
    EXPECT_FLOAT_EQ(p[0].secondary, 100.0f);
    EXPECT_FLOAT_EQ(p[0].ratio, 2200.0f);
    EXPECT_STREQ(p[0].primaryUnit, "V");
    EXPECT_STREQ(p[0].secondaryUnit, "V");
    EXPECT_EQ(p[1].kind, kAnalogTA);
    // 1.2 kA becomes 1200 A, and 1200 / 5 gives the ratio 240.
    EXPECT_FLOAT_EQ(p[1].primary, 1200.0f);
    EXPECT_FLOAT_EQ(p[1].ratio, 240.0f);
    EXPECT_STREQ(p[1].primaryUnit, "A");
    // Kinds other than voltages and currents keep their ratings and upper-cased units.
    EXPECT_EQ(p[2].kind, kAnalogHF);
    EXPECT_FLOAT_EQ(p[2].primary, 3.0f);
    EXPECT_STREQ(p[2].primaryUnit, "KV");
    EXPECT_STREQ(p[2].secondaryUnit, "X");
    EXPECT_EQ(p[3].kind, kAnalogAMP);
    // Channel numbers in the file start at 1, stored indexes at 0. The ratio of this unscaled
    // channel is 2 / 4 = 0.5.
    EXPECT_EQ(p[3].index, 3);
    EXPECT_FLOAT_EQ(p[3].ratio, 0.5f);
}

TEST_F(InfChannelParametersTest, UnitPrefixesScaleVoltageAndCurrentRatings) {
    struct Case {
        const char* type;
        const char* primaryUnit;
        const char* secondaryUnit;
        float primary, secondary;  // from ratings 2 and 4
    };
    // Case matters for the letter M, where M multiplies by 1e6 and m by 0.001, while k and K both
    // mean 1000. The prefix counts only when the rest of the unit suits the channel kind, so kV on
    // a TA channel and kVA on a TV channel leave the rating as written.
    const Case cases[] = {
        {"TV", "kV", "V", 2000.0f, 4.0f}, {"DV", "MV", "kV", 2e6f, 4000.0f},
        {"TV", "mV", "V", 0.002f, 4.0f},                                    // millivolts, not megavolts
        {"TA", "KA", "A", 2000.0f, 4.0f}, {"DA", "A", "mA", 2.0f, 0.004f},  // milliamperes, not megaamperes
        {"TA", "V", "kV", 2.0f, 4.0f},  // a voltage unit on a current channel: no prefix
        {"TV", "kVA", "V", 2.0f, 4.0f},
    };
    for (const Case& c : cases) {
        Reset();
        SetRecording(1, 0);
        ASSERT_EQ(ReadInf(Public() + "[VOLQ Analog_Channels_Parameter]\r\n" +
                          AnalogEntry(1, c.type, "2", c.primaryUnit, "4", c.secondaryUnit)),
                  0);
        const AnalogChannelParam& p = config->AnalogParams[0];
        EXPECT_FLOAT_EQ(p.primary, c.primary) << c.primaryUnit;
        EXPECT_FLOAT_EQ(p.secondary, c.secondary) << c.secondaryUnit;
        // The ratio is taken after scaling: the DV row gives 2e6 / 4000 = 500, not 2 / 4.
        EXPECT_FLOAT_EQ(p.ratio, c.primary / c.secondary);
    }
}

TEST_F(InfChannelParametersTest, AVersionTwoSectionWithoutTheKeyOfChannelThree) {
    // The status channel gets no role entry, so it cannot make the result 0 in place of the
    // incomplete analog section.
    SetRecording(4, 1);
    std::string section = "[VOLQ Analog_Channels_Parameter]\r\n";
    for (int n : {1, 2, 4}) section += AnalogEntry(n, "TA", "600", "A", "1", "A");
    EXPECT_EQ(ReadInf(Public() + section), 1);  // not every analog channel described
    EXPECT_FLOAT_EQ(config->AnalogParams[1].primary, 600.0f);
    EXPECT_FLOAT_EQ(config->AnalogParams[2].primary, 0.0f);
    // The slot of an undescribed channel keeps index 0, the same value the first channel has, so
    // the index alone does not show whether an entry was read.
    EXPECT_EQ(config->AnalogParams[2].index, 0);
    // Entries are found by key in version 2, so entry 4 lands in slot 3 and does not move up into
    // the gap.
    EXPECT_FLOAT_EQ(config->AnalogParams[3].primary, 600.0f);
    EXPECT_EQ(config->AnalogParams[3].index, 3);
}

TEST_F(InfChannelParametersTest, AVersionOneSectionIsWalkedInFileOrder) {
    // Version 1: no integer element; entries taken in order whatever their keys say, the
    // walk ending at the section's last entry.
    SetRecording(3, 1);
    // Entry B stands first and fills slot 0 although its text says channel 2. The primary rating
    // follows the type directly, where a version-2 entry has an integer between them.
    const std::string section =
        "[VOLQ Analog_Channels_Parameter]\r\n"
        "; comment lines are not entries\r\n"
        "B=2,Ib,B,TA,1000,A,1,A,0,0,r\r\n"
        "A=1,Ua,A,TV,110,kV,100,V,0,0,r\r\n";
    // Two entries for three analog channels leave one undescribed, and the status channel has no
    // role either.
    EXPECT_EQ(ReadInf(Public("VOLQINF_V1") + section), 1);
    EXPECT_EQ(config->AnalogParams[0].kind, kAnalogTA);
    EXPECT_FLOAT_EQ(config->AnalogParams[0].primary, 1000.0f);
    EXPECT_EQ(config->AnalogParams[1].kind, kAnalogTV);
    EXPECT_FLOAT_EQ(config->AnalogParams[1].primary, 110000.0f);
    EXPECT_EQ(config->AnalogParams[2].kind, 0);

    Reset();
    SetRecording(2, 1);
    // The same two entries describe every channel once the recording has only two.
    EXPECT_EQ(ReadInf(Public("VOLQINF_V1") + section), 0);
}

TEST_F(InfChannelParametersTest, AnIncompleteEntryKeepsWhatWasStoredAndIsNotDescribed) {
    struct Case {
        std::string value;
        int32_t kind;
        float primary, secondary, ratio;
        const char* secondaryUnit;
    };
    // An element counts only when a comma follows it: a closing "TA" leaves the kind at 0, and a
    // closing "1200" leaves the primary at 0. A secondary of 0 or -5 is stored but yields no ratio
    // and no secondary unit. The third row gets 1200 / 5 = 240 and still fails, because its
    // trailing numbers are incomplete.
    const Case cases[] = {
        {"1,Ia,A,TA,0,1200,A,0,A,0,0,r", kAnalogTA, 1200.0f, 0.0f, 0.0f, ""},    // secondary 0
        {"1,Ia,A,TA,0,1200,A,-5,A,0,0,r", kAnalogTA, 1200.0f, -5.0f, 0.0f, ""},  // negative
        {"1,Ia,A,TA,0,1200,A,5,A,0", kAnalogTA, 1200.0f, 5.0f, 240.0f, "A"},     // one number short
        {"1,Ia,A,TA", 0, 0.0f, 0.0f, 0.0f, ""},                                  // type without separator
        {"1,Ia,A,TA,0,1200", kAnalogTA, 0.0f, 0.0f, 0.0f, ""},
    };
    for (const Case& c : cases) {
        Reset();
        SetRecording(1, 1);
        // The status channel has no role, so a result of 1 shows that the entry was not accepted
        // as a full description.
        EXPECT_EQ(ReadInf(Public() + "[VOLQ Analog_Channels_Parameter]\r\nCHNL_INFO_#1=" + c.value + "\r\n"),
                  1)
            << c.value;
        const AnalogChannelParam& p = config->AnalogParams[0];
        EXPECT_EQ(p.kind, c.kind) << c.value;
        EXPECT_FLOAT_EQ(p.primary, c.primary) << c.value;
        EXPECT_FLOAT_EQ(p.secondary, c.secondary) << c.value;
        EXPECT_FLOAT_EQ(p.ratio, c.ratio) << c.value;
        EXPECT_STREQ(p.secondaryUnit, c.secondaryUnit) << c.value;
    }
    // The final text needs no separator after it; an empty one is enough.
    Reset();
    // The undescribed status channel is kept on purpose: a result of 0 can then come only from the
    // accepted analog entry.
    SetRecording(1, 1);
    EXPECT_EQ(
        ReadInf(Public() + "[VOLQ Analog_Channels_Parameter]\r\nCHNL_INFO_#1=1,Ia,A,TA,0,1,A,1,A,0,0,\r\n"),
        0);
}

TEST_F(InfChannelParametersTest, RoleTextsGiveTheirCodes) {
    const char* roles[] = {"Jump_A",
                           "jump_b",
                           "JUMP_C",
                           " Jump_ABC ",
                           "Close_Break",
                           "Jump_Faster",
                           "Jump_Ground",
                           "Jump_Between_Phase",
                           "Jump_0",
                           "Jump_For_Keeps",
                           "Jump_Single_Phase",
                           "Jump_A_Close",
                           "Normal",
                           ""};
    // Matched to the roles by position, and written as numbers so that a changed role constant
    // fails here. Case and surrounding blanks are ignored, but the whole text must match:
    // "Jump_A_Close" gets 51 like "Normal" and the empty text, not the 25 of "Jump_A".
    const int32_t codes[] = {25, 26, 27, 28, 29, 30, 35, 36, 37, 38, 42, 51, 51, 51};
    const int count = static_cast<int>(sizeof roles / sizeof roles[0]);
    SetRecording(0, count);
    std::string section = "[VOLQ Status_Channels_Parameter]\r\n";
    for (int i = 0; i < count; ++i) {
        // The role is the fifth element, and the ",0" after it is needed for the role to be taken.
        section += "CHNL_INFO_#" + std::to_string(i + 1) + "=" + std::to_string(i + 1) + ",K,1,0," +
                   roles[i] + ",0\r\n";
    }
    ASSERT_EQ(ReadInf(Public() + section), 0);
    // Having no analog channels already makes the result 0, so this flag is what proves that each
    // status channel received a role.
    EXPECT_EQ(config->StatusRolesComplete, 1);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(config->StatusRoles[static_cast<std::size_t>(i)], codes[i]) << roles[i];
}

TEST_F(InfChannelParametersTest, AStatusValueNeedsAnElementAfterTheRole) {
    SetRecording(1, 2);
    ASSERT_EQ(ReadInf(Public() + "[VOLQ Status_Channels_Parameter]\r\n"
                                 "CHNL_INFO_#1=1,K1,1,0,Jump_A\r\nCHNL_INFO_#2=2,K2,1,0,Jump_B,\r\n"),
              1);
    // "Jump_A" ends its value without a comma and is not taken, while "Jump_B," is. One missing
    // role is enough to keep the flag at 0.
    EXPECT_EQ(config->StatusRoles[0], 0);
    EXPECT_EQ(config->StatusRoles[1], kRoleTripB);
    EXPECT_EQ(config->StatusRolesComplete, 0);
}

TEST_F(InfChannelParametersTest, WithoutStatusChannelsTheRolesAreCompleteAtOnce) {
    // The roles are complete both without a status section and with one whose three entries have
    // no channel to belong to.
    for (const std::string& section : {std::string(), StatusSection(3)}) {
        Reset();
        SetRecording(2, 0);
        EXPECT_EQ(ReadInf(Public() + section), 0);
        EXPECT_EQ(config->StatusRolesComplete, 1);
    }
}

TEST_F(InfChannelParametersTest, ChannelsBeyondTheTablesAreNotDescribed) {
    // More analog and status channels than the parameter and role tables hold: the tables
    // are filled, nothing is written past them, and the channels do not count as described.
    SetRecording(kMaxAnalogParams + 4, kMaxStatusChannels + 4);
    ASSERT_EQ(
        ReadInf(Public() + AnalogSection(kMaxAnalogParams + 4, 0) + StatusSection(kMaxStatusChannels + 4)),
        1);
    // The last slot is checked because it is the one next to the overflow. With 0 voltage
    // channels, AnalogSection rates this one as a 1200 A current channel.
    EXPECT_FLOAT_EQ(config->AnalogParams[kMaxAnalogParams - 1].primary, 1200.0f);
    EXPECT_EQ(config->StatusRoles[kMaxStatusChannels - 1], kRoleTripA);
    EXPECT_EQ(config->StatusRolesComplete, 0);
    // The text has no line section, so nothing should have filled a unit's switch roles.
    EXPECT_EQ(config->UnitStatusRoles[0][0], 0);
}

}  // namespace
