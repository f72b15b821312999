// Line sections of the .inf file: each becomes one monitored unit (line, bus coupler, bypass,
// railway feeder); units measured on the same phase-A voltage channel share one voltage
// group. Ratings come from the analog channel parameters, switch roles from the status
// channel parameters, both read before.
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

const char kLineSection[] = "VOLQ Line_#";

}  // namespace

void ReadInfLineUnits(const IniFile& inf, int32_t infVersion, const Recording& recording,
                      RecorderConfig& config) {
    const auto split = [&recording](std::string& rest, std::string& field) {
        return SplitField(rest, field, recording.Separator);
    };
    // A recorded analog channel that also has a parameter entry: the only channels a unit
    // may name, so that no channel number from the file ever indexes beyond the tables.
    const int32_t describable = std::min(recording.AnalogCount, static_cast<int32_t>(kMaxAnalogParams));
    const int32_t statusLimit = std::min(recording.StatusCount, static_cast<int32_t>(kMaxStatusChannels));

    // Sections beyond the unit table are not read.
    for (int counter = 1; counter <= kMaxUnits; ++counter) {
        const std::string section = InfSectionName(kLineSection, counter);
        if (inf.GetSection(section).empty()) break;
        const std::size_t u = static_cast<std::size_t>(counter - 1);
        MonitoredUnit& unit = config.Units[u];
        config.UnitCount = counter;
        unit.number = counter;

        // Name: the text after the last comma of "number,name".
        const std::string devId = inf.GetString(section, "DEV_ID");
        if (devId.empty()) {
            CopyGbkField(unit.name, sizeof unit.name, "DevName");
        } else {
            const std::size_t comma = devId.rfind(',');
            CopyGbkField(unit.name, sizeof unit.name,
                         comma == std::string::npos ? std::string_view(devId)
                                                    : std::string_view(devId).substr(comma + 1));
        }

        const std::string type = inf.GetString(section, infVersion <= 1 ? "TYPE" : "OBJECT_TYPE");
        if (type.empty()) {
            unit.kind = kUnitBypass;
            unit.missingPhaseMask = 0;
        } else {
            const std::string_view text = TrimBlanks(type);
            const char* lineText = infVersion <= 1 ? "LINE_ABC" : "LINE";
            unit.kind = text == "RAILWAY"          ? kUnitRailway
                        : text == lineText         ? kUnitLine
                        : text == "BUS_CONNECTION" ? kUnitBusConnection
                                                   : kUnitBypass;
        }

        unit.lengthKm = static_cast<float>(ParseLeadingDouble(inf.GetString(section, "LENGTH")));
        // "REMOTE_SOURCE_Z": the remote source's impedance magnitude, primary ohms (0 or absent:
        // not given).
        unit.remoteSourceOhm =
            std::max(static_cast<float>(ParseLeadingDouble(inf.GetString(section, "REMOTE_SOURCE_Z"))), 0.0f);

        std::string field;
        if (infVersion <= 1) {
            unit.r1 = static_cast<float>(ParseLeadingDouble(inf.GetString(section, "R1")));
            unit.r0 = static_cast<float>(ParseLeadingDouble(inf.GetString(section, "R0")));
            unit.x1 = static_cast<float>(ParseLeadingDouble(inf.GetString(section, "X1")));
            unit.x0 = static_cast<float>(ParseLeadingDouble(inf.GetString(section, "X0")));
        } else {
            // "RX": R1, X1, R0, X0. One value alone sets nothing; two set only R1.
            unit.r1 = unit.x1 = unit.r0 = unit.x0 = 0.0f;
            std::string rest = inf.GetString(section, "RX");
            if (split(rest, field)) {
                unit.r1 = static_cast<float>(ParseLeadingDouble(field));
                if (split(rest, field)) {
                    unit.x1 = static_cast<float>(ParseLeadingDouble(field));
                    const bool more = split(rest, field);
                    unit.r0 = static_cast<float>(ParseLeadingDouble(field));
                    if (more) unit.x0 = static_cast<float>(ParseLeadingDouble(rest));
                }
            }
            // "CG": the first and third values are the positive- and zero-sequence constants.
            unit.c1 = unit.c0 = 0.0f;
            rest = inf.GetString(section, "CG");
            if (split(rest, field)) {
                unit.c1 = static_cast<float>(ParseLeadingDouble(field));
                if (split(rest, field)) {
                    split(rest, field);
                    unit.c0 = static_cast<float>(ParseLeadingDouble(field));
                }
            }
            // A line whose capacitance is given is corrected for its charging current.
            unit.capacitanceOff = unit.c1 != 0.0f ? 0 : 1;
        }

        // Phase currents: at least four elements, the first three are channels A, B, C.
        std::string rest = inf.GetString(section, "TA_CHNS");
        int taken = 0;
        while (taken < 3 && split(rest, field)) {
            unit.currentChannels[taken++] = ParseLeadingInt(field);
        }
        if (taken < 3) {
            unit.configured = 0;
            for (int k = taken; k < 3; ++k) unit.currentChannels[k] = 0;
            continue;
        }
        // The fourth element, the residual current, where the recording holds it: named for the
        // channel table, not read by the analyses.
        split(rest, field);
        if (const int32_t residual = ParseLeadingInt(field); InfInRange(residual, describable))
            unit.currentChannels[3] = residual;
        // A unit that names a channel outside the recording cannot be analysed.
        bool inRecording = true;
        for (int k = 0; k < 3; ++k)
            inRecording = inRecording && InfInRange(unit.currentChannels[k], describable);
        if (!inRecording) {
            unit.configured = 0;
            continue;
        }
        const AnalogChannelParam& ct =
            config.AnalogParams[static_cast<std::size_t>(unit.currentChannels[0] - 1)];
        unit.ctPrimary = ct.primary;
        unit.ctSecondary = ct.secondary;
        CopyGbkField(unit.ctPrimaryUnit, sizeof unit.ctPrimaryUnit, ct.primaryUnit);
        CopyGbkField(unit.ctSecondaryUnit, sizeof unit.ctSecondaryUnit, ct.secondaryUnit);

        // Bus voltages: four numbers after at least three commas, each at least 1.
        std::string tv = inf.GetString(section, "TV_CHNS");
        if (tv.empty()) tv = inf.GetString(section, "TV_CHNS_#1");
        if (tv.empty()) continue;
        int32_t voltages[4] = {};
        std::string_view part = tv;
        bool enoughCommas = true;
        for (int k = 0; k < 4; ++k) {
            voltages[k] = std::max(ParseLeadingInt(part), 1);
            if (k == 3) break;
            const std::size_t comma = part.find(',');
            if (comma == std::string_view::npos) {
                enoughCommas = false;
                break;
            }
            part = part.substr(comma + 1);
        }
        if (!enoughCommas) continue;
        const int32_t a = voltages[0];
        // The fourth, the residual voltage, only where the text names a recorded channel.
        const int32_t residual =
            ParseLeadingInt(part) >= 1 && InfInRange(voltages[3], describable) ? voltages[3] : 0;
        int32_t groupId = 0;
        for (int32_t g = 0; g < config.VoltageGroupCount; ++g) {
            if (config.VoltageGroups[static_cast<std::size_t>(g)].voltageChannels[0] == a) {
                groupId = config.VoltageGroups[static_cast<std::size_t>(g)].id;
                break;
            }
        }
        if (groupId == 0) {
            // A new group needs its three channels in the recording and room in the table.
            if (!InfInRange(a, describable) || !InfInRange(voltages[1], describable) ||
                !InfInRange(voltages[2], describable) || config.VoltageGroupCount >= kMaxVoltageGroups) {
                continue;
            }
            VoltageGroup& group = config.VoltageGroups[static_cast<std::size_t>(config.VoltageGroupCount)];
            group.id = config.VoltageGroupCount + 1;
            for (int k = 0; k < 3; ++k) group.voltageChannels[k] = voltages[k];
            group.voltageChannels[3] = residual;
            const AnalogChannelParam& vt = config.AnalogParams[static_cast<std::size_t>(a - 1)];
            group.primary = vt.primary;
            group.secondary = vt.secondary;
            CopyGbkField(group.primaryUnit, sizeof group.primaryUnit, vt.primaryUnit);
            CopyGbkField(group.secondaryUnit, sizeof group.secondaryUnit, vt.secondaryUnit);
            ++config.VoltageGroupCount;
            groupId = group.id;
        }
        unit.voltageGroupId = groupId;
        unit.configured = 1;

        // Switch channels with their roles, only when every status channel has a role.
        if (config.StatusRolesComplete != 1) continue;
        int32_t& count = config.UnitStatusCount[u];
        count = 0;
        rest = InfListValue(inf, section, "STATUS_CHNS");
        if (rest.empty()) continue;
        bool more = true;
        while (more) {
            more = split(rest, field);
            if (!more && field.empty()) break;
            const int32_t n = ParseLeadingInt(field);
            if (!InfInRange(n, statusLimit) || count >= kMaxStatusChannels) continue;
            config.UnitStatusChannels[u][static_cast<std::size_t>(count)] = n;
            config.UnitStatusRoles[u][static_cast<std::size_t>(count)] =
                config.StatusRoles[static_cast<std::size_t>(n - 1)];
            ++count;
        }
    }
}

}  // namespace velkorn::config
