// The channel mapping the configure command proposes, on the naming styles of real recordings
// (relays and recorders of several makers, the public sets in ../shared/comtrade-samples), and
// the mapping a user gives.
#include "channel_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A table of channel lists, each with the channel numbers to be picked, drives the test of
// ProposeChannelMapping. Two further tests check how ReadChannel judges one channel by itself and
// how ParseChannelMapping reads a mapping given as text. Both mappings come back as an array in
// the role order ia, ib, ic, ua, ub, uc, together with an error text. The array holds the numbers
// the channels carry in the recording, not their positions in the list, and these differ as soon
// as a recording skips a number.
struct Style {
    const char* name;
    std::vector<ChannelEntry> channels;
    std::array<int, kMappedRoleCount> expected;  // 0: the role is not found
};

// Keeps the table rows short by taking the number and the four texts; the two remaining fields are
// set to zero, as no case here varies them.
ChannelEntry C(int number, const char* name, const char* phase, const char* circuit, const char* unit) {
    return {number, name, phase, circuit, unit, 0, 0};
}

// Each row ends with the expected channel numbers, currents first. In VoltagesOutOfOrderInKv
// channel 2 is phase C and channel 3 phase B, so the voltages read 1, 3, 2. In
// ChineseRecorderFirstBranchAndBus the first phase current is the sixth entry but carries number
// 17, and 17 is what must come back. The names become test names, so they must be unique and hold
// letters and digits only.
const Style kStyles[] = {
    {"IL1StyleWithLineNameA",
     {C(1, "LINE_A_IL1", "", "", " A"), C(2, "LINE_A_IL2", "", "", " A"), C(3, "LINE_A_IL3", "", "", " A"),
      C(4, "LINE_A_IN", "", "", " A"), C(5, "LINE_UL1", "", "", " V"), C(6, "LINE_UL2", "", "", " V"),
      C(7, "LINE_UL3", "", "", " V")},
     {1, 2, 3, 5, 6, 7}},
    {"RstNamesTwoWindings",
     {C(1, "HV IR", "", "", "A"), C(2, "HV IS", "", "", "A"), C(3, "HV IT", "", "", "A"),
      C(4, "HV IN", "", "", "A"), C(5, "HV NCT IN", "", "", "A"), C(6, "HV Bus VR", "", "", "V"),
      C(7, "HV Bus VS", "", "", "V"), C(8, "HV Bus VT", "", "", "V"), C(9, "HV Bus VN", "", "", "V"),
      C(10, "LV IR", "", "", "A"), C(11, "LV IS", "", "", "A"), C(12, "LV IT", "", "", "A")},
     {1, 2, 3, 6, 7, 8}},
    {"NumberedNamesWithPhaseField",
     {C(1, "1-Ia", "A", "", "A"), C(2, "2-Ib", "B", "", "A"), C(3, "3-Ic", "C", "", "A"),
      C(4, "4-3I0", "N", "", "A"), C(5, "5-Ua", "A", "", "V"), C(6, "6-Ub", "B", "", "V"),
      C(7, "7-Uc", "C", "", "V"), C(8, "8-3U0", "N", "", "V"), C(9, "9-AI", "N", "", " ")},
     {1, 2, 3, 5, 6, 7}},
    {"VoltagesOutOfOrderInKv",
     {C(1, "Popular Va-g", "", "", "kV"), C(2, "Popular Vc-g", "", "", "kV"),
      C(3, "Popular Vb-g", "", "", "KV"), C(4, "Popular Ia", "", "", "A"), C(5, "Popular Ib", "", "", "A"),
      C(6, "Popular Ic", "", "", "A")},
     {4, 5, 6, 1, 3, 2}},
    {"TwoGeneratorsByCircuit",
     {C(1, "IA_G1", "A", "GER 1", "A"), C(2, "IB_G1", "B", "GER 1", "A"), C(3, "IC_G1", "C", "GER 1", "A"),
      C(4, "VA_G1", "A", "GER 1", "kV"), C(5, "VB_G1", "B", "GER 1", "kV"), C(6, "VC_G1", "C", "GER 1", "kV"),
      C(7, "IA_G2", "A", "GER 2", "A"), C(8, "IB_G2", "B", "GER 2", "A"), C(9, "IC_G2", "C", "GER 2", "A")},
     {1, 2, 3, 4, 5, 6}},
    {"DerivedMagnitudesAfterTheWaveforms",
     {C(1, "SRC 1  Vag Mag", "_", "", "kV"), C(2, "SRC 1  Vbg Mag", "_", "", "kV"),
      C(3, "SRC 1  Vcg Mag", "_", "", "kV"), C(4, "F1-IA", "A", "", "A"), C(5, "F2-IB", "B", "", "A"),
      C(6, "F3-IC", "C", "", "A"), C(7, "F4-IG", "G", "", "A"), C(8, "F5-VA", "A", "", "V"),
      C(9, "F6-VB", "B", "", "V"), C(10, "F7-VC", "C", "", "V"), C(11, "F8-VN", "N", "", "V")},
     {4, 5, 6, 8, 9, 10}},
    {"CircuitNumberInThePhaseField",
     {C(1, "ia", "1", "", "A"), C(2, "ib", "1", "", "A"), C(3, "ic", "1", "", "A"), C(4, "in", "1", "", "A"),
      C(5, "Ua", "1", "", "V"), C(6, "Ub", "1", "", "V"), C(7, "Uc", "1", "", "V"), C(8, "Un", "1", "", "V")},
     {1, 2, 3, 5, 6, 7}},
    {"NumberedPhasesAndWordUnits",
     {C(1, "I1", "I1", "main_7650", "ampere"), C(2, "I2", "I2", "main_7650", "ampere"),
      C(3, "I3", "I3", "main_7650", "ampere"), C(4, "I4", "I4", "main_7650", "ampere"),
      C(5, "U1", "V1", "main_7650", "volt"), C(6, "U2", "V2", "main_7650", "volt"),
      C(7, "U3", "V3", "main_7650", "volt"), C(8, "U4", "V4", "main_7650", "volt")},
     {1, 2, 3, 5, 6, 7}},
    {"ChineseRecorderFirstBranchAndBus",
     {C(1, "220kV母线_Ua", "A", "220kV母线_", "V"), C(2, "220kV母线_Ub", "B", "220kV母线_", "V"),
      C(3, "220kV母线_Uc", "C", "220kV母线_", "V"), C(4, "220kV母线_3U0", "N", "220kV母线_", "V"),
      C(5, "35kV母线Ⅰ_Ua", "A", "35kV母线Ⅰ_", "V"), C(17, "220kV hh1x_211开关_Ia", "A", "", "A"),
      C(18, "220kV hh1x_211开关_Ib", "B", "", "A"), C(19, "220kV hh1x_211开关_Ic", "C", "", "A"),
      C(20, "220kV hh1x_211开关_3I0", "N", "", "A"), C(21, "220kV 主变高压侧_Ia", "A", "", "A")},
     {17, 18, 19, 1, 2, 3}},
    {"ChinesePhaseWordsWithoutUnits",
     {C(1, "A相电压", "", "", ""), C(2, "B相电压", "", "", ""), C(3, "C相电压", "", "", ""),
      C(4, "零序电压", "", "", ""), C(5, "A相电流", "", "", ""), C(6, "B相电流", "", "", ""),
      C(7, "C相电流", "", "", "")},
     {5, 6, 7, 1, 2, 3}},
    {"RedYellowBlueWords",
     {C(1, "Red Ph Current", "", "", "A"), C(2, "Yellow Ph Current", "", "", "A"),
      C(3, "Blue Ph Current", "", "", "A"), C(4, "Red Ph Voltage", "", "", "kV"),
      C(5, "Yellow Ph Voltage", "", "", "kV"), C(6, "Blue Ph Voltage", "", "", "kV")},
     {1, 2, 3, 4, 5, 6}},
    {"RedYellowBlueLetters",
     {C(1, "IR", "", "", "A"), C(2, "IY", "", "", "A"), C(3, "IB", "", "", "A"), C(4, "VR", "", "", "V"),
      C(5, "VY", "", "", "V"), C(6, "VB", "", "", "V")},
     {1, 2, 3, 4, 5, 6}},
    {"CyrillicPhaseLettersAndUnits",
     {C(1, "Ia", "A", "", "А"), C(2, "Iв", "B", "", "А"), C(3, "Ic", "C", "", "А"),
      C(4, "3Io 0", "", "", "А"), C(5, "Uа", "", "", "кВ"), C(6, "Uв", "", "", "кВ"),
      C(7, "Uс", "", "", "кВ")},
     {1, 2, 3, 5, 6, 7}},
    {"LinesApartByCircuitOnly",
     {C(1, "IA", "A", "L1", "A"), C(2, "IA", "A", "L2", "A"), C(3, "IB", "B", "L2", "A"),
      C(4, "IC", "C", "L2", "A"), C(5, "IB", "B", "L1", "A"), C(6, "IC", "C", "L1", "A"),
      C(7, "UA", "A", "", "V"), C(8, "UB", "B", "", "V"), C(9, "UC", "C", "", "V")},
     {1, 5, 6, 7, 8, 9}},
    {"CurrentsOnly",
     {C(1, "Ia", "A", "", "A"), C(2, "Ib", "B", "", "A"), C(3, "Ic", "C", "", "A"), C(4, "3Io", "", "", "A")},
     {1, 2, 3, 0, 0, 0}},
    {"LineToLineVoltagesAreNoPhaseVoltages",
     {C(1, "I1", "7", "1", "A"), C(2, "I2", "8", "2", "A"), C(3, "I3", "9", "3", "A"),
      C(4, "U21", "0", "105", "V"), C(5, "U32", "1", "106", "V"), C(6, "Vo", "6", "8", "V")},
     {1, 2, 3, 0, 0, 0}},
};

