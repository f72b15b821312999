// The two single-ended location methods as functions of the segment work, the line model and
// the fault: the default method (reactance-type loop equations polarised by a current in phase
// with the fault current) and the resistance-eliminating method.
#pragma once

#include <optional>

#include "analysis/call_options.h"
#include "analysis/line_model.h"
#include "analysis/segment_work.h"
#include "lineanalysis/location_quantities.h"
#include "lineanalysis/location_window.h"

namespace velkorn::lineanalysis {

// What a method found: the mean distance over its window (FaultDistance, km) and the fault
// loop's voltage and current (FaultVoltage, FaultCurrent).
struct LocationResult {
    float distance = 0.0f;
    FaultValues values;
    // False when this end feeds too little current into the fault's loop to locate it (and, for
    // a two-phase-to-ground fault, into each of its phase-to-ground loops): no distance then.
    bool located = true;
    // The distance at every position the method formed, and the window it averaged.
    MethodCurve curve;
};

// Whether a loop carries enough current from this end to be located: at least a twentieth of
// the rated secondary current (peak) at the fault values' position.
bool LoopCarriesCurrent(const LocationSegment& seg, const PhasorSeries& loopCurrent, float ratedSecondary);

// The current of a fault loop as the location forms it: the phase pair's difference (phase:
// the sound phase), the zero-sequence compensated phase current (phase: the faulted phase), or
// phase A's for the three-phase loop.
PhasorSeries LoopCurrentOf(const SegmentWork& work, const LineModel& line, const LocationSegment& seg,
                           FaultLoop loop, int32_t phase);

// Both read the fault's segment, the signal samples of the voltage and current slots of work and
// the current phasors (Ia .. I0sum), the line model's secondary impedances (the three-phase loop
// of method A: the primary ones and the ratios) and K0, and the caller's window of options, to
// which the clamped window is written back when options.UseWindow is set. Method B also reads the
// line frequency (its superimposed quantities' cycle). Nothing, and nothing written, for a
// faulted-phase code without a loop or a segment the working arrays do not cover.
std::optional<LocationResult> LocateFaultA(const SegmentWork& work, const LineModel& line,
                                           const FaultWindow& fault, CallOptions& options);
std::optional<LocationResult> LocateFaultB(const SegmentWork& work, const LineModel& line,
                                           const FaultWindow& fault, CallOptions& options);

// The two phase-to-ground loops of a two-phase-to-ground fault, each located on its own by the
// default method's phase-to-ground equations (zero-sequence compensated) over the method's
// window: the faulted phases (1 A, 2 B, 3 C) and, for each loop that carries current, its
// distance polarised by the zero-sequence current (which the voltage across a ground resistance
// that the two phases share follows, so the two loops of a fault at one point agree), by the
// negative sequence and by the loop current itself (its reactance), which a loop with no voltage
// at its fault point gives alike. Nothing for a fault of another loop or a segment the working
// arrays do not cover.
struct GroundLoopDistances {
    int32_t phase[2] = {0, 0};
    float distance[2] = {0.0f, 0.0f};           // zero-sequence polarised
    float negativePolarised[2] = {0.0f, 0.0f};  // negative-sequence polarised
    float reactance[2] = {0.0f, 0.0f};          // polarised by the loop current
    bool located[2] = {false, false};
};
std::optional<GroundLoopDistances> LocateGroundLoops(const SegmentWork& work, const LineModel& line,
                                                     const FaultWindow& fault, CallOptions& options);

// Stores a method's result in the findings: FaultDistance, FaultVoltage and FaultCurrent.
void StoreLocation(Findings& findings, const LocationResult& result);

}  // namespace velkorn::lineanalysis
