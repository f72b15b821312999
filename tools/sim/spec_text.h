// Text form of a fault spec: key=value settings, from a spec file or from command-line flags.
#pragma once

#include <string>
#include <vector>

#include "sim/recording.h"
#include "sim/sim_spec.h"

namespace velkorn::sim {

// Applies one setting ("fault.type", "AN"). Throws std::invalid_argument naming the key when the key
// is unknown or the value unusable.
void ApplySetting(SimSpec* spec, const std::string& key, const std::string& value);

// Applies every "key = value" line of a spec file; blank lines and lines starting with '#' are skipped.
void ApplySpecText(SimSpec* spec, const std::string& text);

// One line per setting: key, meaning.
std::vector<std::string> SettingHelp();

// The truth of a recording as key=value lines (what the command prints).
std::string DescribeTruth(const RecordingTruth& truth);

}  // namespace velkorn::sim
