// What every fault analysis of a unit does first: bind its channels, name it in the summary and
// derive its line constants.
#pragma once

#include <cstdint>

#include "analysis/analysis_parts.h"

namespace velkorn::lineanalysis {

// Binds the unit's channels into work.BoundChannels (a line in the report when they are
// unusable), names the faulted unit in the summary and derives its line constants into line;
// the unit, or null when it cannot be analysed (no binding, or no working arrays).
const MonitoredUnit* PrepareUnitAnalysis(const AnalysisInput& in, const AnalysisState& state,
                                         int32_t unitIndex);

}  // namespace velkorn::lineanalysis
