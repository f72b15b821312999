// The fault analysis of a unit whose phase currents are recorded for two phases only.
#pragma once

#include <cstdint>

#include "analysis/analysis_parts.h"
#include "twophase/pair_analyses.h"

namespace velkorn::twophase {

// Per segment the fault start on the present currents, the faulted phases by the unit's pair
// selector, the trip events, the fault end, the loop-reactance distance and the RMS tables, into
// the report and the summary. 1 when the unit cannot be analysed, otherwise 0.
int32_t AnalyseTwoPhaseUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex,
                            PairSelector selector);

}  // namespace velkorn::twophase
