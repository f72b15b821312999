// Lookups in the recorder configuration's unit model.
#pragma once

#include "config/recorder_config.h"

namespace velkorn::config {

// The unit's voltage group: the first valid group with the unit's group id, or null.
const VoltageGroup* FindVoltageGroup(const RecorderConfig& config, const MonitoredUnit& unit);

}  // namespace velkorn::config
