/*
 * Checks that a unit exists, then its voltage group and channel numbers, against the configuration
 * and the recording, and rejects it at the first failure.
 */
#include "driver/unit_screening.h"

#include "config/unit_lookup.h"
#include "lineanalysis/channel_binding.h"

namespace velkorn::driver {
namespace {

bool InAnalogRange(int32_t number, int32_t analogCount) { return number >= 1 && number <= analogCount; }

}  // namespace

bool ScreenUnit(const RecorderConfig& config, const Recording& recording, int32_t unitIndex) {
    // These bounds come first because the next line indexes Units; kMaxUnits applies even when
    // UnitCount is larger.
    if (unitIndex < 0 || unitIndex >= config.UnitCount || unitIndex >= kMaxUnits) return false;
    const MonitoredUnit& unit = config.Units[unitIndex];
    if (unit.voltageGroupId < 1 || unit.voltageGroupId > config.VoltageGroupCount) return false;
    const VoltageGroup* group = velkorn::config::FindVoltageGroup(config, unit);
    if (!group) return false;
    for (int q = 0; q < 3; ++q)
        if (!InAnalogRange(group->voltageChannels[q], recording.AnalogCount)) return false;
    for (int q = 0; q < 3; ++q) {
        const int32_t n = unit.currentChannels[q];
        if (InAnalogRange(n, recording.AnalogCount)) continue;
        // Which phase is marked absent is not compared with missingPhaseMask here; BindChannels
        // reads that mask.
        if (unit.partialCurrents && n == velkorn::lineanalysis::kMissingCurrent) continue;
        return false;
    }
    return true;
}

}  // namespace velkorn::driver
