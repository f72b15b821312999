// The analyses of a unit with two instrumented phases, as functions of what they read: the
// segment's working series (SegmentWork), the segment itself, the line model and the fault's
// start and end. The context's operations of the same names (twophase/*.cpp) pass their parts in
// and store the results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/call_options.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "comtrade/recording.h"
#include "config/unit_model.h"
#include "lineanalysis/location_quantities.h"

namespace velkorn::twophase {

// The segment of a recording, or null when there is none.
inline const SampleSegment* SegmentAt(const Recording& recording, int32_t segment) {
    if (!recording.Segments || segment < 0 || segment >= recording.SegmentCount) return nullptr;
    return &recording.Segments[segment];
}

// The phasor series of a series of samples of one segment in its cycle, one position per sample; positions
// from `defined` (samples - N) on were not formed and read as 0.
struct SegmentPhasors {
    std::vector<float> re, im;
    int32_t defined = 0;
};
SegmentPhasors PhasorsOf(const std::vector<float>& samples, const signal::LineCycle& cycle);

// RMS series of the voltage slots and the present current slots, and the impedance magnitudes
// of the present phases, at positions 0 .. sampleCount - N - 1 (at most BufferLength). Reads the
// phasor series of work, writes its RMS and impedance series.
void FillPairRmsSeries(SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle, uint16_t presence);

// The pair selector of railway feeders (kind 0): the pair's currents against the return
// current over the cycle from start. Reads work's signal samples of the pair, the return
// current's phasors and BufferLength; the samples per cycle are the segment's. The fault type,
// or 0.
int32_t SelectPairPhasesReturn(const SegmentWork& work, const SampleSegment& segment, int32_t start,
                               uint16_t missingPhaseMask, float ratedCurrent);

// The pair selector of kind-8 units: superimposed currents of the pair alone. Reads work's
// signal samples of the pair, BufferLength and SamplesPerCycle. The fault type, or 0.
int32_t SelectPairPhasesDelta(const SegmentWork& work, const SampleSegment& segment, int32_t start,
                              uint16_t missingPhaseMask);

// The unit's pair selector: railway feeders and units the caller names compare with the return
// current, kind-8 units use the superimposed currents of the pair alone.
enum class PairSelector { kReturnCurrent, kDeltaCurrent };
// The selector of a unit kind: railway feeders the return current, the others the pair alone.
inline PairSelector PairSelectorOf(int32_t kind) {
    return kind == kUnitRailway ? PairSelector::kReturnCurrent : PairSelector::kDeltaCurrent;
}
int32_t SelectPairPhases(PairSelector selector, const SegmentWork& work, const SampleSegment& segment,
                         int32_t start, uint16_t missingPhaseMask, float ratedCurrent);

// The driver's score of a two-phase unit: where a sustained current change starts, and its size.
struct PairDisturbance {
    float score = -10.0f;  // -10 when no change was seen
    bool found = false;    // a change was seen: start is where it was confirmed
    int32_t start = 0;
};
// Reads work's present current samples and BufferLength.
PairDisturbance MeasurePairDisturbance(const SegmentWork& work, int32_t sampleCount, int32_t samplesPerCycle,
                                       float threshold, uint16_t presenceMask);

// The fault start in the segment from the present phase currents (threshold 0.2 times the rated
// secondary current, at least 0.5 A), or 0. Reads work's current samples, BufferLength and
// SamplesPerCycle.
int32_t DetectPairDisturbanceStart(const SegmentWork& work, const SampleSegment& segment, uint16_t presence,
                                   float ratedSecondaryCurrent);

// Location method C: the loop reactance of the faulted loop over the line's reactance per km,
// averaged over the default method's window for the fault from disturbanceStart to faultEnd (or
// the caller's window of options, which it clamps and writes back). Reads work's signal samples
// and BufferLength, the line's SecX0 and SecX1. No distance (nullopt) for the types it does not
// locate (three-phase, unclassified), for a segment without samples, and when its series
// cannot be obtained. With a curve, the distance at every position of the fault and the window
// averaged go there when a distance is found.
std::optional<float> LocateFaultC(const SegmentWork& work, const SampleSegment& segment,
                                  const LineModel& line, int32_t faultType, int32_t disturbanceStart,
                                  int32_t faultEnd, CallOptions& options,
                                  velkorn::lineanalysis::MethodCurve* curve = nullptr);

}  // namespace velkorn::twophase
