// Fault start in the segment in hand.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"

namespace velkorn::lineanalysis {

// Reads work.SamplesPerCycle and the samples of the current slots Ia .. I0sum over the first
// segmentCount samples of the segment (bounded by the slots); scans from position `from` (at least 0)
// with the step DisturbanceThreshold(ratedSecondaryCurrent). The fault start, or 0 for none.
int32_t DetectDisturbanceStart(const SegmentWork& work, int32_t segmentCount, float ratedSecondaryCurrent,
                               int32_t from);

}  // namespace velkorn::lineanalysis
