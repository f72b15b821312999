// The recorder's extended configuration file (.ext): the compact line form of the recorder
// configuration that a recording carries when its .inf file is missing or unusable. It gives
// the voltage groups, the units with their currents, line constants, kind and missing phases,
// the status channel lists, the description of every analog channel and the start reason.
#include "config/ext_reader.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <string_view>

#include "comtrade/field_split.h"
#include "platform/gbk_field.h"
#include "platform/gbk_text.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

constexpr std::string_view kFileMark = "COMTRADE_EXT";
constexpr std::string_view kChannelsBegin = "[CHANNELS_INFO_BEGIN]";
constexpr std::string_view kChannelsEnd = "[CHANNELS_INFO_END]";
constexpr std::string_view kActionBegin = "[ACTION_INFO_BEGIN]";
constexpr std::string_view kActionEnd = "[ACTION_INFO_END]";
constexpr std::string_view kUnitsPrescaledYes = "YES";
// The first format version the reader knows, and the one that adds the capacitance switch.
constexpr int32_t kFirstVersion = 4;
constexpr int32_t kCapacitanceVersion = 6;
// Phase-current channel number that marks a phase as not instrumented (as does 0).
constexpr int32_t kMissingPhase = 999999;
// The driver's switch search reads the first 32 entries of a unit's list; the file fills as many.
constexpr int32_t kStatusPairsPerLine = 32;
constexpr uint16_t kPhasePresenceBits[3] = {0x0001, 0x0010, 0x0100};
// The ohm sign as the recorder writes it (one GBK double-byte character).
constexpr std::string_view kOhm = "\xA6\xB8";

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return text.substr(i);
}

// Walks a line field by field. The rest of the line after the first separator becomes the new
// rest; with no separator left the rest stays as it is, so a line with fewer fields than
// expected yields its last field again for every missing one.
class FieldCursor {
  public:
    FieldCursor(std::string_view line, char separator) : rest_(line), separator_(separator) {}

    // Next field with its leading blanks removed; a short line repeats its last field.
    std::string_view Next() {
        const std::string_view field = comtrade::FieldBefore(rest_, separator_);
        rest_ = comtrade::FieldAfter(rest_, separator_);
        return SkipBlanks(field);
    }
    int32_t NextInt() { return ParseLeadingInt(Next()); }
    double NextDouble() { return ParseLeadingDouble(Next()); }
    void Skip(int n) {
        for (int i = 0; i < n; ++i) Next();
    }

  private:
    std::string_view rest_;
    char separator_;
};

// A transformer rating is usable when it is positive and holds as a single-precision number
// (the model and the channel ratios are single precision).
bool UsableRating(double value) {
    return value > 0.0 && value <= FLT_MAX && static_cast<float>(value) > 0.0f;
}

// The ratios of the recording channels are single precision; an absurd quotient of two usable
// ratings saturates rather than becoming infinite.
float NarrowRatio(double ratio) { return ratio > FLT_MAX ? FLT_MAX : static_cast<float>(ratio); }

// Voltage group ratings: V, KV, MV in any letter case.
double GroupUnitFactor(std::string_view upperText) {
    if (upperText == "KV") return 1000.0;
    if (upperText == "MV") return 1000000.0;
    return 1.0;
}

// Current transformer ratings of a unit line: A, KA, and MA for milliamperes, in any letter case.
double CtUnitFactor(std::string_view upperText) {
    if (upperText == "KA") return 1000.0;
    if (upperText == "MA") return 0.001;
    return 1.0;
}

