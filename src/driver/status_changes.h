// The list of every state change of every switch channel of the recording.
#pragma once

#include <cstdint>
#include <cstdio>

#include "comtrade/recording.h"

namespace velkorn::driver {

// The list into the report, as pairs of a change away from the initial state and the return to
// it, or the line that nothing changed; always 0.
int32_t ListStatusChanges(const Recording& recording, std::FILE* f);

}  // namespace velkorn::driver
