// The fault analysis of a line unit over the segments of the recording.
#pragma once

#include <cstdint>

#include "analysis/analysis_parts.h"

namespace velkorn::lineanalysis {

// Per segment the fault start, the faulted phases, the protection, breaker and reclosing events
// of the unit's switch channels, the fault end, the distance and secondary reactance and the RMS
// tables, into the report, the summary and the brief record. 1 when the unit cannot be analysed
// (its channels or working arrays) or has no line length, otherwise 0.
int32_t AnalyseLineUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex);

}  // namespace velkorn::lineanalysis
