/*
 * Feeds XML channel models to the reader and checks the RecorderConfig that comes out against a
 * recording whose channels are already known. DmfContext holds such a recording and the
 * configuration to be filled; its Read passes both to ReadDmfText, while other tests go through
 * ReadDmfConfiguration with a file on disk. The model fragments are joined and wrapped by Model,
 * so a case can swap one line element and keep the rest. The recording has to be filled first,
 * because the model refers to its channels by number and falls back on their names and ratings.
 * Status roles are also checked directly through DmfStatusRole.
 */
#include "config/dmf_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "comtrade/cfg_reader.h"
#include "support/gbk.h"
#include "support/temp_dir.h"

namespace {

using velkorn::config::DmfStatusRole;
using velkorn::config::ReadDmfConfiguration;
using velkorn::config::ReadDmfText;

// A 1999 recording of one bus and two lines: Ua Ub Uc, then Ia Ib Ic of each line, four contacts.
struct DmfContext {
    Recording recording;
    std::unique_ptr<RecorderConfig> config = std::make_unique<RecorderConfig>();

    // Analog channels take places 0 to 8 and the contacts 9 to 12. The model counts the two sorts
    // separately and from 1, so StatusChannel idx_cfg='1' means Channels[9] here, and
    // AnalogChannel idx_cfg='4' means Channels[3], L1_IA.
    DmfContext() {
        const char* analog[] = {"UA", "UB", "UC", "L1_IA", "L1_IB", "L1_IC", "L2_IA", "L2_IB", "L2_IC"};
        const char* status[] = {"L1 A相跳闸", "L1 三跳", "L1 重合闸", "L1 断路器分位"};
        recording.RevisionYear = 1999;
        recording.AnalogCount = 9;
        recording.StatusCount = 4;
        recording.ChannelCount = 13;
        recording.Channels = std::make_unique<ComtradeChannel[]>(13);
        for (int i = 0; i < 13; ++i) {
            ComtradeChannel& c = recording.Channels[static_cast<size_t>(i)];
            c.Index = i;
            // Contact names go in as GBK bytes because the role lookup matches names in that
            // encoding; the analog names are plain ASCII and need no conversion.
            c.Name = i < 9 ? analog[i] : Gbk(status[i - 9]);
            // The .CFG's own ratings, which a channel the model does not rate falls back to.
            c.Primary = i < 3 ? 110000.0f : 600.0f;
            c.Secondary = i < 3 ? 100.0f : 5.0f;
        }
    }
    // Hands over the same config object on each call, so a test can put old contents into it first
    // and see what the reader leaves of them.
    int32_t Read(const std::string& text) { return ReadDmfText(text, recording, *config); }
};

// Only analog channels 1, 2, 3, 4 and 7 are rated here, which is enough for each line because its
// CT ratings come from its phase-A channel. The bus is numbered 7 although it is the only one, so
// a line finds it by its idx and not by its position. An index of 0, as in un_idx, means that
// there is no such channel.
const char kChannels[] =
    "<scl:AnalogChannel idx_cfg='1' flag='ACV' primary='220000' secondary='100' ph='A'/>"
    "<scl:AnalogChannel idx_cfg='2' flag='ACV' primary='220000' secondary='100' ph='B'/>"
    "<scl:AnalogChannel idx_cfg='3' flag='ACV' primary='220000' secondary='100' ph='C'/>"
    "<scl:AnalogChannel idx_cfg='4' flag='ACC' primary='1200' secondary='1'/>"
    "<scl:AnalogChannel idx_cfg='7' flag='ACC' primary='800' secondary='1'/>"
    "<scl:StatusChannel idx_cfg='1' type='Relay' flag='general'/>"
    "<scl:StatusChannel idx_cfg='2' type='Relay' flag='Tr'/>"
    "<scl:StatusChannel idx_cfg='3' type='Relay' flag='RecOpCls'/>"
    "<scl:StatusChannel idx_cfg='4' type='Breaker' flag='TWJPhsA'/>"
    "<scl:Bus idx='7' bus_name='220kV母线'><scl:ACVChn ua_idx='1' ub_idx='2' uc_idx='3' "
    "un_idx='0'/></scl:Bus>";

// The last StaChn names contact 9 of a recording that has four, so it must be dropped without
// disturbing the four before it.
const char kLine1[] =
    "<scl:Line idx='1' line_name='甲线' bus_ID='7' ARtg='0' LinLen='23.79'>"
    "<scl:RX r1='0.0469' x1='0.1525' r0='0.1289' x0='0.2825'/><scl:CG c1='0.0087' c0='0.005'/>"
    "<scl:MR idx='0' mr0='0' mx0='0'/>"
    "<scl:ACC_Bran bran_idx='1' ia_idx='4' ib_idx='5' ic_idx='6' in_idx='0' dir='POS'/>"
    "<scl:StaChn idx_cfg='1'/><scl:StaChn idx_cfg='2'/><scl:StaChn idx_cfg='3'/><scl:StaChn idx_cfg='4'/>"
    "<scl:StaChn idx_cfg='9'/></scl:Line>";

// The idx of 3 is deliberately not the line's position: the unit is expected to be number 2. It
// has neither capacitances nor contacts.
const char kLine2[] =
    "<scl:Line idx='3' line_name='L2' bus_ID='7' LinLen='40'><scl:RX r1='0.03' x1='0.4' r0='0.3' x0='1.2'/>"
    "<scl:ACC_Bran bran_idx='1' ia_idx='7' ib_idx='8' ic_idx='9'/></scl:Line>";

// The low winding has a rated voltage but no channels, and it still counts as a winding.
const char kTransformer[] =
    "<scl:Transformer idx='1' trm_name='1号主变' pwrRtg='180'>"
    "<scl:TransformerWinding location='High' VRtg='220' wG='yn'>"
    "<scl:ACVChn ua_idx='1' ub_idx='2' uc_idx='3' un_idx='0'/>"
    "<scl:ACC_Bran bran_idx='1' ia_idx='7' ib_idx='8' ic_idx='9'/></scl:TransformerWinding>"
    "<scl:TransformerWinding location='Low' VRtg='35'/></scl:Transformer>";

// Wraps the body in the root element that the reader requires. The text is declared as UTF-8, so
// names written in it have to be converted before they compare equal to Gbk(...).
std::string Model(const std::string& body) {
    return "<?xml version='1.0' encoding='UTF-8'?>\n<scl:ComtradeModel xmlns:scl='urn:x' "
           "station_name='XX站'>" +
           body + "</scl:ComtradeModel>\n";
}

// Channel numbers stored in units, voltage groups and windings stay 1-based as in the model, while
// the arrays of the configuration are indexed from 0. Channel 4, for instance, is described by
// AnalogParams[3].
TEST(DmfReader, ReadsLinesBusesChannelsRolesAndTransformers) {
    DmfContext c;
    ASSERT_EQ(c.Read(Model(std::string(kChannels) + kLine1 + kLine2 + kTransformer)), 0);
    const RecorderConfig& config = *c.config;
    ASSERT_EQ(config.UnitCount, 2);
    const MonitoredUnit& l1 = config.Units[0];
    EXPECT_EQ(l1.number, 1);
    EXPECT_STREQ(l1.name, Gbk("甲线").c_str());
    EXPECT_EQ(l1.kind, kUnitLine);
    EXPECT_EQ(l1.configured, 1);
    EXPECT_FLOAT_EQ(l1.lengthKm, 23.79f);
    EXPECT_FLOAT_EQ(l1.r1, 0.0469f);
    EXPECT_FLOAT_EQ(l1.x1, 0.1525f);
    EXPECT_FLOAT_EQ(l1.r0, 0.1289f);
    EXPECT_FLOAT_EQ(l1.x0, 0.2825f);
    EXPECT_FLOAT_EQ(l1.c1, 0.0087f);
    EXPECT_FLOAT_EQ(l1.c0, 0.005f);
    EXPECT_EQ(l1.capacitanceOff, 0);  // its capacitance is given: the correction is on
    EXPECT_EQ(l1.currentChannels[0], 4);
    EXPECT_EQ(l1.currentChannels[1], 5);
    EXPECT_EQ(l1.currentChannels[2], 6);
    EXPECT_EQ(l1.currentChannels[3], 0);
    EXPECT_FLOAT_EQ(l1.ctPrimary, 1200.0f);
    EXPECT_FLOAT_EQ(l1.ctSecondary, 1.0f);
    EXPECT_STREQ(l1.ctPrimaryUnit, "A");
    EXPECT_STREQ(l1.ctSecondaryUnit, "A");
    // The second line's CT ratings from its phase-A channel, as the .inf reader takes them.
    EXPECT_FLOAT_EQ(config.Units[1].ctPrimary, 800.0f);
    EXPECT_EQ(config.Units[1].number, 2);
    // One bus, one voltage group for both lines.
    ASSERT_EQ(config.VoltageGroupCount, 1);
    // The group id is the 1-based place in VoltageGroups, not the bus's own idx of 7. Both lines
    // name that bus, so they share id 1, which is VoltageGroups[0].
    EXPECT_EQ(l1.voltageGroupId, 1);
    EXPECT_EQ(config.Units[1].voltageGroupId, 1);
    const VoltageGroup& g = config.VoltageGroups[0];
    EXPECT_EQ(g.voltageChannels[0], 1);
    EXPECT_EQ(g.voltageChannels[2], 3);
    // The model's rating wins over the recording's: the channels themselves say 110000 V.
    EXPECT_DOUBLE_EQ(g.primary, 220000.0);
    EXPECT_DOUBLE_EQ(g.secondary, 100.0);
    EXPECT_STREQ(g.primaryUnit, "V");
    // Switch channels in the model's order; the one beyond the recording is passed over.
    ASSERT_EQ(config.UnitStatusCount[0], 4);
    // Contact 1 has the flag "general", which says nothing about a phase, so its role comes from
    // its name. Contact 2 is a bare "Tr", and its name makes it a three-phase trip. Contact 4 is a
    // breaker position and gets kRoleOther, which does not keep StatusRolesComplete from being 1.
    const int32_t roles[4] = {kRoleTripA, kRoleTripABC, kRoleReclose, kRoleOther};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(config.UnitStatusChannels[0][static_cast<size_t>(i)], i + 1);
        EXPECT_EQ(config.UnitStatusRoles[0][static_cast<size_t>(i)], roles[i]);
    }
    EXPECT_EQ(config.StatusRolesComplete, 1);
    EXPECT_EQ(config.AnalogParams[3].kind, kAnalogTA);
    // The ratio is primary over secondary: 1200 / 1.
    EXPECT_FLOAT_EQ(config.AnalogParams[3].ratio, 1200.0f);
    EXPECT_EQ(config.UnitsPrescaled, 1);