// Adds nothing to the GoogleTest base; it gives the table rows a suite to run in, and the plain
// TEST below gets a suite of the same name without using it as a fixture.
class ProposedMapping : public ::testing::TestWithParam<Style> {};

}  // namespace

TEST_P(ProposedMapping, FindsTheLinesPhasesOrNamesWhatIsMissing) {
    const Style& style = GetParam();
    // The three currents have to belong together. In LinesApartByCircuitOnly channel 1 is phase A
    // of L1, so 5 and 6 complete it although 3 and 4, the phases B and C of L2, come earlier. In
    // DerivedMagnitudesAfterTheWaveforms channels 1 to 3 are magnitudes, so the voltages must be
    // the later 8, 9 and 10.
    const ChannelMapping m = ProposeChannelMapping(style.channels);
    for (int role = 0; role < kMappedRoleCount; ++role) {
        const int expected = style.expected[static_cast<size_t>(role)];
        EXPECT_EQ(m.channels[static_cast<size_t>(role)], expected) << MappedRoleKey(role);
        // The key is searched for with its parentheses, because two bare letters such as ia could
        // also turn up inside another word of the message.
        const std::string named = std::string("(") + MappedRoleKey(role) + ")";
        // Works in both directions: a role that was not found must be named in the error, and a
        // role that was found must not be. For CurrentsOnly the text has to hold (ua), (ub) and
        // (uc) but none of the current keys.
        EXPECT_EQ(m.error.find(named) != std::string::npos, expected == 0) << m.error;
    }
}

