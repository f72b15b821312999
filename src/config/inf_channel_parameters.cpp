// Analog and status channel parameters of the .inf file: the recorder's own kind, ratings and
// units of every analog channel, and the role of every status (switch) channel. The line
// sections take their ratings and switch roles from here.
#include <algorithm>
#include <string_view>

#include "config/inf_reader.h"
#include "config/inf_value_syntax.h"
#include "platform/gbk_field.h"
#include "platform/gbk_text.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

const char kAnalogSection[] = "VOLQ Analog_Channels_Parameter";
const char kStatusSection[] = "VOLQ Status_Channels_Parameter";
const char kChannelKey[] = "CHNL_INFO_#";

struct NamedCode {
    const char* text;
    int32_t code;
};

constexpr NamedCode kAnalogKinds[] = {
    {"CONST", kAnalogConst}, {"TV", kAnalogTV}, {"TA", kAnalogTA},   {"DV", kAnalogDV},
    {"DA", kAnalogDA},       {"HF", kAnalogHF}, {"FQ", kAnalogFQ},   {"PW", kAnalogPW},
    {"AG", kAnalogAG},       {"ZX", kAnalogZX}, {"AMP", kAnalogAMP},
};

constexpr NamedCode kStatusRoles[] = {
    {"Jump_A", kRoleTripA},
    {"Jump_B", kRoleTripB},
    {"Jump_C", kRoleTripC},
    {"Jump_ABC", kRoleTripABC},
    {"Close_Break", kRoleReclose},
    {"Jump_Ground", kRoleTripGround},
    {"Jump_For_Keeps", kRoleTripForKeeps},
    {"Jump_0", kRoleTrip0},
    {"Jump_Single_Phase", kRoleTripSinglePhase},
    {"Jump_Between_Phase", kRoleTripBetweenPhases},
    {"Jump_Faster", kRoleTripFaster},
};

template <std::size_t N>
int32_t CodeOf(const NamedCode (&table)[N], std::string_view text, int32_t otherwise) {
    text = TrimBlanks(text);
    for (const NamedCode& entry : table) {
        if (GbkEqualNoCase(text, entry.text)) return entry.code;
    }
    return otherwise;
}

// Multiplier of a rating's unit prefix for voltage ("V") or current ("A") channels: k or K
// kilo, M mega, m milli; any other text 1. The prefix is judged on the text as written, so
// that milliamperes ("mA") are not taken for megaamperes ("MA").
double UnitPrefixScale(std::string_view unit, char base) {
    unit = TrimBlanks(unit);
    if (unit.size() != 2 || (unit[1] != base && unit[1] != base + ('a' - 'A'))) return 1.0;
    switch (unit[0]) {
        case 'k':
        case 'K':
            return 1e3;
        case 'M':
            return 1e6;
        case 'm':
            return 1e-3;
        default:
            return 1.0;
    }
}

}  // namespace

bool ReadInfAnalogParameters(const IniFile& inf, int32_t infVersion, const Recording& recording,
                             RecorderConfig& config) {
    const std::string sectionText = inf.GetSection(kAnalogSection);
    std::size_t sectionPosition = 0;
    // Channels beyond the parameter table cannot be described.
    const int32_t limit = std::min(recording.AnalogCount, static_cast<int32_t>(kMaxAnalogParams));
    int32_t described = 0;
    for (int32_t i = 0; i < limit && !sectionText.empty(); ++i) {
        std::string rest;
        if (infVersion <= 1) {
            if (!NextSectionLine(sectionText, i == 0, sectionPosition, rest)) break;
        } else {
            rest = inf.GetString(kAnalogSection, InfSectionName(kChannelKey, i + 1));
            if (rest.empty()) continue;
        }
        AnalogChannelParam& p = config.AnalogParams[static_cast<std::size_t>(i)];
        p.index = i;

        // Elements: three unused, the type, an unused integer (version 2 on), the primary
        // rating and its unit, the secondary rating and its unit, two unused numbers and a
        // final text. Every element before the final text must be followed by a separator;
        // the channel stays undescribed where one is missing, keeping what was stored.
        std::string field;
        const auto next = [&] { return SplitField(rest, field, recording.Separator); };
        if (!next() || !next() || !next() || !next()) continue;
        p.kind = CodeOf(kAnalogKinds, field, kAnalogConst);
        if (infVersion >= 2 && !next()) continue;
        if (!next()) continue;
        p.primary = static_cast<float>(ParseLeadingDouble(field));
        if (!next()) continue;
        const std::string primaryUnit = field;
        CopyGbkField(p.primaryUnit, sizeof p.primaryUnit, GbkUpper(TrimBlanks(primaryUnit)));
        if (!next()) continue;
        p.secondary = static_cast<float>(ParseLeadingDouble(field));
        if (!(p.secondary > 0.0f)) continue;
        p.ratio = p.primary / p.secondary;
        if (!next()) continue;
        const std::string secondaryUnit = field;
        CopyGbkField(p.secondaryUnit, sizeof p.secondaryUnit, GbkUpper(TrimBlanks(secondaryUnit)));

        // Voltage and current ratings in volts and amperes.
        const bool voltage = p.kind == kAnalogTV || p.kind == kAnalogDV;
        const bool current = p.kind == kAnalogTA || p.kind == kAnalogDA;
        if (voltage || current) {
            const char base = voltage ? 'V' : 'A';
            p.primary = static_cast<float>(p.primary * UnitPrefixScale(primaryUnit, base));
            p.secondary = static_cast<float>(p.secondary * UnitPrefixScale(secondaryUnit, base));
            p.ratio = p.primary / p.secondary;
            const char unit[2] = {base, '\0'};
            CopyGbkField(p.primaryUnit, sizeof p.primaryUnit, unit);
            CopyGbkField(p.secondaryUnit, sizeof p.secondaryUnit, unit);
        }
        if (!next() || !next()) continue;
        ++described;
    }
    return described >= recording.AnalogCount;
}

bool ReadInfStatusParameters(const IniFile& inf, const Recording& recording, RecorderConfig& config) {
    int32_t described = 0;
    if (!inf.GetSection(kStatusSection).empty()) {
        // Channels beyond the role table cannot be given a role.
        const int32_t limit = std::min(recording.StatusCount, static_cast<int32_t>(kMaxStatusChannels));
        for (int32_t i = 0; i < limit; ++i) {
            std::string rest = inf.GetString(kStatusSection, InfSectionName(kChannelKey, i + 1));
            if (rest.empty()) continue;
            // The role is the fifth element; at least one more element follows it.
            std::string field;
            bool complete = true;
            for (int element = 1; element <= 5 && complete; ++element)
                complete = SplitField(rest, field, recording.Separator);
            if (!complete) continue;
            config.StatusRoles[static_cast<std::size_t>(i)] = CodeOf(kStatusRoles, field, kRoleOther);
            ++described;
        }
    }
    config.StatusRolesComplete = described >= recording.StatusCount ? 1 : 0;
    return config.StatusRolesComplete == 1;
}

}  // namespace velkorn::config
