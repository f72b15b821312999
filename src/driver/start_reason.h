// Why the recorder started, and for a unit that records only the start reason the faulted phases
// at time zero and the RMS table around it.
#pragma once

#include <cstdint>

#include "analysis/analysis_parts.h"

namespace velkorn::driver {

// The start-reason line of the recorder's own start information; unless noFault, the unit's
// faulted phases at time zero (the first sample at or after the trigger), its name and line
// constants and the RMS tables. 1 when the unit's channels cannot be bound, otherwise 0.
int32_t AnalyseStartReason(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex,
                           int32_t noFault);

}  // namespace velkorn::driver
