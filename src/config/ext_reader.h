// The .ext extended configuration file reader.
#pragma once

#include <cstdint>
#include <string>

#include "comtrade/recording.h"
#include "config/recorder_config.h"

namespace velkorn::config {

// Reads the .ext file at extPath into `config` (over what the .inf reader left): the voltage
// groups, the units, their status lists, the analog channel parameters, UnitsPrescaled and the
// start channel and reason. Reads the recording's Separator, AnalogCount and channel units;
// writes the VoltageRatio and CurrentRatio of the recording's analog channels. 0 when a usable
// configuration was read, otherwise the status code of the first problem (1001, 1002, 1003,
// 1007).
int32_t ReadExtConfiguration(const std::string& extPath, Recording& recording, RecorderConfig& config);

}  // namespace velkorn::config