// Ratings of an analog channel line: the unit family follows the channel's kind and the texts
// are compared exactly, so "M" is mega and "m" milli.
double ChannelUnitFactor(int32_t kind, std::string_view text) {
    std::string_view base;
    switch (kind) {
        case kAnalogTV:
        case kAnalogDV:
            base = "V";
            break;
        case kAnalogTA:
        case kAnalogDA:
            base = "A";
            break;
        case kAnalogPW:
            base = "W";
            break;
        case kAnalogVar:
            base = "Var";
            break;
        case kAnalogZX:
            base = kOhm;
            break;
        default:
            return 1.0;
    }
    if (text.size() != base.size() + 1 || text.substr(1) != base) return 1.0;
    switch (text[0]) {
        case 'M':
            return 1000000.0;
        case 'K':
            return 1000.0;
        case 'm':
            return 0.001;
        default:
            return 1.0;
    }
}

// Recording channel with the 1-based analog channel number n, or null when the recording's
// channel table has no such channel.
ComtradeChannel* AnalogChannel(Recording& recording, int32_t n) {
    if (!recording.Channels || n < 1 || n > recording.AnalogCount || n > recording.ChannelCount)
        return nullptr;
    return &recording.Channels[static_cast<std::size_t>(n - 1)];
}

// One voltage group line into VoltageGroups[k], with the VoltageRatio of its channels;
// 0 or the status code of the first failed field check.
int32_t ReadExtVoltageGroup(std::string_view line, int32_t k, Recording& recording, RecorderConfig& config) {
    VoltageGroup& g = config.VoltageGroups[static_cast<std::size_t>(k)];
    FieldCursor f(line, recording.Separator);
    const int32_t id = f.NextInt();
    if (id < 1 || id > kMaxUnits) return VELKORN_E_EXT_RANGE;
    g.id = id;
    f.Next();  // name
    for (int p = 0; p < 3; ++p) {
        int32_t channel = f.NextInt();
        if (channel == 0) channel = 1;
        if (channel < 1 || channel > recording.AnalogCount) return VELKORN_E_EXT_RANGE;
        g.voltageChannels[p] = channel;
    }
    // The residual voltage, named for the channel table; the analyses read the three phases.
    if (const int32_t residual = f.NextInt(); residual >= 1 && residual <= recording.AnalogCount)
        g.voltageChannels[3] = residual;
    const double primary = f.NextDouble();
    if (!UsableRating(primary)) return VELKORN_E_EXT_RANGE;
    g.primary = primary;
    const std::string primaryUnit = GbkUpper(f.Next());
    const double secondary = f.NextDouble();
    if (!UsableRating(secondary)) return VELKORN_E_EXT_RANGE;
    g.secondary = secondary;
    const std::string secondaryUnit = GbkUpper(f.Next());
    CopyGbkField(g.primaryUnit, sizeof g.primaryUnit, primaryUnit);
    CopyGbkField(g.secondaryUnit, sizeof g.secondaryUnit, secondaryUnit);

    // The group keeps its ratings as written; its channels get the ratio in volts per volt.
    const float ratio = NarrowRatio((g.primary * GroupUnitFactor(primaryUnit)) /
                                    (g.secondary * GroupUnitFactor(secondaryUnit)));
    for (int p = 0; p < 3; ++p) {
        if (ComtradeChannel* c = AnalogChannel(recording, g.voltageChannels[p])) c->VoltageRatio = ratio;
    }
    return 0;
}

