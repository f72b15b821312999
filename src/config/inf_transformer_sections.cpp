// Transformer sections of the .inf file: identity, rating, windings, the voltage channels and
// CT groups of the H, M and L sides and the status channels. The H-side rated voltage
// re-rates the H-side voltage channels of the recording.
#include <cmath>

#include "config/inf_reader.h"
#include "config/inf_value_syntax.h"
#include "platform/gbk_field.h"
#include "platform/gbk_text.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

const char kTransformerSection[] = "VOLQ Transformer_#";

// "_PARAM" keys: connection, rated kV, CT group count, from the right. Fewer than two commas
// leave all three defaults. True when the rated kV was read.
bool ReadSideParameters(const IniFile& inf, const std::string& section, const char* key,
                        TransformerSide& side, const char* defaultConnection, double defaultKv) {
    CopyGbkField(side.connection, sizeof side.connection, defaultConnection);
    side.ratedKv = defaultKv;
    side.ctGroupCount = 1;
    const std::string value = inf.GetString(section, key);
    const InfRightElements e = TakeElementsFromRight(value, 3);
    if (value.empty() || !e.taken[1]) return false;
    side.ctGroupCount = ParseLeadingInt(e.element[2]);
    side.ratedKv = ParseLeadingDouble(e.element[1]);
    if (e.taken[0]) {
        const std::string connection = GbkUpper(TrimBlanks(e.element[0]));
        if (!connection.empty()) CopyGbkField(side.connection, sizeof side.connection, connection);
    }
    return true;
}

// A CT group key: channels A, B, C, then the group number (each 1 when not given). Channels
// outside the recording become 1; false tells the caller that one was outside.
bool ReadCtGroup(const IniFile& inf, const std::string& section, const char* key, CtGroup& group,
                 int32_t channelCount) {
    TakeInfCtChannels(inf.GetString(section, key), group.channels, group.number);
    bool inside = true;
    for (int32_t& n : group.channels) {
        if (!InfInRange(n, channelCount)) {
            inside = false;
            n = 1;
        }
    }
    return inside;
}

// M and L voltage channels: four numbers, each 1 when not given or outside the recording.
void ReadSideVoltageChannels(const IniFile& inf, const std::string& section, const char* key,
                             TransformerSide& side, int32_t channelCount) {
    int32_t slots[4] = {1, 1, 1, 1};
    TakeIntsFromRight(inf.GetString(section, key), slots, 4);
    for (int k = 0; k < 4; ++k) side.tvChannels[k] = InfInRange(slots[k], channelCount) ? slots[k] : 1;
}

}  // namespace

