// Fault end in the segment in hand.
#pragma once

#include <cstdint>

#include "analysis/findings.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"

namespace velkorn::lineanalysis {

// No fault end can be sought: the start lies outside the formed phasors.
constexpr int32_t kNoFaultEnd = -1;

// Reads work.SamplesPerCycle and the phasors of the segment's first segmentCount samples
// (bounded by the series), the fault start and faulted-phase code, and the rated secondary
// current (the current threshold); writes the SignalRms and ImpedanceMagnitude series at the
// positions it examines. The fault end (the segment's last position when the fault is still on
// there), or kNoFaultEnd.
int32_t FindFaultEnd(SegmentWork& work, int32_t segmentCount, int32_t start, int32_t faultType,
                     float ctSecondary);

// The end of the fault in hand (its start and type in findings) in a segment of the recording,
// with the faulted unit's CT rating (the line's rated current when no unit is faulted yet), into
// findings.FaultEnd: true, or false (FaultEnd kept) when none can be sought.
bool DetectFaultEnd(const SampleSegment& segment, const LineModel& line, SegmentWork& work,
                    Findings& findings);
// The same for a fault watched from `start` as the faulted-phase code `faultType` (an evolving
// fault from its evolution, as its later type).
bool DetectFaultEnd(const SampleSegment& segment, const LineModel& line, SegmentWork& work,
                    Findings& findings, int32_t start, int32_t faultType);

}  // namespace velkorn::lineanalysis
