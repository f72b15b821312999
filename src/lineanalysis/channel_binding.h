// Which recorded channels a unit's analysis reads: its bus voltages through its voltage group,
// its phase currents directly.
#pragma once

#include <array>
#include <cstdint>

#include "config/recorder_config.h"

namespace velkorn::lineanalysis {

// A phase current the configuration marks absent.
constexpr int32_t kMissingCurrent = 999999;

// The 0-based channel positions of the unit's bus voltages A, B, C and phase currents A, B, C
// (and a fourth entry left as it is) into bound; false, with bound partly written, when the unit
// or its voltage group does not exist or a channel lies outside positions 1 .. 256.
bool BindChannels(const RecorderConfig& config, int32_t unitIndex, std::array<uint8_t, 7>& bound);

}  // namespace velkorn::lineanalysis