    ASSERT_EQ(config.TransformerCount, 1);
    const TransformerEntry& t = config.Transformers[0];
    EXPECT_EQ(t.devId, 1);
    EXPECT_STREQ(t.devName, Gbk("1号主变").c_str());
    EXPECT_FLOAT_EQ(t.capacity, 180.0f);
    EXPECT_EQ(t.windingCount, 2);
    EXPECT_DOUBLE_EQ(t.high.ratedKv, 220.0);
    EXPECT_STREQ(t.high.connection, "YN");
    EXPECT_EQ(t.high.tvChannels[1], 2);
    ASSERT_EQ(t.high.ctGroupCount, 1);
    EXPECT_EQ(t.high.ctGroups[0].channels[2], 9);
    EXPECT_DOUBLE_EQ(t.low.ratedKv, 35.0);
}

// What real files get wrong: each case still reads, with the units it can use configured.
TEST(DmfReader, ToleratesTheFaultsOfRealFiles) {
    // The CT primary is expected even for a line that is not configured, since the two are settled
    // separately. A line on an unknown bus still has three good current channels, so it shows 1200
    // from channel 4; a line with a missing or impossible current index shows 0. In the last case
    // the AnalogChannel has no idx_cfg, so its rating of 1 belongs to no channel and the
    // recording's 600 is used.
    const struct {
        const char* what;
        std::string body;
        bool line1Configured, line2Configured;
        float line1CtPrimary;
    } cases[] = {
        {"an attribute without a name",
         std::string(kChannels) +
             "<scl:Line =\"x\" idx='1' line_name='L1' bus_ID='7'><scl:ACC_Bran ia_idx='4' ib_idx='5' "
             "ic_idx='6'/>"
             "</scl:Line>" +
             kLine2,
         true, true, 1200.0f},
        {"unknown elements, inside and beside the lines",
         std::string("<scl:Substation name='s'><scl:Bay/></scl:Substation>") + kChannels +
             "<scl:Line idx='1' bus_ID='7'><scl:Unknown a='1'/><scl:ACC_Bran ia_idx='4' ib_idx='5' "
             "ic_idx='6'/>"
             "</scl:Line>" +
             kLine2,
         true, true, 1200.0f},
        {"a missing current index",
         std::string(kChannels) +
             "<scl:Line idx='1' bus_ID='7'><scl:ACC_Bran ia_idx='4' ic_idx='6'/>"
             "</scl:Line>" +
             kLine2,
         false, true, 0.0f},
        {"a channel index beyond the recording",
         std::string(kChannels) +
             "<scl:Line idx='1' bus_ID='7'><scl:ACC_Bran ia_idx='4' ib_idx='5' ic_idx='60'/></scl:Line>" +
             kLine2,
         false, true, 0.0f},
        {"a line on a bus the model does not have",
         std::string(kChannels) +
             "<scl:Line idx='1' bus_ID='8'><scl:ACC_Bran ia_idx='4' ib_idx='5' ic_idx='6'/></scl:Line>" +
             kLine2,
         false, true, 1200.0f},
        {"a line without a branch", std::string(kChannels) + "<scl:Line idx='1' bus_ID='7'/>" + kLine2, false,
         true, 0.0f},
        {"a current channel the model does not rate: the .CFG's ratings",
         "<scl:Bus idx='7'><scl:ACVChn ua_idx='1' ub_idx='2' uc_idx='3'/></scl:Bus>"
         "<scl:AnalogChannel flag='ACC' primary='1' secondary='1'/>"
         "<scl:Line idx='1' bus_ID='7'><scl:ACC_Bran ia_idx='4' ib_idx='5' ic_idx='6'/></scl:Line>",
         true, false, 600.0f},
    };
    for (const auto& k : cases) {
        DmfContext c;
        EXPECT_EQ(c.Read(Model(k.body)), 0) << k.what;
        EXPECT_EQ(c.config->Units[0].configured, k.line1Configured ? 1 : 0) << k.what;
        // The last case has a single line, so this reads an entry past the units found, which must
        // be left unconfigured.
        EXPECT_EQ(c.config->Units[1].configured, k.line2Configured ? 1 : 0) << k.what;
        EXPECT_FLOAT_EQ(c.config->Units[0].ctPrimary, k.line1CtPrimary) << k.what;
        // A line that cannot be used gets no voltage group, even where its bus exists, as in the
        // case with the missing current index.
        if (!k.line1Configured) {
            EXPECT_EQ(c.config->Units[0].voltageGroupId, 0) << k.what;
        }
    }
}