// One unit line into Units[k], with the CurrentRatio of its present phase channels; the
// capacitance switch from version 6 on. 0 or the status code of the first failed field check.
int32_t ReadExtUnit(std::string_view line, int32_t k, int32_t version, Recording& recording,
                    RecorderConfig& config) {
    MonitoredUnit& u = config.Units[static_cast<std::size_t>(k)];
    FieldCursor f(line, recording.Separator);
    const int32_t number = f.NextInt();
    if (number < 1 || number > kMaxUnits) return VELKORN_E_EXT_RANGE;
    u.number = number;
    CopyGbkField(u.name, sizeof u.name, f.Next());

    // Phase currents; a phase the recorder does not measure is written 999999 or 0.
    u.missingPhaseCount = 0;
    u.currentPresence = static_cast<uint16_t>(u.currentPresence | 0x0111);
    for (int p = 0; p < 3; ++p) {
        const int32_t channel = f.NextInt();
        if (channel == kMissingPhase || channel == 0) {
            u.partialCurrents = 1;
            ++u.missingPhaseCount;
            u.currentPresence = static_cast<uint16_t>(u.currentPresence & ~kPhasePresenceBits[p]);
            u.currentChannels[p] = 1;
            continue;
        }
        if (channel < 1 || channel > recording.AnalogCount) return VELKORN_E_EXT_RANGE;
        u.currentChannels[p] = channel;
    }
    // The residual current, named for the channel table; the analyses read the three phases.
    if (const int32_t residual = f.NextInt(); residual >= 1 && residual <= recording.AnalogCount)
        u.currentChannels[3] = residual;
    if (u.missingPhaseCount > 2) return VELKORN_E_EXT_RANGE;

    const double ctPrimary = f.NextDouble();
    if (!UsableRating(ctPrimary)) return VELKORN_E_EXT_RANGE;
    u.ctPrimary = static_cast<float>(ctPrimary);
    CopyGbkField(u.ctPrimaryUnit, sizeof u.ctPrimaryUnit, GbkUpper(f.Next()));
    const double ctSecondary = f.NextDouble();
    if (!UsableRating(ctSecondary)) return VELKORN_E_EXT_RANGE;
    u.ctSecondary = static_cast<float>(ctSecondary);
    CopyGbkField(u.ctSecondaryUnit, sizeof u.ctSecondaryUnit, GbkUpper(f.Next()));

    // Only the measured phases take the CT ratio; a missing phase's placeholder channel 1
    // belongs to some other quantity.
    const float ratio = NarrowRatio((double{u.ctPrimary} * CtUnitFactor(u.ctPrimaryUnit)) /
                                    (double{u.ctSecondary} * CtUnitFactor(u.ctSecondaryUnit)));
    for (int p = 0; p < 3; ++p) {
        if ((u.currentPresence & kPhasePresenceBits[p]) == 0) continue;
        if (ComtradeChannel* c = AnalogChannel(recording, u.currentChannels[p])) c->CurrentRatio = ratio;
    }

    const int32_t groupId = f.NextInt();
    if (groupId > kMaxUnits) return VELKORN_E_EXT_RANGE;
    u.voltageGroupId = groupId;
    u.noVoltageGroup = groupId <= 0 ? 1 : 0;
    u.lengthKm = static_cast<float>(f.NextDouble());
    u.x1 = static_cast<float>(f.NextDouble());
    u.x0 = static_cast<float>(f.NextDouble());
    u.r1 = static_cast<float>(f.NextDouble());
    u.r0 = static_cast<float>(f.NextDouble());
    u.c1 = static_cast<float>(f.NextDouble());
    u.c0 = static_cast<float>(f.NextDouble());
    u.auxR = static_cast<float>(f.NextDouble());
    u.auxX = static_cast<float>(f.NextDouble());
    f.Skip(10);
    u.kind = f.NextInt();
    u.missingPhaseMask = f.NextInt();
    u.configured = u.noVoltageGroup == 1 ? 0 : 1;

    // Railway feeders and kind 8 are two-phase units by nature; line-like and start-reason
    // kinds are analysed as full three-phase sets even when the file marked a phase missing.
    if (u.kind == kUnitRailway || u.kind == kUnitTwoPhase8) {
        u.partialCurrents = 1;
    } else if (u.kind >= kUnitLine && u.kind <= 6) {
        u.partialCurrents = 0;
    }

    if (version >= kCapacitanceVersion) {
        u.capacitanceOff = f.NextInt();
        f.Next();
        // Field 35, when present: the remote source's impedance magnitude, primary ohms.
        u.remoteSourceOhm = std::max(static_cast<float>(f.NextDouble()), 0.0f);
    }
    return 0;
}

