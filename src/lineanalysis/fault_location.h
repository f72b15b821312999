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
};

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

// Stores a method's result in the findings: FaultDistance, FaultVoltage and FaultCurrent.
void StoreLocation(Findings& findings, const LocationResult& result);

}  // namespace velkorn::lineanalysis