// The status separates two outcomes. VELKORN_E_SHORT means that nothing usable was found or the
// text stopped early, which includes text with no elements at all; VELKORN_E_FORMAT means a
// different root element or tags that do not nest. The cut at 300 bytes falls inside the third
// AnalogChannel element, before any Line.
TEST(DmfReader, NothingUsableGivesAClearStatus) {
    const struct {
        const char* what;
        std::string text;
        int32_t status;
    } cases[] = {
        {"an empty file", "", VELKORN_E_SHORT},
        {"a document that ends inside a line", Model(kChannels).substr(0, 300), VELKORN_E_SHORT},
        {"channels and buses but no line", Model(kChannels), VELKORN_E_SHORT},
        {"no line that names its channels", Model(std::string(kChannels) + "<scl:Line idx='1' bus_ID='7'/>"),
         VELKORN_E_SHORT},
        {"another document", "<?xml version='1.0'?><html><body/></html>", VELKORN_E_FORMAT},
        {"elements that do not nest", "<scl:ComtradeModel><scl:Line></scl:Bus></scl:ComtradeModel>",
         VELKORN_E_FORMAT},
        {"not XML at all", "CHNL_INFO_#1=1,UA,A,TV", VELKORN_E_SHORT},
    };
    for (const auto& k : cases) {
        DmfContext c;
        // Whatever stood in the configuration before is gone.
        c.config->UnitCount = 3;
        // A unit marked as configured beforehand must be cleared on failure too, or a caller could
        // go on with units of an earlier recording.
        c.config->Units[0].configured = 1;
        EXPECT_EQ(c.Read(k.text), k.status) << k.what;
        EXPECT_EQ(c.config->Units[0].configured, 0) << k.what;
    }
    DmfContext c;
    TempDir dir;
    // Nothing has been written to the directory yet, so opening has to fail. The later steps reuse
    // the same file name with new contents.
    EXPECT_EQ(ReadDmfConfiguration(dir.file("REC.dmf"), c.recording, *c.config), VELKORN_E_OPEN);
    // One byte above the limit. Blanks contain no tag that could be misnested or a foreign root,
    // so the status here stems from the size.
    dir.write("REC.dmf", std::string(velkorn::config::kMaxDmfBytes + 1, ' '));
    EXPECT_EQ(ReadDmfConfiguration(dir.file("REC.dmf"), c.recording, *c.config), VELKORN_E_FORMAT);
    dir.write("REC.dmf", Model(std::string(kChannels) + kLine2));
    EXPECT_EQ(ReadDmfConfiguration(dir.file("REC.dmf"), c.recording, *c.config), 0);
}

