// Text form of a recording set-up: key=value settings, from a settings file or from command-line flags.
#pragma once

#include <string>
#include <vector>

#include "sim/recording.h"
#include "sim/setup.h"

namespace velkorn::sim {

// Applies one setting ("fault.type", "AN"). Throws std::invalid_argument naming the key when the key
// is unknown or the value unusable.
void ApplySetting(SimSetup* setup, const std::string& key, const std::string& value);

// Applies every "key = value" line of a settings file; blank lines and lines starting with '#' are skipped.
void ApplySettingsText(SimSetup* setup, const std::string& text);

// One line per setting: key, meaning.
std::vector<std::string> SettingHelp();

// The truth of a recording as key=value lines (what the command prints).
std::string DescribeTruth(const RecordingTruth& truth);

}  // namespace velkorn::sim