// Status channel counts, one per unit, into UnitStatusCount.
void ReadExtStatusCounts(std::string_view line, char separator, RecorderConfig& config) {
    FieldCursor f(line, separator);
    for (int32_t k = 0; k < config.UnitCount; ++k) {
        // A unit's list holds at most 256 channels: a larger count is cut to the list, a
        // negative one means none.
        config.UnitStatusCount[static_cast<std::size_t>(k)] = std::clamp(f.NextInt(), 0, kMaxStatusChannels);
    }
}

// One status channel line (unit number, then channel:role pairs), taking up to count pairs.
void ReadExtStatusChannels(std::string_view line, int32_t count, char separator, RecorderConfig& config) {
    FieldCursor f(line, separator);
    const int32_t m = f.NextInt() - 1;
    // A line for no unit (0) or for a unit beyond the table is passed over.
    if (m < 0 || m >= kMaxUnits) return;
    auto& channels = config.UnitStatusChannels[static_cast<std::size_t>(m)];
    auto& roles = config.UnitStatusRoles[static_cast<std::size_t>(m)];
    const int32_t pairs = std::min(count, kStatusPairsPerLine);
    for (int32_t j = 0; j < pairs; ++j) {
        const std::string_view field = f.Next();
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) continue;
        channels[static_cast<std::size_t>(j)] = ParseLeadingInt(field.substr(0, colon));
        roles[static_cast<std::size_t>(j)] = ParseLeadingInt(field.substr(colon + 1));
    }
}

// One analog channel line into AnalogParams[j], with the ratios of recording channel j.
void ReadExtChannel(std::string_view line, int32_t j, Recording& recording, RecorderConfig& config) {
    ComtradeChannel* channel = AnalogChannel(recording, j + 1);
    // Parameters beyond the table's 512 entries are read for the channel's ratios only.
    AnalogChannelParam spare{};
    AnalogChannelParam& p = j < kMaxAnalogParams ? config.AnalogParams[static_cast<std::size_t>(j)] : spare;

    // Without usable ratings the channel is taken at face value, in the recording's own unit.
    const auto unrated = [&] {
        p.primary = p.secondary = p.ratio = 1.0f;
        const std::string_view unit = channel ? std::string_view(channel->Unit) : std::string_view();
        CopyGbkField(p.primaryUnit, sizeof p.primaryUnit, unit);
        CopyGbkField(p.secondaryUnit, sizeof p.secondaryUnit, unit);
    };

    FieldCursor f(line, recording.Separator);
    p.index = f.NextInt();
    p.kind = f.NextInt();
    const double primary = f.NextDouble();
    if (!UsableRating(primary)) return unrated();
    p.primary = static_cast<float>(primary);
    const std::string_view primaryUnit = f.Next();
    CopyGbkField(p.primaryUnit, sizeof p.primaryUnit, primaryUnit);
    const double secondary = f.NextDouble();
    if (!UsableRating(secondary)) return unrated();
    p.secondary = static_cast<float>(secondary);
    const std::string_view secondaryUnit = f.Next();
    CopyGbkField(p.secondaryUnit, sizeof p.secondaryUnit, secondaryUnit);

    // The ratings stay as written; the ratio is in base units per base unit.
    p.ratio = NarrowRatio((double{p.primary} * ChannelUnitFactor(p.kind, primaryUnit)) /
                          (double{p.secondary} * ChannelUnitFactor(p.kind, secondaryUnit)));
    if (channel) channel->VoltageRatio = channel->CurrentRatio = p.ratio;
}

}  // namespace