// The length limit applies to the GBK bytes: the two Chinese characters take 4, and 35 of the 40
// x's follow, 39 bytes in all. In the second name the entity is decoded and the euro sign becomes
// a question mark. The third line has no name and gets "DevName"; it has no branch either, yet it
// keeps its place among the units.
TEST(DmfReader, NamesBecomeGbkCutToTheirFields) {
    DmfContext c;
    const std::string longName = "线路" + std::string(40, 'x');
    ASSERT_EQ(c.Read(Model(std::string(kChannels) + "<scl:Line line_name='" + longName +
                           "' bus_ID='7'>"
                           "<scl:ACC_Bran ia_idx='4' ib_idx='5' ic_idx='6'/></scl:Line>"
                           "<scl:Line line_name='A€&amp;B' bus_ID='7'><scl:ACC_Bran ia_idx='4' ib_idx='5' "
                           "ic_idx='6'/></scl:Line><scl:Line bus_ID='7'/>")),
              0);
    EXPECT_EQ(std::string(c.config->Units[0].name), Gbk("线路") + std::string(35, 'x'));
    EXPECT_STREQ(c.config->Units[1].name, "A?&B");
    EXPECT_STREQ(c.config->Units[2].name, "DevName");

    // A model that declares a Chinese code page is taken as its bytes.
    DmfContext gbk;
    // Root and Line carry no scl: prefix here while the channels do, so elements must be
    // recognised with or without it.
    const std::string text =
        "<?xml version='1.0' encoding='GB2312'?><ComtradeModel>" + std::string(kChannels) +
        "<Line line_name='" + Gbk("乙线") +
        "' bus_ID='7'><ACC_Bran ia_idx='4' ib_idx='5' ic_idx='6'/></Line></ComtradeModel>";
    ASSERT_EQ(gbk.Read(text), 0);
    EXPECT_STREQ(gbk.config->Units[0].name, Gbk("乙线").c_str());
}

