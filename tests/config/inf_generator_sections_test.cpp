/*
 * Checks how Power and Excitation sections become generator and excitation entries, and which
 * defaults remain where a key is absent or too short. SetUp provides a recording of 8 analog and 2
 * status channels, and each test appends sections to Public(), calls ReadInf and inspects config.
 * No analog parameter section is written, so the ratings of a current channel list come from the
 * recording itself. Much of the checking concerns short lists, where the key decides which
 * elements are taken and which slots keep their default.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/inf_test_fixture.h"

namespace {

class InfGeneratorSectionsTest : public InfFixture {
  protected:
    void SetUp() override {
        SetRecording(8, 2);
        // Index 3 is channel 4. Its 6000/5 ratings differ from those of channel 1, so a test can
        // tell which channel the ratings were copied from.
        recording.Channels[3].Primary = 6000.0f;
        recording.Channels[3].Secondary = 5.0f;
    }
};

TEST_F(InfGeneratorSectionsTest, OneGeneratorMakesTheFileUsable) {
    // A lone section numbered 3 is found and stored in the first entry. No channel is described
    // here, so the generator alone brings the result to 0.
    ASSERT_EQ(ReadInf(Public() + "[VOLQ Power_#3]\r\nDEV_ID=2,G2\r\n"), 0);
    EXPECT_EQ(config->GeneratorCount, 1);
    EXPECT_EQ(config->UnitCount, 0);
    const GeneratorEntry& g = config->Generators[0];
    EXPECT_EQ(g.devId, 2);
    EXPECT_STREQ(g.devName, "G2");
    // From here on the checks show the values an entry has when its key is missing.
    EXPECT_STREQ(g.trmName, "TramName");
    EXPECT_STREQ(g.objectTypeText, "STEAM_TURBINE");
    EXPECT_FLOAT_EQ(g.freq, 50.0f);
    EXPECT_FLOAT_EQ(g.capacity, 300.0f);
    EXPECT_FLOAT_EQ(g.factor, 0.9f);
    EXPECT_FLOAT_EQ(g.v1, 220.0f);
    EXPECT_FLOAT_EQ(g.rotorI, 1000.0f);
    EXPECT_FLOAT_EQ(g.rotorV2, 100.0f);
    EXPECT_EQ(g.branchCount, 1);
    EXPECT_EQ(g.branchNum[0], 1);
    EXPECT_FLOAT_EQ(g.x[3], 1.0f);
    EXPECT_EQ(g.tvChannels[2], 1);
    EXPECT_EQ(g.tvChannels[3], 0);
    EXPECT_EQ(g.taChannels.channels[0], 1);
    EXPECT_FLOAT_EQ(g.taChannels.ctPrimary, 1.0f);  // channel 1 as the recording rates it
    EXPECT_EQ(g.ifeChannel, 1);
    EXPECT_EQ(g.unChannels[2], 1);
    EXPECT_EQ(g.taIdoChannel, 1);
}

TEST_F(InfGeneratorSectionsTest, KeysAreReadWithTheirElementRules) {
    // Nearly all values differ from the defaults, so a key that was skipped would show.
    // OBJECT_TYPE and X are given in full, while several channel lists are cut short on purpose.
    ASSERT_EQ(ReadInf(Public() +
                      "[VOLQ Power_#1]\r\nDEV_ID=5\r\nSYS_ID=3\r\nTRM_ID=9\r\nOBJECT_TYPE=WATER_TURBINE\r\n"
                      "Rotor_V2=220\r\nBRANCH_NUM=2,5,3\r\nX=0.2,0.3,0.4,0.5\r\nEXCITATION_MODE=" +
                      std::string(40, 'm') +
                      "\r\nTV_CHNS=1,2,3\r\nTA_CHNS=4,5,6,7\r\nTA_Z2_CHNS=5,6,7\r\nTA_Z3_CHNS=99,1,2,3\r\n"
                      "Ufe_CHNS=1,2\r\nIfe_CHN=8\r\n"),
              0);
    const GeneratorEntry& g = config->Generators[0];
    EXPECT_EQ(g.devId, 5);
    EXPECT_STREQ(g.devName, "");  // "DEV_ID" without a comma: number only
    EXPECT_EQ(g.sysId, 3);
    EXPECT_EQ(g.trmId, 9);
    // TRM_ID without a comma keeps the default name, whereas DEV_ID without one empties it.
    EXPECT_STREQ(g.trmName, "TramName");
    EXPECT_EQ(g.objectType, kWaterTurbine);
    EXPECT_FLOAT_EQ(g.rotorV2, 220.0f);
    EXPECT_EQ(g.branchCount, 3);
    EXPECT_EQ(g.branchNum[2], 3);
    EXPECT_FLOAT_EQ(g.x[0], 0.2f);
    EXPECT_FLOAT_EQ(g.x[3], 0.5f);
    // The 40 characters are cut to 31 and the text stays terminated.
    EXPECT_EQ(std::string(g.excitationMode), std::string(31, 'm'));
    // Separator list of three elements: the last is not taken, the fourth keeps 0.
    EXPECT_EQ(g.tvChannels[1], 2);
    EXPECT_EQ(g.tvChannels[2], 1);
    EXPECT_EQ(g.tvChannels[3], 0);
    EXPECT_EQ(g.taChannels.channels[0], 4);
    EXPECT_EQ(g.taChannels.number, 7);
    // The ratings belong to the first channel of the list, channel 4, as set in SetUp.
    EXPECT_FLOAT_EQ(g.taChannels.ctPrimary, 6000.0f);
    EXPECT_FLOAT_EQ(g.taChannels.ctSecondary, 5.0f);
    // Three elements from the right: phase C and the number; A and B keep 1.
    EXPECT_EQ(g.taZ2Channels.channels[1], 1);
    EXPECT_EQ(g.taZ2Channels.channels[2], 6);
    EXPECT_EQ(g.taZ2Channels.number, 7);
    // A first channel outside the recording gives no ratings.
    EXPECT_EQ(g.taZ3Channels.channels[0], 99);
    EXPECT_FLOAT_EQ(g.taZ3Channels.ctPrimary, 0.0f);
    // A short Ufe list is placed from the right: "1,2" puts 2 in the last slot and 1 in the middle
    // one, and the first slot is left at 1.
    EXPECT_EQ(g.ufeChannels[0], 1);
    EXPECT_EQ(g.ufeChannels[1], 1);
    EXPECT_EQ(g.ufeChannels[2], 2);
    EXPECT_EQ(g.ifeChannel, 8);
}

TEST_F(InfGeneratorSectionsTest, ABranchCountStopsAtTheFirstMissingBranch) {
    struct Case {
        const char* value;
        int32_t b0, b1, b2, count;
    };
    // A 0 ends the list: in "2,0,3" the 3 is not stored and the count is 1. The count does not
    // fall below 1, even for "x", whose first branch number is 0.
    const Case cases[] = {
        {"2,0,3", 2, 0, 0, 1}, {"2,5,3", 2, 5, 3, 3}, {"2,5,0", 2, 5, 0, 2},
        {"2,5", 2, 5, 0, 2},   {"4", 4, 0, 0, 1},     {"x", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Reset();
        // Fills the recording again after Reset, so every row works with the same eight channels.
        SetUp();
        ASSERT_EQ(ReadInf(Public() + "[VOLQ Power_#1]\r\nBRANCH_NUM=" + c.value +
                          "\r\nTA_Z2_CHNS=1,2,3,4\r\nTA_Z3_CHNS=1,2,3,4\r\n"),
                  0);
        const GeneratorEntry& g = config->Generators[0];
        EXPECT_EQ(g.branchNum[0], c.b0) << c.value;
        EXPECT_EQ(g.branchNum[1], c.b1) << c.value;
        EXPECT_EQ(g.branchNum[2], c.b2) << c.value;
        EXPECT_EQ(g.branchCount, c.count) << c.value;
        // The second current list is read only if branch 2 exists, the third only if branch 3
        // does. For "2,5,0" the numbers are therefore 4 and 0.
        EXPECT_EQ(g.taZ2Channels.number, c.b1 != 0 ? 4 : 0) << c.value;
        EXPECT_EQ(g.taZ3Channels.number, c.b2 != 0 ? 4 : 0) << c.value;
    }
}

TEST_F(InfGeneratorSectionsTest, UnknownObjectTypesAreReplaced) {
    ASSERT_EQ(
        ReadInf(
            Public() +
            "[VOLQ Power_#1]\r\nOBJECT_TYPE=water_turbine\r\n"
            "[VOLQ Excitation_#1]\r\nOBJECT_TYPE=BACKUP\r\n[VOLQ Excitation_#2]\r\nOBJECT_TYPE=SLAVE\r\n"),
        0);
    // The comparison is case sensitive, so "water_turbine" is unknown. Type and text are replaced
    // together and stay consistent.
    EXPECT_EQ(config->Generators[0].objectType, kSteamTurbine);
    EXPECT_STREQ(config->Generators[0].objectTypeText, "STEAM_TURBINE");
    EXPECT_EQ(config->Excitations[0].objectType, kExcitationPrimary);
    EXPECT_STREQ(config->Excitations[0].objectTypeText, "PRIMARY");
    // A known type next to the replaced one shows that PRIMARY is only the fallback.
    EXPECT_EQ(config->Excitations[1].objectType, kExcitationSlave);
}

TEST_F(InfGeneratorSectionsTest, FiveExcitationSectionsFillTheirTable) {
    std::string text = Public();
    for (int k = 1; k <= 5; ++k)
        text += "[VOLQ Excitation_#" + std::to_string(k) + "]\r\nSYS_ID=" + std::to_string(k) + "\r\n";
    text += "[VOLQ Excitation_#6]\r\nSYS_ID=6\r\n";
    ASSERT_EQ(ReadInf(text), 0);
    // The sixth section is ignored: the count stays at the table size and the last slot still
    // holds SYS_ID 5.
    EXPECT_EQ(config->ExcitationCount, kMaxExcitations);
    const ExcitationEntry& e = config->Excitations[4];
    EXPECT_EQ(e.sysId, 5);
    EXPECT_STREQ(e.devName, "DevName");
    EXPECT_STREQ(e.pwrName, "GenName");
    EXPECT_FLOAT_EQ(e.freq, 100.0f);
    EXPECT_FLOAT_EQ(e.v1, 400.0f);
    // The fourth voltage channel defaults to 1 here, while for a generator it defaults to 0.
    EXPECT_EQ(e.tvChannels[3], 1);
    EXPECT_EQ(e.taZChannels.number, 1);
}

TEST_F(InfGeneratorSectionsTest, ExcitationKeys) {
    ASSERT_EQ(ReadInf(Public() + "[VOLQ Excitation_#1]\r\nDEV_ID=3,E1\r\nPWR_ID=4\r\nFREQ=150\r\n"
                                 "TV_CHNS=5,6,7,8\r\nTA_CHNS=6,7\r\n"),
              0);
    const ExcitationEntry& e = config->Excitations[0];
    EXPECT_EQ(e.devId, 3);
    EXPECT_STREQ(e.devName, "E1");
    EXPECT_EQ(e.pwrId, 4);
    // PWR_ID without a comma sets the number and leaves the default name in place.
    EXPECT_STREQ(e.pwrName, "GenName");
    EXPECT_FLOAT_EQ(e.freq, 150.0f);
    EXPECT_EQ(e.tvChannels[0], 5);
    EXPECT_EQ(e.tvChannels[3], 8);
    // Two elements from the right: only the number.
    EXPECT_EQ(e.taChannels.number, 7);
    EXPECT_EQ(e.taChannels.channels[2], 1);
}

}  // namespace
