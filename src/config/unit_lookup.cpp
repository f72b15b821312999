/*
 * Links a unit to its voltage group by a linear scan over the ids.
 */
#include "config/unit_lookup.h"

#include <algorithm>

namespace velkorn::config {

const VoltageGroup* FindVoltageGroup(const RecorderConfig& config, const MonitoredUnit& unit) {
    // The cap keeps the scan inside the fixed array whatever the count says.
    const int32_t groups = std::min(config.VoltageGroupCount, kMaxVoltageGroups);
    for (int32_t g = 0; g < groups; ++g)
        if (config.VoltageGroups[g].id == unit.voltageGroupId) return &config.VoltageGroups[g];
    return nullptr;
}

}  // namespace velkorn::config