// A flag that names a phase or a function decides alone, whatever the case of its letters:
// "trphsb" is a phase-B trip. An empty flag, "general" and a bare "Tr" leave the decision to the
// name. A name that tells of a trip but of no phase gives kRoleOther, and "trip abc" must come out
// as the three-phase role, not as that of a single phase.
TEST(DmfReader, StatusRolesFromFlagsElseFromNames) {
    const struct {
        const char* flag;
        const char* name;
        int32_t role;
    } cases[] = {
        {"TrPhsA", "", kRoleTripA},
        {"trphsb", "whatever", kRoleTripB},
        {"TrPhsC", "", kRoleTripC},
        {"OpTP", "", kRoleTripABC},
        {"RecOpCls", "", kRoleReclose},
        {"HWJPhsA", "A相断路器合位", kRoleOther},
        {"TWJ", "断路器分位", kRoleOther},
        {"WarnComm", "A相跳闸", kRoleOther},  // the flag says what it is
        {"Tr", "220kV hh1x_保护一_B相跳闸", kRoleTripB},
        {"Tr", "220kV hh1x_211开关_操作箱三跳", kRoleTripABC},
        {"Tr", "220kV hh1x_211开关_不一致跳闸", kRoleOther},
        {"general", "220kV hh2x_保护二_重合闸", kRoleReclose},
        {"", "L1_TRIP_C", kRoleTripC},
        {"", "l1 trip abc", kRoleTripABC},
        {"", "Feeder 2 Reclose", kRoleReclose},
        {"", "跳A", kRoleTripA},
        {"general", "开关量32", kRoleOther},
    };
    for (const auto& k : cases)
        EXPECT_EQ(DmfStatusRole(k.flag, Gbk(k.name)), k.role) << k.flag << " " << k.name;
}