INSTANTIATE_TEST_SUITE_P(RealNamingStyles, ProposedMapping, ::testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProposedMapping, ResidualAndNoQuantityChannelsAreNeverPhases) {
    // Phases count from 0 for A to 2 for C, and -1 means the channel belongs to no single phase.
    // That alone does not make a channel residual: UAB is a voltage between two phases and has -1
    // with residual false, while UN has -1 with residual true. In VAN the A decides and the N does
    // not make it residual. L1_3I0 must not be taken for phase 1 because of its line name.
    struct {
        ChannelEntry channel;
        Quantity quantity;
        int phase;
        bool residual;
    } const cases[] = {
        {C(1, "3I0", "", "", "A"), Quantity::kCurrent, -1, true},
        {C(1, "L1_3I0", "N", "L1", "A"), Quantity::kCurrent, -1, true},
        {C(1, "UN", "", "", "V"), Quantity::kVoltage, -1, true},
        {C(1, "VAN", "", "", ""), Quantity::kVoltage, 0, false},
        {C(1, "ILB", "", "", ""), Quantity::kCurrent, 1, false},
        {C(1, "UAB", "", "", "V"), Quantity::kVoltage, -1, false},
        {C(1, "Temperature", "", "", "degC"), Quantity::kUnknown, -1, false},
        {C(1, "IL3", "", "", "kA"), Quantity::kCurrent, 2, false},
    };
    for (const auto& c : cases) {
        // Each channel is read alone, so the answer can rest only on its own fields and not on its
        // neighbours in a recording.
        const ChannelReading r = ReadChannel(c.channel);
        EXPECT_EQ(r.quantity, c.quantity) << c.channel.name;
        EXPECT_EQ(r.phase, c.phase) << c.channel.name;
        EXPECT_EQ(r.residual, c.residual) << c.channel.name;
    }
}