void ReadInfTransformerSections(const IniFile& inf, Recording& recording, RecorderConfig& config) {
    config.TransformerCount = 0;
    for (int counter = 1; counter <= kMaxTransformers; ++counter) {
        const std::string section = InfSectionName(kTransformerSection, counter);
        if (inf.GetSection(section).empty()) continue;

        TransformerEntry& t = config.Transformers[static_cast<std::size_t>(config.TransformerCount)];
        t = TransformerEntry{};

        // Identity: "number,name"; without a comma the whole value is the name.
        const std::string devId = inf.GetString(section, "DEV_ID");
        if (devId.empty()) {
            CopyGbkField(t.devName, sizeof t.devName, "DevName");
        } else {
            const std::size_t comma = devId.rfind(',');
            if (comma == std::string::npos) {
                CopyGbkField(t.devName, sizeof t.devName, devId);
            } else {
                t.devId = ParseLeadingInt(std::string_view(devId).substr(0, comma));
                CopyGbkField(t.devName, sizeof t.devName, std::string_view(devId).substr(comma + 1));
            }
        }

        std::string objectType = inf.GetString(section, "OBJECT_TYPE");
        if (objectType.empty()) objectType = "MAIN";
        CopyGbkField(t.objectTypeText, sizeof t.objectTypeText, objectType);
        t.objectType = objectType == "PLANT"        ? kTransformerPlant
                       : objectType == "EXCITATION" ? kTransformerExcitation
                                                    : kTransformerMain;

        const std::string capacity = inf.GetString(section, "CAPACITY");
        t.capacity = capacity.empty() ? 50.0f : static_cast<float>(ParseLeadingDouble(capacity));
        // "NO" (no self-compensation) reads as 0 like any text without a number.
        t.selfCompensation = ParseLeadingInt(inf.GetString(section, "TA_SELF_COMP"));
        const int32_t windings = ParseLeadingInt(inf.GetString(section, "WINDING_NUM"));
        t.windingCount = (windings >= 1 && windings <= 3) ? windings : 1;

        // H side voltage channels: the second and third (and a given first) must be channels
        // of the recording, or the section is not a usable transformer.
        int32_t hv[4] = {1, 1, 1, 1};
        const InfRightElements given = TakeIntsFromRight(inf.GetString(section, "H_TV_CHNS"), hv, 4);
        if (hv[3] < 1) hv[3] = 1;
        if (!InfInRange(hv[1], recording.ChannelCount) || !InfInRange(hv[2], recording.ChannelCount) ||
            (given.taken[0] && !InfInRange(hv[0], recording.ChannelCount))) {
            continue;
        }
        for (int k = 0; k < 4; ++k) t.high.tvChannels[k] = hv[k];

        if (ReadSideParameters(inf, section, "H_PARAM", t.high, "Y", 220.0)) {
            // The rated voltage re-rates the H-side voltage channels (the ratio is kept). A
            // fourth channel beyond the recording, or a channel without a usable ratio, is
            // left as it is.
            for (int k = 0; k < 4; ++k) {
                const int32_t n = t.high.tvChannels[k];
                if (!recording.Channels || !InfInRange(n, recording.ChannelCount)) continue;
                ComtradeChannel& channel = recording.Channels[static_cast<std::size_t>(n - 1)];
                if (channel.Ratio == 0.0f || !std::isfinite(channel.Ratio)) continue;
                channel.Primary = static_cast<float>(t.high.ratedKv * 1000.0);
                channel.Secondary = channel.Primary / channel.Ratio;
            }
        }

        if (!ReadCtGroup(inf, section, "TA_Id_#1", t.high.ctGroups[0], recording.ChannelCount)) continue;
        if (t.high.ctGroupCount > 1)
            ReadCtGroup(inf, section, "TA_Id_#2", t.high.ctGroups[1], recording.ChannelCount);
        if (t.windingCount != 2) {
            ReadSideParameters(inf, section, "M_PARAM", t.medium, "Y12", 110.0);
            ReadCtGroup(inf, section, "TA_Id_#3", t.medium.ctGroups[0], recording.ChannelCount);
            if (t.medium.ctGroupCount > 1)
                ReadCtGroup(inf, section, "TA_Id_#4", t.medium.ctGroups[1], recording.ChannelCount);
        }
        ReadSideParameters(inf, section, "L_PARAM", t.low, "D5", 35.0);
        ReadCtGroup(inf, section, "TA_Id_#5", t.low.ctGroups[0], recording.ChannelCount);
        if (t.low.ctGroupCount > 1)
            ReadCtGroup(inf, section, "TA_Id_#6", t.low.ctGroups[1], recording.ChannelCount);
        if (t.low.ctGroupCount > 2)
            ReadCtGroup(inf, section, "TA_Id_#7", t.low.ctGroups[2], recording.ChannelCount);
        if (t.windingCount != 2)
            ReadSideVoltageChannels(inf, section, "M_TV_CHNS", t.medium, recording.ChannelCount);
        ReadSideVoltageChannels(inf, section, "L_TV_CHNS", t.low, recording.ChannelCount);

        // Status channels, taken from the right: the last element is stored first.
        const std::string status = InfListValue(inf, section, "STATUS_CHNS");
        if (!status.empty()) {
            std::string_view rest = status;
            for (;;) {
                const std::size_t comma = rest.rfind(',');
                const bool last = comma == std::string_view::npos;
                const std::string_view element = last ? rest : rest.substr(comma + 1);
                if (last && element.empty()) break;
                if (t.statusChannelCount < kMaxTransformerStatusChannels) {
                    t.statusChannels[t.statusChannelCount++] = ParseLeadingInt(element);
                }
                if (last) break;
                rest = rest.substr(0, comma);
            }
        }

        if (t.windingCount == 1) {
            TakeInfCtChannels(inf.GetString(section, "TA_Idcw_#5"), t.diffChannels.channels,
                              t.diffChannels.number);
        }
        ++config.TransformerCount;
    }
}

}  // namespace velkorn::config