// The environment variable takes precedence over the built-in path, and an empty value counts as
// not set.
std::string SharedSamples() {
    const char* overridden = std::getenv("VELKORN_SHARED_SAMPLES");
    return overridden && *overridden ? overridden : VELKORN_SHARED_SAMPLES;
}

// The channel model of a real 220 kV recorder, with its .CFG (the data file is not public).
TEST(DmfReader, ReadsTheRealModelOfA220kVRecorder) {
    const std::string base = SharedSamples() + "/comtrade-io-cn/binary_1999";
    // Without the samples the test is skipped, not failed, so the suite also runs where they are
    // not installed.
    if (!FileExists(base + ".dmf")) GTEST_SKIP() << "no shared samples at " << base;
    Recording recording;
    // The .CFG comes first: the model's channel numbers are checked against the counts read here.
    ASSERT_EQ(velkorn::comtrade::ReadConfiguration(base + ".cfg", recording), 0);
    ASSERT_EQ(recording.AnalogCount, 96);
    ASSERT_EQ(recording.StatusCount, 192);
    auto config = std::make_unique<RecorderConfig>();
    ASSERT_EQ(ReadDmfConfiguration(base + ".dmf", recording, *config), 0);

    const struct {
        const char* name;
        float lengthKm, x1;
        int32_t ia;
    } lines[] = {{"hh1x", 23.79f, 0.1525f, 17}, {"ghx", 9.75f, 0.276f, 25}, {"hh2x", 23.81f, 0.1525f, 29}};
    ASSERT_EQ(config->UnitCount, 3);
    for (int u = 0; u < 3; ++u) {
        const MonitoredUnit& unit = config->Units[static_cast<size_t>(u)];
        EXPECT_STREQ(unit.name, lines[u].name);
        EXPECT_EQ(unit.configured, 1) << unit.name;
        EXPECT_EQ(unit.kind, kUnitLine);
        EXPECT_FLOAT_EQ(unit.lengthKm, lines[u].lengthKm);
        EXPECT_FLOAT_EQ(unit.x1, lines[u].x1);
        EXPECT_EQ(unit.currentChannels[0], lines[u].ia);
        // The phases of each line lie on consecutive channels, so phase C is two after phase A: 17
        // gives 19.
        EXPECT_EQ(unit.currentChannels[2], lines[u].ia + 2);
        EXPECT_EQ(unit.voltageGroupId, 1);
    }
    EXPECT_FLOAT_EQ(config->Units[0].ctPrimary, 1250.0f);
    EXPECT_FLOAT_EQ(config->Units[1].ctPrimary, 2000.0f);
    // The 220 kV bus of the lines first, then the 35 kV bus that no line hangs on.
    ASSERT_EQ(config->VoltageGroupCount, 2);
    // These are phase-to-earth values: 220000 V and 100 V divided by the square root of three give
    // about 127017 and 57.735.
    EXPECT_DOUBLE_EQ(config->VoltageGroups[0].primary, 127017.0);
    EXPECT_NEAR(config->VoltageGroups[0].secondary, 57.735, 1e-5);
    EXPECT_EQ(config->VoltageGroups[1].voltageChannels[0], 5);

    // hh1x: breaker positions, then the operating box's phase trips and the breaker's own
    // trip and reclose contacts.
    const int32_t channels[] = {1, 2, 3, 4, 5, 6, 33, 34, 35, 38, 39, 40, 41};
    // The roles are written as plain numbers, so renumbering the role constants makes this test
    // fail: 51 for the breaker positions, 25 to 27 for trips of phases A to C, and 29 for the
    // reclose contact.
    const int32_t roles[] = {51, 51, 51, 51, 51, 51, 25, 26, 27, 25, 26, 27, 29};
    ASSERT_EQ(config->UnitStatusCount[0], 13);
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(config->UnitStatusChannels[0][i], channels[i]);
        EXPECT_EQ(config->UnitStatusRoles[0][i], roles[i]) << channels[i];
    }
    EXPECT_EQ(config->StatusRolesComplete, 1);

    ASSERT_EQ(config->TransformerCount, 1);
    EXPECT_STREQ(config->Transformers[0].devName, Gbk("1号主变").c_str());
    EXPECT_EQ(config->Transformers[0].windingCount, 2);
    EXPECT_EQ(config->Transformers[0].low.ctGroups[0].channels[0], 49);
}

}  // namespace
