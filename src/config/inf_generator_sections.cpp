// Generator sections of the .inf file. Only their count matters outside the table (one
// generator makes the file usable); every present section is read, none is dropped.
#include "config/inf_reader.h"
#include "config/inf_value_syntax.h"
#include "platform/gbk_field.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

// Turns each numbered generator section that is present into one entry of config.Generators,
// packed without gaps. Each entry is reset, then filled key by key, with a fixed default where a
// value is absent. Order matters in one place: the branch numbers are read before the current
// channels, because they decide which branch channel lists are read at all. The recording supplies
// the list separator and the CT ratings, and is not changed.
const char kGeneratorSection[] = "VOLQ Power_#";

// The fallback replaces only an empty value: FREQ=0 yields 0, not 50.
float NumberOr(const IniFile& inf, const std::string& section, const char* key, float fallback) {
    const std::string value = inf.GetString(section, key);
    return value.empty() ? fallback : static_cast<float>(ParseLeadingDouble(value));
}

int32_t IntOr(const IniFile& inf, const std::string& section, const char* key, int32_t fallback) {
    const std::string value = inf.GetString(section, key);
    return value.empty() ? fallback : ParseLeadingInt(value);
}

}  // namespace

void ReadInfGeneratorSections(const IniFile& inf, const Recording& recording, RecorderConfig& config) {
    config.GeneratorCount = 0;
    for (int counter = 1; counter <= kMaxGenerators; ++counter) {
        const std::string section = InfSectionName(kGeneratorSection, counter);
        if (inf.GetSection(section).empty()) continue;
        // Indexed by the entries stored so far, not by counter, so the index stays below
        // kMaxGenerators and skipped sections leave no holes.
        GeneratorEntry& g = config.Generators[static_cast<std::size_t>(config.GeneratorCount)];
        g = GeneratorEntry{};

        ReadInfNumberAndName(inf, section, "DEV_ID", g.devId, g.devName, sizeof g.devName, "DevName", "");
        g.sysId = IntOr(inf, section, "SYS_ID", 0);
        ReadInfNumberAndName(inf, section, "TRM_ID", g.trmId, g.trmName, sizeof g.trmName, "TramName",
                             "TramName");
        const std::string objectType = inf.GetString(section, "OBJECT_TYPE");
        if (objectType == "WATER_TURBINE") {
            g.objectType = kWaterTurbine;
            CopyGbkField(g.objectTypeText, sizeof g.objectTypeText, objectType);
        } else {
            g.objectType = kSteamTurbine;
            CopyGbkField(g.objectTypeText, sizeof g.objectTypeText, "STEAM_TURBINE");
        }
        g.freq = NumberOr(inf, section, "FREQ", 50.0f);
        g.capacity = NumberOr(inf, section, "CAPACITY", 300.0f);
        g.factor = NumberOr(inf, section, "FACTOR", 0.9f);
        g.v1 = NumberOr(inf, section, "V1", 220.0f);

        // Branches: the first number always; the second when a comma follows the first; the
        // third when a further comma follows and the second branch exists.
        g.branchNum[0] = 1;
        g.branchCount = 1;
        const std::string branches = inf.GetString(section, "BRANCH_NUM");
        if (!branches.empty()) {
            std::string_view rest = branches;
            // The text still holds the whole list here; only its leading number is taken, so
            // "1,2,3" gives 1 and the comma search then moves on to "2,3".
            g.branchNum[0] = ParseLeadingInt(rest);
            std::size_t comma = rest.find(',');
            if (comma != std::string_view::npos) {
                rest = rest.substr(comma + 1);
                g.branchNum[1] = ParseLeadingInt(rest);
                // Zero means no such branch and also blocks the third: "1,2,3" gives a count of 3,
                // while "1,0,3" stays at 1 and its 3 is never read.
                if (g.branchNum[1] != 0) g.branchCount = 2;
                comma = rest.find(',');
                if (comma != std::string_view::npos && g.branchNum[1] != 0) {
                    g.branchNum[2] = ParseLeadingInt(rest.substr(comma + 1));
                    if (g.branchNum[2] != 0) g.branchCount = 3;
                }
            }
        }

        g.rotorI = NumberOr(inf, section, "Rotor_I", 1000.0f);
        g.rotorV2 = NumberOr(inf, section, "Rotor_V2", 100.0f);

        // Reactances and voltage channels: separator lists from the left, the last element
        // as the rest after three separators.
        for (float& x : g.x) x = 1.0f;
        std::string rest = inf.GetString(section, "X");
        std::string field;
        if (!rest.empty()) {
            int k = 0;
            // An element counts only when a separator follows it. With a comma as separator,
            // "0.5,0.3" sets x[0] to 0.5, the 0.3 is dropped, and x[1] to x[3] stay at 1.
            while (k < 3 && SplitField(rest, field, recording.Separator))
                g.x[k++] = static_cast<float>(ParseLeadingDouble(field));
            // After three successful splits the remainder is the fourth element, which needs no
            // separator of its own.
            if (k == 3) g.x[3] = static_cast<float>(ParseLeadingDouble(rest));
        }
        CopyGbkField(g.excitationMode, sizeof g.excitationMode,
                     inf.GetString(section, "EXCITATION_MODE", sizeof g.excitationMode));
        g.tvChannels[0] = g.tvChannels[1] = g.tvChannels[2] = 1;
        // Unlike the three channels before it, the fourth defaults to 0. It is replaced only when
        // the list has three separators.
        g.tvChannels[3] = 0;
        rest = inf.GetString(section, "TV_CHNS");
        if (!rest.empty()) {
            int k = 0;
            while (k < 3 && SplitField(rest, field, recording.Separator))
                g.tvChannels[k++] = ParseLeadingInt(field);
            if (k == 3) g.tvChannels[3] = ParseLeadingInt(rest);
        }

        // Current channels of the branches, with the CT ratings of the phase-A channel as the
        // recording gives them.
        const auto readCurrents = [&](const char* key, GeneratorCtChannels& ct) {
            TakeInfCtChannels(inf.GetString(section, key), ct.channels, ct.number);
            // Channel numbers in the file count from 1, so channel 5 reads Channels[4]. The range
            // check must come before the lookup, as the number is unchecked file input; when it
            // fails, the ratings keep their values from the reset entry.
            if (recording.Channels && InfInRange(ct.channels[0], recording.ChannelCount)) {
                const ComtradeChannel& channel =
                    recording.Channels[static_cast<std::size_t>(ct.channels[0] - 1)];
                ct.ctPrimary = channel.Primary;
                ct.ctSecondary = channel.Secondary;
            }
        };
        readCurrents("TA_CHNS", g.taChannels);
        readCurrents("TA_Z1_CHNS", g.taZ1Channels);
        // Lists of the second and third branch are read only for a nonzero branch number;
        // otherwise those channels stay as the reset left them.
        if (g.branchNum[1] != 0) readCurrents("TA_Z2_CHNS", g.taZ2Channels);
        if (g.branchNum[2] != 0) readCurrents("TA_Z3_CHNS", g.taZ3Channels);

        for (int32_t& n : g.ufeChannels) n = 1;
        TakeIntsFromRight(inf.GetString(section, "Ufe_CHNS"), g.ufeChannels, 3);
        g.ifeChannel = IntOr(inf, section, "Ife_CHN", 1);
        for (int32_t& n : g.unChannels) n = 1;
        TakeIntsFromRight(inf.GetString(section, "UN_CHNS"), g.unChannels, 3);
        g.taIdoChannel = IntOr(inf, section, "TA_Ido_CHN", 1);
        // Raised last, once the entry is filled; the next section found then takes the following
        // slot.
        ++config.GeneratorCount;
    }
}

}  // namespace velkorn::config
