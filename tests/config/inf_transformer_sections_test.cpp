/*
 * Feeds .inf texts with transformer sections to the reader and checks the entries it stores, and
 * also what it does to the recording, since a high-side rated voltage changes the primary and
 * secondary of voltage channels. Each test starts from twelve identical channels, joins a public
 * section with one or more transformer sections, reads the text, then looks at the configuration
 * and the channels. Recording and configuration are shared state that a read alters, so a test
 * that reads more than once has to restore both between reads.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/inf_test_fixture.h"

namespace {

class InfTransformerSectionsTest : public InfFixture {
  protected:
    // Twelve channels with ratio 1000 (100 kV / 100 V as written in the .CFG file).
    void SetUp() override {
        // All twelve channels are analog, so 12 is the last valid channel number in the texts
        // below and 13 the first one outside.
        SetRecording(12, 0);
        for (int i = 0; i < 12; ++i) {
            recording.Channels[static_cast<std::size_t>(i)].Primary = 100000.0f;
            recording.Channels[static_cast<std::size_t>(i)].Secondary = 100.0f;
            recording.Channels[static_cast<std::size_t>(i)].Ratio = 1000.0f;
        }
    }
    // Nothing is appended after the keys, so each key line must bring its own line end or the next
    // section header would run into it.
    static std::string Transformer(int k, const std::string& keys) {
        return "[VOLQ Transformer_#" + std::to_string(k) + "]\r\n" + keys;
    }
    // Takes the one-based channel number used in the .inf text; 1 to 12 are valid and nothing
    // checks the range.
    const ComtradeChannel& Channel(int n) const {
        return recording.Channels[static_cast<std::size_t>(n - 1)];
    }
};

TEST_F(InfTransformerSectionsTest, EveryCounterIsTriedAndEntriesArePacked) {
    // Counters 1 and 3 have no section, yet 2 and 4 land in slots 0 and 1. A DEV_ID with a single
    // element is taken as the name, which leaves the id at 0.
    ASSERT_EQ(ReadInf(Public() + Transformer(2, "DEV_ID=7,T2\r\n") + Transformer(4, "DEV_ID=T4\r\n")), 0);
    EXPECT_EQ(config->TransformerCount, 2);
    EXPECT_EQ(config->Transformers[0].devId, 7);
    EXPECT_STREQ(config->Transformers[0].devName, "T2");
    EXPECT_EQ(config->Transformers[1].devId, 0);
    EXPECT_STREQ(config->Transformers[1].devName, "T4");
}

TEST_F(InfTransformerSectionsTest, AbsentKeysTakeTheirDefaults) {
    ASSERT_EQ(ReadInf(Public() + Transformer(1, "SYS=1\r\n")), 0);
    const TransformerEntry& t = config->Transformers[0];
    EXPECT_STREQ(t.devName, "DevName");
    EXPECT_STREQ(t.objectTypeText, "MAIN");
    EXPECT_EQ(t.objectType, kTransformerMain);
    EXPECT_FLOAT_EQ(t.capacity, 50.0f);
    EXPECT_EQ(t.selfCompensation, 0);
    EXPECT_EQ(t.windingCount, 1);
    EXPECT_STREQ(t.high.connection, "Y");
    EXPECT_DOUBLE_EQ(t.high.ratedKv, 220.0);
    EXPECT_STREQ(t.medium.connection, "Y12");
    EXPECT_DOUBLE_EQ(t.medium.ratedKv, 110.0);
    EXPECT_STREQ(t.low.connection, "D5");
    EXPECT_DOUBLE_EQ(t.low.ratedKv, 35.0);
    // A missing channel list gives channel 1 in each place, so a 0 in these tests marks a group
    // that was not read at all.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.high.tvChannels[k], 1);
    EXPECT_EQ(t.high.ctGroups[0].channels[2], 1);
    EXPECT_EQ(t.high.ctGroups[0].number, 1);
    EXPECT_EQ(t.high.ctGroups[1].channels[0], 0);  // a single H group: the second is not read
    EXPECT_EQ(t.diffChannels.channels[0], 1);
    EXPECT_EQ(t.statusChannelCount, 0);
    // Without a rated voltage nothing was re-rated.
    EXPECT_FLOAT_EQ(Channel(1).Primary, 100000.0f);
}

TEST_F(InfTransformerSectionsTest, KeysAreReadWithTheirElementRules) {
    ASSERT_EQ(ReadInf(Public() +
                      Transformer(1,
                                  "OBJECT_TYPE=PLANT\r\nCAPACITY=180\r\nTA_SELF_COMP=2\r\nWINDING_NUM=3\r\n"
                                  "H_TV_CHNS=1,2,3,0\r\nH_PARAM= yn ,220,2\r\n"
                                  "TA_Id_#1=4,5,6,11\r\nTA_Id_#2=7,99,9,12\r\n"
                                  "M_PARAM=110,3\r\nTA_Id_#3=5,6\r\nTA_Id_#4=x,7,8,9,13\r\n"
                                  "L_PARAM=d11,10.5,3\r\nTA_Id_#7=10,11,12,14\r\n"
                                  "M_TV_CHNS=4,5,6\r\nL_TV_CHNS=7,8,99,-3\r\n"
                                  "STATUS_CHNS=1,2,3\r\nTA_Idcw_#5=40,50,60,1\r\n")),
              0);
    const TransformerEntry& t = config->Transformers[0];
    EXPECT_EQ(t.objectType, kTransformerPlant);
    EXPECT_FLOAT_EQ(t.capacity, 180.0f);
    EXPECT_EQ(t.selfCompensation, 2);
    EXPECT_EQ(t.windingCount, 3);
    // The connection text is trimmed and put in upper case: " yn " becomes "YN", and "d11" below
    // becomes "D11".
    EXPECT_STREQ(t.high.connection, "YN");
    EXPECT_EQ(t.high.ctGroupCount, 2);
    // The first three elements of a group are channels and the fourth is its number, so 4,5,6,11
    // gives channel 4 here and number 11.
    EXPECT_EQ(t.high.ctGroups[0].channels[0], 4);
    EXPECT_EQ(t.high.ctGroups[0].number, 11);
    // In this second group 99 is replaced by 1 and the entry stays, whereas a channel beyond the
    // recording in the first high-side group drops the whole entry, as a later test shows.
    EXPECT_EQ(t.high.ctGroups[1].channels[1], 1);  // outside the recording: 1
    EXPECT_EQ(t.high.ctGroups[1].number, 12);
    // One comma only: the M side keeps all three defaults.
    EXPECT_STREQ(t.medium.connection, "Y12");
    EXPECT_DOUBLE_EQ(t.medium.ratedKv, 110.0);
    EXPECT_EQ(t.medium.ctGroupCount, 1);
    // Two elements: only the last is taken.
    EXPECT_EQ(t.medium.ctGroups[0].channels[2], 1);
    EXPECT_EQ(t.medium.ctGroups[0].number, 6);
    EXPECT_EQ(t.medium.ctGroups[1].channels[0], 0);  // one M group: not read
    EXPECT_STREQ(t.low.connection, "D11");
    EXPECT_DOUBLE_EQ(t.low.ratedKv, 10.5);
    // The current-group keys run on across the sides: 1 and 2 are high, 3 and 4 medium, 5 to 7
    // low. TA_Id_#7 therefore fills the third low group.
    EXPECT_EQ(t.low.ctGroupCount, 3);
    EXPECT_EQ(t.low.ctGroups[0].channels[0], 1);  // "TA_Id_#5" absent
    EXPECT_EQ(t.low.ctGroups[2].channels[2], 12);
    EXPECT_EQ(t.low.ctGroups[2].number, 14);
    // Three elements: the last two are taken.
    EXPECT_EQ(t.medium.tvChannels[0], 1);
    EXPECT_EQ(t.medium.tvChannels[1], 1);
    EXPECT_EQ(t.medium.tvChannels[2], 5);
    EXPECT_EQ(t.medium.tvChannels[3], 6);
    EXPECT_EQ(t.low.tvChannels[0], 7);
    EXPECT_EQ(t.low.tvChannels[2], 1);
    EXPECT_EQ(t.low.tvChannels[3], 1);
    // Status channels from the right; the differential channels only for one winding.
    ASSERT_EQ(t.statusChannelCount, 3);
    // The list 1,2,3 is stored reversed as 3,2,1, and it is kept although this recording has no
    // status channels.
    EXPECT_EQ(t.statusChannels[0], 3);
    EXPECT_EQ(t.statusChannels[2], 1);
    EXPECT_EQ(t.diffChannels.channels[0], 0);
}

TEST_F(InfTransformerSectionsTest, TwoWindingsSkipTheMediumSide) {
    // The medium and differential keys hold usable values, so the zeros checked below show that
    // they were skipped and not merely absent.
    ASSERT_EQ(ReadInf(Public() + Transformer(1,
                                             "WINDING_NUM=2\r\nM_PARAM=Y,66,2\r\nTA_Id_#3=1,2,3,4\r\n"
                                             "M_TV_CHNS=1,2,3,4\r\nTA_Idcw_#5=1,2,3,4\r\n")),
              0);
    const TransformerEntry& t = config->Transformers[0];
    EXPECT_EQ(t.windingCount, 2);
    // A skipped side does not even get its defaults, otherwise this would be "Y12".
    EXPECT_STREQ(t.medium.connection, "");
    EXPECT_DOUBLE_EQ(t.medium.ratedKv, 0.0);
    EXPECT_EQ(t.medium.ctGroups[0].channels[0], 0);
    EXPECT_EQ(t.medium.tvChannels[0], 0);
    EXPECT_EQ(t.diffChannels.channels[0], 0);
}

TEST_F(InfTransformerSectionsTest, TheHighSideRatingReRatesItsVoltageChannels) {
    ASSERT_EQ(ReadInf(Public() + Transformer(1, "H_TV_CHNS=1,2,3,1\r\nH_PARAM=Y,110,1\r\n")), 0);
    for (int n = 1; n <= 3; ++n) {
        // The rating is in kV and the ratio is kept: 110 kV gives a primary of 110000, and 110000
        // / 1000 gives a secondary of 110.
        EXPECT_FLOAT_EQ(Channel(n).Primary, 110000.0f) << n;
        EXPECT_FLOAT_EQ(Channel(n).Secondary, 110.0f) << n;
        EXPECT_FLOAT_EQ(Channel(n).Ratio, 1000.0f) << n;
    }
    EXPECT_FLOAT_EQ(Channel(4).Primary, 100000.0f);
}

TEST_F(InfTransformerSectionsTest, WithoutHighSideChannelsChannelOneIsReRated) {
    // Without H_TV_CHNS all four places default to channel 1, so only that channel changes: 500 kV
    // gives 500000 and 500000 / 1000 = 500.
    ASSERT_EQ(ReadInf(Public() + Transformer(1, "H_PARAM=Y,500,1\r\n")), 0);
    EXPECT_FLOAT_EQ(Channel(1).Primary, 500000.0f);
    EXPECT_FLOAT_EQ(Channel(1).Secondary, 500.0f);
    EXPECT_FLOAT_EQ(Channel(2).Primary, 100000.0f);
}

TEST_F(InfTransformerSectionsTest, HighSideChannelsOutsideTheRecording) {
    struct Case {
        const char* keys;
        // Entries the first section should leave, 0 when it is dropped and 1 when it is kept.
        int32_t count;
        float primaryOfChannel1;
    };
    const Case cases[] = {
        {"H_TV_CHNS=1,13,3,1\r\nH_PARAM=Y,110,1\r\n", 0, 100000.0f},   // second element beyond
        {"H_TV_CHNS=1,2,0,1\r\nH_PARAM=Y,110,1\r\n", 0, 100000.0f},    // third element below 1
        {"H_TV_CHNS=20,2,3,1\r\nH_PARAM=Y,110,1\r\n", 0, 100000.0f},   // a given first element
        {"H_TV_CHNS=2,3,0\r\nH_PARAM=Y,110,1\r\n", 1, 110000.0f},      // fourth below 1 becomes 1
        {"H_TV_CHNS=2,3,4,500\r\nH_PARAM=Y,110,1\r\n", 1, 100000.0f},  // fourth beyond: not re-rated
        // Dropped at the first CT group, after the H channels were re-rated.
        {"H_TV_CHNS=1,2,3,1\r\nH_PARAM=Y,110,1\r\nTA_Id_#1=4,5,13,1\r\n", 0, 110000.0f},
    };
    for (const Case& c : cases) {
        // Reset empties the channel table, so SetUp must follow it; without both, a primary of
        // 110000 from one case would leak into the next.
        Reset();
        SetUp();
        // The second section shows where the first one ended up: if that was dropped, "next" takes
        // slot 0, otherwise slot 1.
        ReadInf(Public() + Transformer(1, c.keys) + Transformer(2, "DEV_ID=1,next\r\n"));
        EXPECT_EQ(config->TransformerCount, c.count + 1) << c.keys;
        EXPECT_STREQ(config->Transformers[static_cast<std::size_t>(c.count)].devName, "next") << c.keys;
        EXPECT_FLOAT_EQ(Channel(1).Primary, c.primaryOfChannel1) << c.keys;
    }
}

TEST_F(InfTransformerSectionsTest, AChannelWithoutARatioIsNotReRated) {
    // Only channel 1 lacks a ratio to derive a secondary from, so it keeps both values while
    // channel 2 of the same list is still re-rated.
    recording.Channels[0].Ratio = 0.0f;
    ASSERT_EQ(ReadInf(Public() + Transformer(1, "H_TV_CHNS=1,2,3,1\r\nH_PARAM=Y,110,1\r\n")), 0);
    EXPECT_FLOAT_EQ(Channel(1).Primary, 100000.0f);
    EXPECT_FLOAT_EQ(Channel(1).Secondary, 100.0f);
    EXPECT_FLOAT_EQ(Channel(2).Primary, 110000.0f);
}

TEST_F(InfTransformerSectionsTest, FiveSectionsFillTheTableAndASixthIsNotRead) {
    std::string text = Public();
    for (int k = 1; k <= 6; ++k) text += Transformer(k, "DEV_ID=" + std::to_string(k) + ",T\r\n");
    // A sixth section is not an error: the read still returns 0 and the last slot holds section 5.
    ASSERT_EQ(ReadInf(text), 0);
    EXPECT_EQ(config->TransformerCount, kMaxTransformers);
    EXPECT_EQ(config->Transformers[4].devId, 5);
}

}  // namespace