TEST(GivenMapping, TakesEveryKeyOnceAndOnlyChannelsTheRecordingHas) {
    // Number 4 is left out, so from there on number and position differ: channel 5 is the fourth
    // entry. A lookup by position would accept uc=4, which has to be refused below. The names a to
    // f give no hint of a phase, so the mapping can come only from the text.
    const std::vector<ChannelEntry> channels = {C(1, "a", "", "", ""), C(2, "b", "", "", ""),
                                                C(3, "c", "", "", ""), C(5, "d", "", "", ""),
                                                C(6, "e", "", "", ""), C(7, "f", "", "", "")};
    const ChannelMapping good = ParseChannelMapping("ua=5,ub=6,uc=7,ia=1,ib=2,ic=3", channels);
    EXPECT_EQ(good.error, "");
    // The text gives the voltages first, yet the result is in role order with the currents in
    // front.
    EXPECT_EQ(good.channels, (std::array<int, kMappedRoleCount>{1, 2, 3, 5, 6, 7}));

    // Several texts break more than one rule, and the table fixes which one is reported.
    // "ia=1,ia=2" also lacks five keys but is answered with the repeated key, and "in=4" with the
    // unknown key, so both checks come before the one for missing keys. Using channel 3 for both
    // ic and uc is refused although every key is given and the channel exists.
    struct {
        const char* text;
        const char* error;
    } const bad[] = {
        {"ia=1,ib=2,ic=3,ua=5,ub=6", "--channels gives no uc (the phase-C voltage)"},
        {"ia=1,ib=2,ic=3,ua=5,ub=6,uc=4", "uc=4: the recording has no analog channel 4"},
        {"ia=1,ib=2,ic=3,ua=5,ub=6,uc=x", "uc=x: the recording has no analog channel x"},
        {"ia=1,ia=2", "ia is given twice"},
        {"ia=1,ib=2,ic=3,ua=5,ub=6,uc=3", "channel 3 is given for both ic and uc"},
        {"in=4", "'in=4' is not KEY=N with KEY one of ia, ib, ic, ua, ub, uc"},
        {"", "'' is not KEY=N with KEY one of ia, ib, ic, ua, ub, uc"},
    };
    // The messages are compared whole, so a change of wording in the parser has to be made in this
    // table as well.
    for (const auto& b : bad) EXPECT_EQ(ParseChannelMapping(b.text, channels).error, b.error) << b.text;
}
