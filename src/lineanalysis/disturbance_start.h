// Fault start in the segment in hand.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"
#include "signal/line_cycle.h"

namespace velkorn::lineanalysis {

// The first sample k (from `from` plus the two cycles before it, up to count-1) at which the
// cycle-to-cycle change |x(k) - x(k - P)| of one of the series differs from the one a cycle
// earlier, |x(k - P) - x(k - 2P)|, by more than the threshold three times more than it stays
// within it; the result is k - 3, or 0 for none. The series (null for one that is absent) are
// read through the cycle's delays of one and two periods: the samples a whole cycle of N back
// themselves, or interpolated for a fractional cycle. Four series at most.
int32_t FirstSustainedCycleChange(const float* const* series, int seriesCount, int64_t count,
                                  const velkorn::signal::LineCycle& cycle, int32_t samplesPerCycle,
                                  float threshold, int64_t from);

// Reads work.SamplesPerCycle and the samples of the current slots Ia .. I0sum over the first
// segmentCount samples of the segment (bounded by the slots); scans from position `from` (at least 0)
// with the step DisturbanceThreshold(ratedSecondaryCurrent). The fault start, or 0 for none.
int32_t DetectDisturbanceStart(const SegmentWork& work, int32_t segmentCount, float ratedSecondaryCurrent,
                               int32_t from);

}  // namespace velkorn::lineanalysis