// Recorder configuration from the extended .ext file: 0 = a usable configuration was read,
// otherwise the status code of the first problem. It writes over what the .inf reader left.
int32_t ReadExtConfiguration(const std::string& extPath, Recording& recording, RecorderConfig& config) {
    LineReader in;
    if (!in.Open(extPath)) return VELKORN_E_OPEN;
    const char separator = recording.Separator;
    std::string_view line;

    // Line 1: the file mark, and after the last comma the version mark "V<n>".
    if (!in.Next(line)) return VELKORN_E_SHORT;
    if (FieldCursor(line, separator).Next() != kFileMark) return VELKORN_E_EXT_RANGE;
    const std::size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return VELKORN_E_OPEN;
    const std::string_view mark = SkipBlanks(line.substr(comma + 1));
    if (mark.empty() || (mark[0] != 'V' && mark[0] != 'v')) return VELKORN_E_SHORT;
    const int32_t version = ParseLeadingInt(mark.substr(1));
    if (version < kFirstVersion) return VELKORN_E_SHORT;

    // Line 2: whether the recorded values are already in the units the analyses use.
    if (!in.Next(line)) return VELKORN_E_EXT_RANGE;
    config.UnitsPrescaled = line == kUnitsPrescaledYes ? 1 : 0;
    // Lines 3 and 4 carry nothing the analyses use.
    for (int i = 0; i < 2; ++i) {
        if (!in.Next(line)) return VELKORN_E_EXT_RANGE;
    }

    // Line 5: group count, unit count and, after the last separator, the lines to skip.
    if (!in.Next(line)) return VELKORN_E_EXT_RANGE;
    const std::size_t first = line.find(separator);
    if (first == std::string_view::npos) return VELKORN_E_EXT_RANGE;
    const int32_t groupCount = ParseLeadingInt(SkipBlanks(line.substr(0, first)));
    const int32_t unitCount = FieldCursor(line.substr(first + 1), separator).NextInt();
    const int32_t skipLines = ParseLeadingInt(SkipBlanks(line.substr(line.rfind(separator) + 1)));
    if (groupCount < 1 || groupCount > kMaxVoltageGroups || unitCount < 1 || unitCount > kMaxUnits) {
        return VELKORN_E_EXT_RANGE;
    }
    config.VoltageGroupCount = groupCount;
    config.UnitCount = unitCount;

    for (int32_t k = 0; k < config.VoltageGroupCount; ++k) {
        if (!in.Next(line)) return VELKORN_E_FORMAT;
        if (int32_t status = ReadExtVoltageGroup(line, k, recording, config); status != 0) return status;
    }
    for (int32_t k = 0; k < config.UnitCount; ++k) {
        if (!in.Next(line)) return VELKORN_E_SHORT;
        if (int32_t status = ReadExtUnit(line, k, version, recording, config); status != 0) return status;
    }
    for (int32_t i = 0; i < skipLines; ++i) {
        if (!in.Next(line)) return VELKORN_E_SHORT;
    }

    // Status channels: one count per unit, then one line for each unit that has any.
    if (!in.Next(line)) return VELKORN_E_SHORT;
    ReadExtStatusCounts(line, separator, config);
    for (int32_t k = 0; k < config.UnitCount; ++k) {
        const int32_t count = config.UnitStatusCount[static_cast<std::size_t>(k)];
        if (count <= 0) continue;
        if (!in.Next(line)) return VELKORN_E_SHORT;
        ReadExtStatusChannels(line, count, separator, config);
    }

    // Analog channel block: it must describe exactly the recording's analog channels.
    if (!in.Next(line) || line != kChannelsBegin) return VELKORN_E_SHORT;
    if (!in.Next(line) || ParseLeadingInt(line) != recording.AnalogCount) return VELKORN_E_SHORT;
    for (int32_t j = 0; j < recording.AnalogCount; ++j) {
        if (!in.Next(line)) return VELKORN_E_SHORT;
        ReadExtChannel(line, j, recording, config);
    }
    if (!in.Next(line) || line != kChannelsEnd) return VELKORN_E_SHORT;

    // Action block: what started the recorder, and on which channel.
    if (!in.Next(line) || line != kActionBegin) return VELKORN_E_SHORT;
    if (!in.Next(line)) return VELKORN_E_SHORT;
    FieldCursor action(line, separator);
    action.NextInt();  // the first field is not used
    config.StartChannel = action.NextInt();
    config.StartReason = action.NextInt();
    if (!in.Next(line) || line != kActionEnd) return VELKORN_E_SHORT;
    return 0;
}

}  // namespace velkorn::config
