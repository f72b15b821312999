// The channel model (.dmf) into the recorder configuration: the analog channels' kinds and
// ratings, the status channels' roles, one line unit (kind 1) per Line with the current
// channels of its first branch and the voltage channels of its bus, the buses as voltage
// groups, and the transformers with their windings. Units on the same phase-A voltage channel
// share a group, as with the .inf file, so the same recording described either way gives the
// same configuration.
#include "config/dmf_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gbk_field.h"
#include "platform/gbk_text.h"
#include "platform/number_parse.h"
#include "platform/utf8_to_gbk.h"
#include "platform/xml_document.h"

namespace velkorn::config {
namespace {

// How the document's texts become the configuration's GBK: a model that declares a Chinese
// code page is taken as its bytes, any other as UTF-8.
struct TextForm {
    bool gbk = false;
    std::string operator()(std::string_view text) const {
        return gbk ? std::string(text) : GbkFromUtf8(text);
    }
};

TextForm TextFormOf(std::string_view encoding) {
    TextForm form;
    for (const char* name : {"GBK", "GB2312", "GB18030", "CP936"})
        form.gbk = form.gbk || GbkEqualNoCase(encoding, name);
    return form;
}

std::string_view AttributeText(const XmlElement& e, std::string_view name) {
    const std::string* value = e.Attribute(name);
    return value ? std::string_view(*value) : std::string_view();
}

int32_t AttributeInt(const XmlElement& e, std::string_view name) {
    return ParseLeadingInt(AttributeText(e, name));
}

// A number of the model as single precision; what does not hold in one (or is not finite) is 0.
float AttributeFloat(const XmlElement& e, std::string_view name) {
    const double v = ParseLeadingDouble(AttributeText(e, name));
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f;
}

const XmlElement* FirstChild(const XmlElement& e, std::string_view name) {
    for (const XmlElement& c : e.children) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool InRange(int32_t n, int32_t count) { return n >= 1 && n <= count; }

void CopyUnitText(char* field, std::size_t size, const char* text) { CopyGbkField(field, size, text); }

// Analog kinds by the model's flag: alternating and direct voltages and currents.
int32_t AnalogKindOf(std::string_view flag) {
    flag = TrimBlanks(flag);
    if (GbkEqualNoCase(flag, "ACV")) return kAnalogTV;
    if (GbkEqualNoCase(flag, "ACC")) return kAnalogTA;
    if (GbkEqualNoCase(flag, "DCV")) return kAnalogDV;
    if (GbkEqualNoCase(flag, "DCC")) return kAnalogDA;
    return kAnalogConst;
}

struct Limits {
    int32_t analog = 0;  // analog channels that can have a parameter entry
    int32_t status = 0;  // status channels that can have a role
};

// AnalogChannel elements: kind, ratings (volts and amperes) and ratio of channel idx_cfg. A
// channel without idx_cfg, or outside the recording, is passed over.
void ReadAnalogChannels(const XmlElement& root, const Limits& limits, const TextForm& text,
                        RecorderConfig& config) {
    for (const XmlElement& e : root.children) {
        if (e.name != "AnalogChannel") continue;
        const int32_t n = AttributeInt(e, "idx_cfg");
        if (!InRange(n, limits.analog)) continue;
        AnalogChannelParam& p = config.AnalogParams[static_cast<std::size_t>(n - 1)];
        p.index = n - 1;
        p.kind = AnalogKindOf(AttributeText(e, "flag"));
        const float primary = AttributeFloat(e, "primary");
        const float secondary = AttributeFloat(e, "secondary");
        if (!(primary > 0.0f) || !(secondary > 0.0f)) continue;
        p.primary = primary;
        p.secondary = secondary;
        p.ratio = primary / secondary;
        const bool voltage = p.kind == kAnalogTV || p.kind == kAnalogDV;
        const bool current = p.kind == kAnalogTA || p.kind == kAnalogDA;
        if (voltage || current) {
            const char* unit = voltage ? "V" : "A";
            CopyUnitText(p.primaryUnit, sizeof p.primaryUnit, unit);
            CopyUnitText(p.secondaryUnit, sizeof p.secondaryUnit, unit);
        } else {
            const std::string unit = GbkUpper(text(AttributeText(e, "sIUnit")));
            CopyGbkField(p.primaryUnit, sizeof p.primaryUnit, unit);
            CopyGbkField(p.secondaryUnit, sizeof p.secondaryUnit, unit);
        }
    }
}

// Ratings of analog channel n for a unit or a group: the model's, else the 1999 .CFG's own.
struct Rating {
    double primary = 0.0, secondary = 0.0;
    const char* primaryUnit = "";
    const char* secondaryUnit = "";
    bool usable() const { return primary > 0.0 && secondary > 0.0; }
};

Rating RatingOf(int32_t n, const Recording& recording, const RecorderConfig& config, const char* unit) {
    Rating r;
    const AnalogChannelParam& p = config.AnalogParams[static_cast<std::size_t>(n - 1)];
    if (p.secondary > 0.0f) return {p.primary, p.secondary, p.primaryUnit, p.secondaryUnit};
    const ComtradeChannel& c = recording.Channels[static_cast<std::size_t>(n - 1)];
    if (recording.RevisionYear >= 1999 && c.Primary > 0.0f && c.Secondary > 0.0f)
        return {c.Primary, c.Secondary, unit, unit};
    return r;
}

// StatusChannel elements: every status channel first takes the role its .CFG name gives,
// then the model's element for it the role of its flag (and name). StatusRolesComplete when
// the model described every status channel.
void ReadStatusChannels(const XmlElement& root, const Recording& recording, const Limits& limits,
                        RecorderConfig& config) {
    const auto nameOf = [&](int32_t n) -> std::string_view {
        const int32_t at = recording.AnalogCount + n - 1;
        if (!recording.Channels || at < 0 || at >= recording.ChannelCount) return {};
        return recording.Channels[static_cast<std::size_t>(at)].Name;
    };
    for (int32_t n = 1; n <= limits.status; ++n)
        config.StatusRoles[static_cast<std::size_t>(n - 1)] = DmfStatusRole("", nameOf(n));
    std::vector<bool> described(static_cast<std::size_t>(limits.status), false);
    for (const XmlElement& e : root.children) {
        if (e.name != "StatusChannel") continue;
        const int32_t n = AttributeInt(e, "idx_cfg");
        if (!InRange(n, limits.status)) continue;
        config.StatusRoles[static_cast<std::size_t>(n - 1)] =
            DmfStatusRole(AttributeText(e, "flag"), nameOf(n));
        described[static_cast<std::size_t>(n - 1)] = true;
    }
    const auto count = std::count(described.begin(), described.end(), true);
    config.StatusRolesComplete = count >= recording.StatusCount ? 1 : 0;
}

// A bus of the model: its idx and the voltage channels A, B, C of its ACVChn (0 when the bus
// has none that the recording holds).
struct Bus {
    int32_t idx = 0;
    int32_t channels[3] = {};
    int32_t residual = 0;  // the residual voltage's channel, 0 when none is recorded
    bool usable = false;
};

std::vector<Bus> ReadBuses(const XmlElement& root, const Limits& limits) {
    std::vector<Bus> buses;
    for (const XmlElement& e : root.children) {
        if (e.name != "Bus") continue;
        Bus bus;
        bus.idx = AttributeInt(e, "idx");
        if (const XmlElement* v = FirstChild(e, "ACVChn")) {
            bus.channels[0] = AttributeInt(*v, "ua_idx");
            bus.channels[1] = AttributeInt(*v, "ub_idx");
            bus.channels[2] = AttributeInt(*v, "uc_idx");
            const int32_t n = AttributeInt(*v, "un_idx");
            bus.residual = InRange(n, limits.analog) ? n : 0;
            bus.usable = InRange(bus.channels[0], limits.analog) && InRange(bus.channels[1], limits.analog) &&
                         InRange(bus.channels[2], limits.analog);
        }
        buses.push_back(bus);
    }
    return buses;
}

// The voltage group of a bus: the group already measured on its phase-A channel, else a new
// one with the ratings of that channel. 0 when the table is full.
int32_t GroupOf(const Bus& bus, const Recording& recording, RecorderConfig& config) {
    for (int32_t g = 0; g < config.VoltageGroupCount; ++g) {
        const VoltageGroup& group = config.VoltageGroups[static_cast<std::size_t>(g)];
        if (group.voltageChannels[0] == bus.channels[0]) return group.id;
    }
    if (config.VoltageGroupCount >= kMaxVoltageGroups) return 0;
    VoltageGroup& group = config.VoltageGroups[static_cast<std::size_t>(config.VoltageGroupCount)];
    group.id = config.VoltageGroupCount + 1;
    for (int k = 0; k < 3; ++k) group.voltageChannels[k] = bus.channels[k];
    // Named for the channel table; the analyses read the three phases.
    group.voltageChannels[3] = bus.residual;
    const Rating r = RatingOf(bus.channels[0], recording, config, "V");
    if (r.usable()) {
        group.primary = r.primary;
        group.secondary = r.secondary;
        CopyGbkField(group.primaryUnit, sizeof group.primaryUnit, r.primaryUnit);
        CopyGbkField(group.secondaryUnit, sizeof group.secondaryUnit, r.secondaryUnit);
    }
    ++config.VoltageGroupCount;
    return group.id;
}

// One Line into unit u: name, length, constants, the first current branch with its CT
// ratings, the bus's voltage group, the switch channels with their roles. A line whose
// branch or bus names no channel of the recording stays in the table, not configured.
void ReadLine(const XmlElement& e, int32_t u, const std::vector<Bus>& buses, const Recording& recording,
              const Limits& limits, const TextForm& text, RecorderConfig& config) {
    MonitoredUnit& unit = config.Units[static_cast<std::size_t>(u)];
    unit.number = u + 1;
    unit.kind = kUnitLine;
    const std::string_view name = AttributeText(e, "line_name");
    CopyGbkField(unit.name, sizeof unit.name, name.empty() ? std::string("DevName") : text(name));
    unit.lengthKm = AttributeFloat(e, "LinLen");
    // The remote source's impedance magnitude, primary ohms (absent: not given).
    unit.remoteSourceOhm = std::max(AttributeFloat(e, "RemoteSourceZ"), 0.0f);
    if (const XmlElement* rx = FirstChild(e, "RX")) {
        unit.r1 = AttributeFloat(*rx, "r1");
        unit.x1 = AttributeFloat(*rx, "x1");
        unit.r0 = AttributeFloat(*rx, "r0");
        unit.x0 = AttributeFloat(*rx, "x0");
    }
    if (const XmlElement* cg = FirstChild(e, "CG")) {
        unit.c1 = AttributeFloat(*cg, "c1");
        unit.c0 = AttributeFloat(*cg, "c0");
    }
    // A line whose capacitance is given is corrected for its charging current.
    unit.capacitanceOff = unit.c1 != 0.0f ? 0 : 1;

    // Switch channels, in the model's order.
    int32_t& count = config.UnitStatusCount[static_cast<std::size_t>(u)];
    for (const XmlElement& s : e.children) {
        if (s.name != "StaChn") continue;
        const int32_t n = AttributeInt(s, "idx_cfg");
        if (!InRange(n, limits.status) || count >= kMaxStatusChannels) continue;
        config.UnitStatusChannels[static_cast<std::size_t>(u)][static_cast<std::size_t>(count)] = n;
        config.UnitStatusRoles[static_cast<std::size_t>(u)][static_cast<std::size_t>(count)] =
            config.StatusRoles[static_cast<std::size_t>(n - 1)];
        ++count;
    }

    const XmlElement* branch = FirstChild(e, "ACC_Bran");
    if (!branch) return;
    const char* keys[3] = {"ia_idx", "ib_idx", "ic_idx"};
    int32_t channels[3];
    for (int k = 0; k < 3; ++k) {
        channels[k] = AttributeInt(*branch, keys[k]);
        if (!InRange(channels[k], limits.analog)) return;
    }
    for (int k = 0; k < 3; ++k) unit.currentChannels[k] = channels[k];
    // The residual current, named for the channel table; the analyses read the three phases.
    if (const int32_t n = AttributeInt(*branch, "in_idx"); InRange(n, limits.analog))
        unit.currentChannels[3] = n;
    Rating ct = RatingOf(unit.currentChannels[0], recording, config, "A");
    if (!ct.usable()) {
        // The line's own CT ratings, when the channel has none.
        ct = {AttributeFloat(e, "ARtg"), AttributeFloat(e, "ARtgSnd"), "A", "A"};
    }
    if (ct.usable()) {
        unit.ctPrimary = static_cast<float>(ct.primary);
        unit.ctSecondary = static_cast<float>(ct.secondary);
        CopyGbkField(unit.ctPrimaryUnit, sizeof unit.ctPrimaryUnit, ct.primaryUnit);
        CopyGbkField(unit.ctSecondaryUnit, sizeof unit.ctSecondaryUnit, ct.secondaryUnit);
    }

    const int32_t busId = AttributeInt(e, "bus_ID");
    const auto bus =
        std::find_if(buses.begin(), buses.end(), [busId](const Bus& b) { return b.idx == busId; });
    if (bus == buses.end() || !bus->usable) return;
    unit.voltageGroupId = GroupOf(*bus, recording, config);
    unit.configured = unit.voltageGroupId > 0 ? 1 : 0;
}

// Transformer windings by their location; a winding without one takes the next free side.
TransformerSide* SideOf(TransformerEntry& t, std::string_view location, int order) {
    location = TrimBlanks(location);
    if (GbkEqualNoCase(location, "High")) return &t.high;
    if (GbkEqualNoCase(location, "Medium") || GbkEqualNoCase(location, "Middle")) return &t.medium;
    if (GbkEqualNoCase(location, "Low")) return &t.low;
    TransformerSide* byOrder[3] = {&t.high, &t.medium, &t.low};
    return order < 3 ? byOrder[order] : nullptr;
}

// One Transformer into the next entry of the table: name, rating, and per winding its rated
// voltage, connection, voltage channels and current branches. Channel numbers are kept as the
// model writes them; the recording's channels are not re-rated.
void ReadTransformer(const XmlElement& e, const TextForm& text, RecorderConfig& config) {
    TransformerEntry& t = config.Transformers[static_cast<std::size_t>(config.TransformerCount)];
    t = TransformerEntry{};
    t.devId = AttributeInt(e, "idx");
    const std::string_view name = AttributeText(e, "trm_name");
    CopyGbkField(t.devName, sizeof t.devName, name.empty() ? std::string("DevName") : text(name));
    t.objectType = kTransformerMain;
    CopyGbkField(t.objectTypeText, sizeof t.objectTypeText, "MAIN");
    t.capacity = AttributeFloat(e, "pwrRtg");
    int windings = 0;
    for (const XmlElement& w : e.children) {
        if (w.name != "TransformerWinding") continue;
        TransformerSide* side = SideOf(t, AttributeText(w, "location"), windings);
        if (!side) continue;
        ++windings;
        side->ratedKv = AttributeFloat(w, "VRtg");
        CopyGbkField(side->connection, sizeof side->connection, GbkUpper(text(AttributeText(w, "wG"))));
        if (const XmlElement* v = FirstChild(w, "ACVChn")) {
            const char* keys[4] = {"ua_idx", "ub_idx", "uc_idx", "un_idx"};
            for (int k = 0; k < 4; ++k) side->tvChannels[k] = AttributeInt(*v, keys[k]);
        }
        const int groupCapacity = side == &t.low ? 3 : 2;
        for (const XmlElement& b : w.children) {
            if (b.name != "ACC_Bran" || side->ctGroupCount >= groupCapacity) continue;
            CtGroup& group = side->ctGroups[side->ctGroupCount++];
            group.number = AttributeInt(b, "bran_idx");
            group.channels[0] = AttributeInt(b, "ia_idx");
            group.channels[1] = AttributeInt(b, "ib_idx");
            group.channels[2] = AttributeInt(b, "ic_idx");
        }
    }
    if (windings == 0) return;  // nothing of it maps
    t.windingCount = std::min(windings, 3);
    for (const XmlElement& s : e.children) {
        if (s.name != "StaChn" || t.statusChannelCount >= kMaxTransformerStatusChannels) continue;
        t.statusChannels[t.statusChannelCount++] = AttributeInt(s, "idx_cfg");
    }
    ++config.TransformerCount;
}

}  // namespace

int32_t ReadDmfText(std::string_view text, const Recording& recording, RecorderConfig& config) {
    // A fresh configuration, on the heap like the context that holds it.
    config = *std::make_unique<RecorderConfig>();

    const XmlDocument doc = ParseXml(text);
    switch (doc.status) {
        case XmlStatus::kOk:
            break;
        case XmlStatus::kNoElement:
        case XmlStatus::kTruncated:
            return VELKORN_E_SHORT;
        default:
            return VELKORN_E_FORMAT;
    }
    if (doc.root.name != "ComtradeModel") return VELKORN_E_FORMAT;
    const TextForm form = TextFormOf(doc.encoding);

    // Only channels that the recording has and the tables hold are ever named.
    Limits limits;
    if (recording.Channels) {
        limits.analog =
            std::clamp(std::min(recording.AnalogCount, recording.ChannelCount), 0, kMaxAnalogParams);
        limits.status =
            std::clamp(std::min(recording.StatusCount, recording.ChannelCount - recording.AnalogCount), 0,
                       kMaxStatusChannels);
    }

    ReadAnalogChannels(doc.root, limits, form, config);
    ReadStatusChannels(doc.root, recording, limits, config);
    const std::vector<Bus> buses = ReadBuses(doc.root, limits);
    for (const XmlElement& e : doc.root.children) {
        if (e.name != "Line" || config.UnitCount >= kMaxUnits) continue;
        ReadLine(e, config.UnitCount, buses, recording, limits, form, config);
        ++config.UnitCount;
    }
    // Buses no line hangs on still give their voltage groups.
    for (const Bus& bus : buses) {
        if (bus.usable) GroupOf(bus, recording, config);
    }
    for (const XmlElement& e : doc.root.children) {
        if (e.name == "Transformer" && config.TransformerCount < kMaxTransformers)
            ReadTransformer(e, form, config);
    }

    bool usable = config.TransformerCount > 0;
    for (int32_t u = 0; u < config.UnitCount; ++u)
        usable = usable || config.Units[static_cast<std::size_t>(u)].configured;
    return usable ? 0 : VELKORN_E_SHORT;
}

int32_t ReadDmfConfiguration(const std::string& dmfPath, const Recording& recording, RecorderConfig& config) {
    std::FILE* f = std::fopen(dmfPath.c_str(), "rb");
    if (!f) return VELKORN_E_OPEN;
    std::string text;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kMaxDmfBytes)
        text.append(buffer, got);
    std::fclose(f);
    if (text.size() > kMaxDmfBytes) return VELKORN_E_FORMAT;
    return ReadDmfText(text, recording, config);
}

}  // namespace velkorn::config
