/*
 * Covers the two text helpers, the version mark, the order in which sections take effect and the
 * result of a whole read. SplitField and NextSectionLine are called directly; both keep their
 * progress in arguments of the caller, so their calls build on each other. The remaining tests go
 * through ReadInf, where 0 means the file supplied something usable and 1 that it did not. An
 * unusable public section gives 1 whatever else the file holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/inf_test_fixture.h"
#include "config/inf_value_syntax.h"
#include "platform/ini_file.h"

namespace {

class InfReaderTest : public InfFixture {};

using velkorn::config::InfVersionOf;
using velkorn::config::NextSectionLine;
using velkorn::config::SplitField;

// True means that a separator was found, so the last element comes with false and must still be
// used. A further call also gives false, with an empty field.
TEST(InfValueSyntaxTest, SplitFieldYieldsTheLastElementWithFalse) {
    std::string rest = "a,b,c";
    std::string field;
    std::vector<std::pair<bool, std::string>> got;
    for (int i = 0; i < 4; ++i) {
        const bool more = SplitField(rest, field, ',');
        got.emplace_back(more, field);
    }
    const std::vector<std::pair<bool, std::string>> expected = {
        {true, "a"}, {true, "b"}, {false, "c"}, {false, ""}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(rest.empty());

    // A leading separator gives an empty first element. A trailing one gives an empty last element
    // with false, which looks the same as a call on text already used up.
    rest = ",x,";
    EXPECT_TRUE(SplitField(rest, field, ','));
    EXPECT_EQ(field, "");
    EXPECT_TRUE(SplitField(rest, field, ','));
    EXPECT_EQ(field, "x");
    EXPECT_FALSE(SplitField(rest, field, ','));
    EXPECT_EQ(field, "");

    // Only the given separator splits.
    rest = "a,b;c";
    EXPECT_TRUE(SplitField(rest, field, ';'));
    EXPECT_EQ(field, "a,b");
    EXPECT_FALSE(SplitField(rest, field, ';'));
    EXPECT_EQ(field, "c");
}

TEST(InfValueSyntaxTest, NextSectionLineWalksTheEntriesAndRestarts) {
    // The length is passed because the text contains NULs, and a plain literal would end after the
    // first entry: 6 + 1 + 4 + 1 = 12 bytes.
    const std::string text("k1=a,b\0k2=c\0", 12);
    std::string line;
    std::size_t position = 0;
    ASSERT_TRUE(NextSectionLine(text, true, position, line));
    EXPECT_EQ(line, "k1=a,b");
    ASSERT_TRUE(NextSectionLine(text, false, position, line));
    EXPECT_EQ(line, "k2=c");
    EXPECT_FALSE(NextSectionLine(text, false, position, line));
    // Asking again at the end is harmless and keeps giving false.
    EXPECT_FALSE(NextSectionLine(text, false, position, line));
    // The true argument restarts from the first entry whatever position holds by then.
    ASSERT_TRUE(NextSectionLine(text, true, position, line));
    EXPECT_EQ(line, "k1=a,b");
    EXPECT_FALSE(NextSectionLine(std::string(), true, position, line));
}

TEST(InfValueSyntaxTest, NextSectionLineNeverPassesTheSectionBuffer) {
    // A text longer than the section buffer, without any NUL: the walk stops at the buffer.
    const std::string text(40000, 'x');
    std::string line;
    std::size_t position = 0;
    ASSERT_TRUE(NextSectionLine(text, true, position, line));
    // The entry is one byte shorter than the buffer, and nothing of the remaining text is returned
    // by the next call.
    EXPECT_EQ(line.size(), IniFile::kSectionBufferSize - 1);
    EXPECT_FALSE(NextSectionLine(text, false, position, line));
}

TEST_F(InfReaderTest, TheVersionComesFromTheTextAfterTheLastCommaOfSource) {
    struct Case {
        const char* source;
        int32_t version;
    };
    // The number is read from the tenth character of the last part, so "VOLQINF_V12" gives 12. A
    // part without the mark counts as version 1, and a mark with no digits after it gives 0.
    const Case cases[] = {
        {"Recorder,WGL-9000,VOLQINF_V2", 2}, {"Recorder,WGL-9000,VOLQINF_V12", 12},
        {"Recorder,WGL-9000,VOLQINF_V1", 1}, {"Recorder VOLQINF_V2", 1},  // no comma
        {"Recorder,VOLQINF_V2,other", 1},                                 // the last part lacks the mark
        {"Recorder, VOLQINF_V2", 0},  // tenth character is the V: value 0, read as version 1
        {"Recorder,VOLQINF_V", 0},
    };
    // With no channels to describe, the result depends only on the public section being accepted.
    SetRecording(0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(InfVersionOf(c.source), c.version) << c.source;
        EXPECT_EQ(ReadInf(std::string("[Public Record_Information]\r\nSource=") + c.source + "\r\n"), 0)
            << c.source;
    }
}

TEST_F(InfReaderTest, VersionsUpToOneReadTheOldKeys) {
    // A blank before the mark makes the version 0: the file uses the version-1 keys.
    SetRecording(6, 0);
    const std::string text =
        Public(" VOLQINF_V2") +
        "[VOLQ Line_#1]\r\nTYPE=LINE_ABC\r\nOBJECT_TYPE=LINE\r\nR1=0.5\r\nRX=9,9,9,9\r\n";
    EXPECT_EQ(ReadInf(text), 0);
    EXPECT_EQ(config->Units[0].kind, kUnitLine);
    // R1 supplies 0.5; under the version-2 keys RX would have supplied 9.
    EXPECT_FLOAT_EQ(config->Units[0].r1, 0.5f);
}

TEST_F(InfReaderTest, TheResultFollowsWhatTheSectionsProduced) {
    struct Case {
        const char* what;
        int analog, status;
        std::string body;  // after the public section
        int32_t result;
    };
    const std::string line = "[VOLQ Line_#1]\r\nDEV_ID=1,L1\r\n";
    // One success is enough for 0: all analog channels described, all status channels described,
    // or at least one device kept. Five of six analog channels are not enough, and a transformer
    // naming channel 99 of a six-channel recording is dropped and counts for nothing.
    const Case cases[] = {
        {"only the public section", 6, 2, "", 1},
        {"no analog channels", 0, 2, "", 0},  // every analog channel is described trivially
        {"no status channels", 6, 0, "", 0},
        {"every analog channel described", 6, 2, AnalogSection(6, 3), 0},
        {"every status channel described", 6, 2, StatusSection(2), 0},
        {"some analog channels described", 6, 2, AnalogSection(5, 3), 1},
        {"an unconfigured line unit", 6, 2, line, 0},
        {"a generator", 6, 2, "[VOLQ Power_#1]\r\nDEV_ID=1,G1\r\n", 0},
        {"an excitation system", 6, 2, "[VOLQ Excitation_#5]\r\nDEV_ID=1,E1\r\n", 0},
        {"a transformer", 6, 2, "[VOLQ Transformer_#1]\r\nDEV_ID=1,T1\r\n", 0},
        {"a dropped transformer", 6, 2, "[VOLQ Transformer_#1]\r\nH_TV_CHNS=1,99,3,1\r\n", 1},
    };
    for (const Case& c : cases) {
        Reset();
        SetRecording(c.analog, c.status);
        EXPECT_EQ(ReadInf(Public() + c.body), c.result) << c.what;
    }
}

TEST_F(InfReaderTest, AnUnusableFileOrPublicSectionReturnsOne) {
    SetRecording(0, 0);  // every other condition would hold
    EXPECT_EQ(velkorn::config::ReadInfConfiguration(dir.file("missing.inf"), recording, *config), 1);
    // Covers an empty file, a missing public section, an empty one, an empty Source and an absent
    // Source. The valid line sections in two of the texts must not rescue the result.
    for (const std::string& text :
         {std::string(""), std::string("[VOLQ Line_#1]\r\nDEV_ID=1,L1\r\n"),
          std::string("[Public Record_Information]\r\n"),
          std::string("[Public Record_Information]\r\nSource=\r\nOther=1\r\n"),
          std::string("[Public Record_Information]\r\nOther=1\r\n[VOLQ Line_#1]\r\nDEV_ID=1\r\n")}) {
        // A leftover count from an earlier read: it must be cleared even when the read fails.
        config->UnitCount = 9;
        EXPECT_EQ(ReadInf(text), 1) << text;
        EXPECT_EQ(config->UnitCount, 0);
        EXPECT_EQ(config->VoltageGroupCount, 0);
    }
}

TEST_F(InfReaderTest, LinesUseChannelParametersAndRolesWhereverTheirSectionsStand) {
    // The line section comes first in the file; its ratings and roles still come from the
    // parameter sections, which are read before the lines.
    SetRecording(6, 2);
    const std::string text =
        Public() +
        "[VOLQ Line_#1]\r\nDEV_ID=1,L1\r\nTA_CHNS=4,5,6,0\r\nTV_CHNS=1,2,3,0\r\nSTATUS_CHNS=2,1\r\n" +
        AnalogSection(6, 3) + StatusSection(2, "Close_Break");
    ASSERT_EQ(ReadInf(text), 0);
    const MonitoredUnit& u = config->Units[0];
    // Channel 4, the first current channel of the unit, supplies these ratings.
    EXPECT_FLOAT_EQ(u.ctPrimary, 1200.0f);
    EXPECT_FLOAT_EQ(u.ctSecondary, 5.0f);
    EXPECT_STREQ(u.ctSecondaryUnit, "A");
    EXPECT_EQ(u.configured, 1);
    EXPECT_DOUBLE_EQ(config->VoltageGroups[0].primary, 220000.0);
    EXPECT_DOUBLE_EQ(config->VoltageGroups[0].secondary, 100.0);
    ASSERT_EQ(config->UnitStatusCount[0], 2);
    // The switch list keeps the order 2, 1 in which the line names its channels.
    EXPECT_EQ(config->UnitStatusChannels[0][0], 2);
    EXPECT_EQ(config->UnitStatusRoles[0][0], kRoleReclose);
}

TEST_F(InfReaderTest, TheLineSearchStopsAtTheFirstMissingSection) {
    SetRecording(6, 0);
    const std::string text = Public() + "[VOLQ Line_#1]\r\nDEV_ID=1,L1\r\n[VOLQ Line_#2]\r\nDEV_ID=2,L2\r\n" +
                             "[VOLQ Line_#4]\r\nDEV_ID=4,L4\r\n";
    EXPECT_EQ(ReadInf(text), 0);
    // Section 3 is missing, so section 4 is not reached. Power sections differ in this: one is
    // found even when the lower numbers are absent.
    EXPECT_EQ(config->UnitCount, 2);
    EXPECT_STREQ(config->Units[1].name, "L2");
    // The slot after the last unit is unused, so section 4 was not stored there either.
    EXPECT_EQ(config->Units[2].number, 0);
}

}  // namespace
