// Which recorded channels belong to a unit: its bus voltages through its voltage group, its
// phase currents directly; and the recorded channel of a configured switch channel.
#include <cmath>

#include "analysis/fault_analyzer.h"

namespace {

constexpr int32_t kMissingCurrent = 999999;  // a phase current the configuration marks absent

bool InAnalogRange(int32_t number, int32_t analogCount) { return number >= 1 && number <= analogCount; }

}  // namespace

VoltageGroup* CFaultAnalyzer::FindVoltageGroup(const MonitoredUnit& unit) {
    const int32_t groups = std::min(config.VoltageGroupCount, kMaxVoltageGroups);
    for (int32_t g = 0; g < groups; ++g)
        if (config.VoltageGroups[g].id == unit.voltageGroupId) return &config.VoltageGroups[g];
    return nullptr;
}

bool CFaultAnalyzer::ScreenUnit(int32_t unitIndex) {
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits) return false;
    const MonitoredUnit& unit = config.Units[unitIndex];
    if (unit.voltageGroupId < 1 || unit.voltageGroupId > config.VoltageGroupCount) return false;
    const VoltageGroup* group = FindVoltageGroup(unit);
    if (!group) return false;
    for (int q = 0; q < 3; ++q)
        if (!InAnalogRange(group->voltageChannels[q], recording.AnalogCount)) return false;
    for (int q = 0; q < 3; ++q) {
        const int32_t n = unit.currentChannels[q];
        if (InAnalogRange(n, recording.AnalogCount)) continue;
        if (unit.partialCurrents && n == kMissingCurrent) continue;
        return false;
    }
    return true;
}

bool CFaultAnalyzer::BindChannels(int32_t unitIndex) {
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits) return false;
    const MonitoredUnit& unit = config.Units[unitIndex];
    const VoltageGroup* group = FindVoltageGroup(unit);
    if (!group) return false;
    // A binding holds byte-wide channel positions: a unit whose channels lie beyond position
    // 255 cannot be bound (rather than being bound to the wrong channels).
    auto position = [](int32_t number, uint8_t& entry) {
        if (number < 1 || number > 256) return false;
        entry = static_cast<uint8_t>(number - 1);
        return true;
    };
    for (int q = 0; q < 3; ++q)
        if (!position(group->voltageChannels[q], work.BoundChannels[q])) return false;

    bool present[3] = {true, true, true};
    if (unit.partialCurrents) {
        switch (unit.missingPhaseMask) {
            case 0x1011:
                present[2] = false;
                break;
            case 0x1101:
                present[1] = false;
                break;
            case 0x1110:
                present[0] = false;
                break;
            default:
                return false;
        }
    }
    for (int q = 0; q < 3; ++q) {
        const int32_t n = unit.currentChannels[q];
        if (present[q]) {
            if (!position(n, work.BoundChannels[3 + q])) return false;
        } else {
            // The missing phase keeps its configured number where it fits; the analyses of
            // two-phase units never read it.
            work.BoundChannels[3 + q] = static_cast<uint8_t>(n >= 0 && n <= 255 ? n : 255);
        }
    }
    return true;
}

int32_t CFaultAnalyzer::ResolveStatusChannel(int32_t configuredNumber) const {
    if (!recording.Channels) return -1;
    const int32_t end = std::min(recording.AnalogCount + recording.StatusCount, recording.ChannelCount);
    for (int32_t c = std::max(recording.AnalogCount, 0); c < end; ++c)
        if (recording.Channels[c].Number == configuredNumber) return c;
    return -1;
}

int32_t CFaultAnalyzer::InitialStatusState(int32_t channel) const {
    if (!recording.Channels || channel < 0 || channel >= recording.ChannelCount) return 0;
    const ComtradeChannel& ch = recording.Channels[channel];
    const int32_t first =
        (recording.Segments && recording.SegmentCount > 0) ? recording.Segments[0].First : 0;
    if (!ch.Values || first < 0 || first >= ch.SampleCount) return 0;
    const float v = ch.Values[first];
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int32_t>(v);
}
