// The analysis driver: the search for the faulted unit and its analysis, or the analysis of the
// one unit the caller names.
#pragma once

#include <cstdint>

#include "analysis/analysis_parts.h"

namespace velkorn::driver {

// Screens the configured units, finds the faulted one (by a scored comparison of their current
// jumps over every segment of at least 600 Hz in a strict and a relaxed pass, or with the status
// search mode by the first tripped switch channel), dispatches it to the analysis of its kind and
// lists the switch changes; without a faulted unit a start-reason unit reports the start reason.
// The faulted unit's index, or -1.
int32_t AnalyseAllUnits(const AnalysisInput& in, const AnalysisState& st);

// The one unit the caller names: no search, no ranking, no switch-change list. A unit with a
// missing phase current is analysed from the two it has, every other unit as a line whatever its
// kind. 1 when the unit cannot be screened, otherwise 0.
int32_t AnalyseUnit(const AnalysisInput& in, const AnalysisState& st, int32_t unitIndex);

}  // namespace velkorn::driver
