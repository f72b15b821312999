#include "lineanalysis/channel_binding.h"

#include "config/unit_lookup.h"

namespace velkorn::lineanalysis {

bool BindChannels(const RecorderConfig& config, int32_t unitIndex, std::array<uint8_t, 7>& bound) {
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits) return false;
    const MonitoredUnit& unit = config.Units[unitIndex];
    const VoltageGroup* group = velkorn::config::FindVoltageGroup(config, unit);
    if (!group) return false;
    // A binding holds byte-wide channel positions: a unit whose channels lie beyond position
    // 255 cannot be bound (rather than being bound to the wrong channels).
    auto position = [](int32_t number, uint8_t& entry) {
        if (number < 1 || number > 256) return false;
        entry = static_cast<uint8_t>(number - 1);
        return true;
    };
    for (int q = 0; q < 3; ++q)
        if (!position(group->voltageChannels[q], bound[q])) return false;

    bool present[3] = {true, true, true};
    if (unit.partialCurrents) {
        switch (unit.missingPhaseMask) {
            case kMissingPhaseC:
                present[2] = false;
                break;
            case kMissingPhaseB:
                present[1] = false;
                break;
            case kMissingPhaseA:
                present[0] = false;
                break;
            default:
                return false;
        }
    }
    for (int q = 0; q < 3; ++q) {
        const int32_t n = unit.currentChannels[q];
        if (present[q]) {
            if (!position(n, bound[3 + q])) return false;
        } else {
            // The missing phase keeps its configured number where it fits; the analyses of
            // two-phase units never read it.
            bound[3 + q] = static_cast<uint8_t>(n >= 0 && n <= 255 ? n : 255);
        }
    }
    return true;
}

}  // namespace velkorn::lineanalysis
