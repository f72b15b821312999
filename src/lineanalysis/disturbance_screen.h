// Whether a disturbance found after the first fault begins a new fault. The line's state one
// cycle after the disturbance is compared with its load state before the first fault: a line
// that carries no more than its load current at healthy bus voltages has been re-energised (a
// reclosure, the far end closing), and a fault current that flows on from the previous segment
// belongs to the fault already counted.
#pragma once

#include <cstdint>

#include "analysis/segment_work.h"

namespace velkorn::lineanalysis {

// Step of the disturbance detector, and the margin by which a phase current must exceed its
// load current to count as fault current: a tenth of the rated secondary current (0.5 A of a
// 5 A transformer, 0.1 A of a 1 A one; 0.5 A without a usable rating).
float DisturbanceThreshold(float ratedSecondaryCurrent);

// RMS values (secondary) of the bus voltages and phase currents A, B, C at one phasor position.
struct LineState {
    float voltage[3] = {0.0f, 0.0f, 0.0f};
    float current[3] = {0.0f, 0.0f, 0.0f};
};

// The state at a position of the segment in hand, from the bus voltages' and phase currents'
// phasors read there (the window of position p reads samples p .. p + N); positions outside the
// defined phasors read the nearest.
LineState ReadLineState(SegmentWork& work, int64_t position);

// Some phase current exceeds its load current by more than the threshold.
bool CarriesFaultCurrent(const LineState& now, const LineState& load, float threshold);

// No phase current exceeds its load current by more than the threshold and no bus voltage is
// more than a tenth below its load value: the line is healthy.
bool IsHealthyLoad(const LineState& now, const LineState& load, float threshold);

// Whether the segment began inside the fault and the disturbance at s is its interruption: a
// phase that carried fault current at the first position (more than ten times the threshold, the
// rated current, or more than twice it under a bus voltage more than a tenth below the one it
// shows a cycle after s) carries less than the threshold then (its breaker opened).
bool BeganInsideFault(SegmentWork& work, int32_t s, float threshold);

// The line back under its load: healthy, and every phase current within the threshold of its
// load current (still in service, not switched off).
bool BackUnderLoad(const LineState& now, const LineState& load, float threshold);

// The end of a fault that cleared by itself while the line stayed in service: the first position
// from a quarter cycle after the start up to `within` samples after it at which the line is back
// under its load and stays so a quarter cycle later; 0 when it is not, or when the line carried
// no load above the threshold (a breaker's opening would look the same).
int32_t FindSelfClearing(SegmentWork& work, int32_t start, const LineState& load, float threshold,
                         int32_t within);

}  // namespace velkorn::lineanalysis
