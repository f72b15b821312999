// Which configured units the driver can compare: those whose channels the recording has.
#pragma once

#include <cstdint>

#include "comtrade/recording.h"
#include "config/recorder_config.h"

namespace velkorn::driver {

// The unit exists, its voltage group exists and names three recorded analog channels, and each
// phase current is a recorded analog channel (or marked absent on a unit with partial currents).
bool ScreenUnit(const RecorderConfig& config, const Recording& recording, int32_t unitIndex);

}  // namespace velkorn::driver
