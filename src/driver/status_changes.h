// The list of every state change of every switch channel of the recording.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "comtrade/recording.h"

namespace velkorn::driver {

// The list into the report, as pairs of a change away from the initial state and the return to
// it, or the line that nothing changed; always 0.
int32_t ListStatusChanges(const Recording& recording, std::FILE* f);

// Per status channel (in order), the samples at which its state (the low eight bits of the
// sample) changes from the one before.
std::vector<std::vector<int32_t>> FindStatusChanges(const Recording& recording);
// A channel's state at a sample as the list reads it; 0 outside the channel or the recording.
int32_t SwitchStateAt(const Recording& recording, int32_t channel, int32_t sample);

}  // namespace velkorn::driver
